/*
 * Builds tab labels in which projects of equal title are told apart by their folders. For each
 * project, Labels collects the paths of all projects with its title, itself included, and picks
 * its own entry from FolderSuffixes. This relies on FolderSuffixes returning one entry per path in
 * the same order.
 */
#include "app/shell/ProjectWindowTitles.h"

#include "core/model/CResourceString.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace project_window_titles {

namespace {

// The last count folder names of a folder's names.
QString Tail(const QStringList& names, qsizetype count)
{
    // The start is held at 0, so a folder with fewer names than count is given whole.
    return QDir::toNativeSeparators(names.mid(std::max<qsizetype>(0, names.size() - count)).join(u'/'));
}

} // namespace

QStringList FolderSuffixes(const QStringList& paths)
{
    std::vector<QStringList> folders;
    qsizetype deepest = 0;
    for (const QString& path : paths) {
        const QString folder = path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
        folders.push_back(folder.split(u'/', Qt::SkipEmptyParts));
        deepest = std::max(deepest, folders.back().size());
    }
    // For /a/x/p.bom and /b/x/p.bom, one name gives "x" twice; two names give "a/x" and "b/x",
    // which differ.
    for (qsizetype count = 1; count <= deepest; ++count) {
        QStringList suffixes;
        for (const QStringList& names : folders)
            suffixes << (names.isEmpty() ? QString() : Tail(names, count));
        // The set drops equal entries, so the sizes match only when all suffixes differ. Two empty
        // paths never do, which leads to the whole folders below.
        if (QSet<QString>(suffixes.begin(), suffixes.end()).size() == suffixes.size())
            return suffixes;
    }
    QStringList whole;
    for (const QString& path : paths)
        whole << (path.isEmpty() ? QString() : QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
    return whole;
}

QStringList Labels(const std::vector<Project>& projects)
{
    const CResourceString recoveredNote(41302, QStringLiteral("[已恢复]"));
    QStringList labels;
    for (const Project& project : projects) {
        QString label = project.title;
        if (project.modified)
            label += u'*';
        // The projects of the same title are told apart by their folders.
        QStringList namesakes;
        qsizetype own = -1;
        for (const Project& other : projects) {
            if (other.title != project.title)
                continue;
            // Compares addresses because two unsaved projects may have the same title and path;
            // both loops must therefore go by reference.
            if (&other == &project)
                own = namesakes.size();
            namesakes << other.path;
        }
        if (namesakes.size() > 1) {
            const QString suffix = FolderSuffixes(namesakes).at(own);
            if (!suffix.isEmpty())
                label += QStringLiteral(" — ") + suffix;
        }
        if (project.recovered)
            label += u' ' + recoveredNote.Text();
        labels << label;
    }
    return labels;
}

} // namespace project_window_titles
