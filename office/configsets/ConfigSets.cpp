/*
 * Works on the set folders below the configuration root and hands back outcomes that carry either
 * done or an error text for the user. Names are checked before the disk is changed. Rename, Remove
 * and Export then ask FindConfigSet() for the folder as it is spelled on disk and go on with that
 * spelling. Import reads the archive's entry list first and leaves the unpacking to
 * ConfigSetArchive. No state is kept between calls, so each one looks at the disk anew.
 */
#include "office/configsets/ConfigSets.h"

#include "core/config/ConfigFolder.h"
#include "core/model/CResourceString.h"
#include "office/configsets/ConfigSetArchive.h"
#include "office/project/CFolderZipper.h"
#include "office/project/FolderHelpers.h"
#include "office/project/MakeNextNumberedName.h"
#include "platform/ZipReader.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

ConfigSets::Outcome Failed(const QString& error)
{
    ConfigSets::Outcome outcome;
    outcome.error = error;
    return outcome;
}

ConfigSets::Outcome Done()
{
    ConfigSets::Outcome outcome;
    outcome.done = true;
    return outcome;
}

QString InvalidName(const QString& name)
{
    return CResourceString(40905, QStringLiteral("“%1”不是有效的配置名称")).Text().arg(name);
}

// The text holds a printf-style "%s", which QString::arg() does not fill, so the name is put in
// with replace().
QString AlreadyThere(const QString& name)
{
    return QString(CResourceString(40030, QStringLiteral("%s  已经存在")).Text()).replace(QStringLiteral("%s"), name);
}

// The name in use that equals `name` without regard to case, other than `except` itself.
QString TakenSpelling(const QString& name, const QStringList& known, const QString& except)
{
    QStringList names = known;
    names += ListConfigSets();
    // The exception is compared exactly. When "abc" is renamed to "ABC", the entry "abc" is
    // skipped, but a further entry "Abc" still makes the name taken.
    for (const QString& other : names)
        if (other.compare(name, Qt::CaseInsensitive) == 0 && other != except)
            return other;
    return QString();
}

} // namespace

QString ConfigSets::NameProblem(const QString& name, const QStringList& known, const QString& renamed)
{
    if (!IsPlainSetName(name))
        return InvalidName(name);
    const QString taken = TakenSpelling(name, known, renamed);
    return taken.isEmpty() ? QString() : AlreadyThere(name);
}

ConfigSets::Outcome ConfigSets::Create(const QString& name)
{
    const QString folder = GetConfigSetFolder(name);
    if (folder.isEmpty())
        return Failed(InvalidName(name));
    // mkpath() also succeeds when the folder exists, so creating a set twice is no failure.
    if (!QDir().mkpath(folder))
        return Failed(CResourceString(40900, QStringLiteral("无法创建目录“%1”")).Text().arg(QDir::toNativeSeparators(folder)));
    return Done();
}

ConfigSets::Outcome ConfigSets::Rename(const QString& from, const QString& to)
{
    const QString target = GetConfigSetFolder(to);
    // Both names are tested at once; when both are bad, the message names `from`.
    if (GetConfigSetFolder(from).isEmpty() || target.isEmpty())
        return Failed(InvalidName(GetConfigSetFolder(from).isEmpty() ? from : to));
    const QString existing = FindConfigSet(from);
    if (existing.isEmpty())
        return Done();
    QDir root(GetConfigRootFolder());
    // GetConfigSetFolder("to") may name the source itself when only the case changes.
    const QString destination = root.filePath(to);
    // When existing equals `to`, the destination is the set itself and does not count as taken.
    if (existing != to && QFileInfo::exists(destination))
        return Failed(AlreadyThere(to));
    if (!root.rename(existing, to))
        return Failed(CResourceString(40901, QStringLiteral("无法将目录“%1”改名为“%2”"))
                          .Text()
                          .arg(QDir::toNativeSeparators(root.filePath(existing)), to));
    return Done();
}

ConfigSets::Outcome ConfigSets::Remove(const QString& name)
{
    if (!IsPlainSetName(name))
        return Failed(InvalidName(name));
    const QString existing = FindConfigSet(name);
    if (existing.isEmpty())
        return Done();
    const QString folder = QDir(GetConfigRootFolder()).filePath(existing);
    if (!DeleteFolderTree(folder))
        return Failed(CResourceString(40902, QStringLiteral("无法删除目录“%1”")).Text().arg(QDir::toNativeSeparators(folder)));
    return Done();
}

ConfigSets::Exported ConfigSets::Export(const QString& set, const QString& folder)
{
    Exported result;
    // Sets the error alone; done keeps its default of false, so a result returned through here
    // reads as failed.
    const auto fail = [&result](const QString& reason) {
        result.error = reason;
        return result;
    };
    const QString source = FindConfigSet(set);
    if (source.isEmpty())
        return fail(CResourceString(40903, QStringLiteral("配置“%1”没有可导出的文件")).Text().arg(set));

    // The archive gets a name that nothing in the folder has, with or without ".cfg".
    const QDir target(folder);
    QString name = set;
    // Both forms are tested for each candidate: a "Mechanical.cfg" in the folder rules out
    // "Mechanical" even if nothing has that plain name.
    while (QFileInfo::exists(target.filePath(name)) || QFileInfo::exists(target.filePath(name + QStringLiteral(".cfg"))))
        name = MakeNextNumberedName(name);

    // The set is copied under the export name into a folder of its own, so the target folder
    // holds nothing but the finished archive afterwards.
    QTemporaryDir staging;
    const QString copy = QDir(staging.path()).filePath(name);
    // isValid() comes first, so nothing is copied when there is no temporary folder. The folder is
    // deleted with `staging` on every return below.
    if (!staging.isValid() || !CopyPathTo(QDir(GetConfigRootFolder()).filePath(source), copy))
        return fail(CResourceString(40906, QStringLiteral("无法复制配置“%1”")).Text().arg(set));
    const QString archive = target.filePath(name + QStringLiteral(".cfg"));
    CFolderZipper zipper;
    if (!zipper.ZipFolder(copy, archive))
        return fail(zipper.GetLastError());
    result.done = true;
    result.name = name;
    result.archivePath = archive;
    return result;
}

ConfigSets::Imported ConfigSets::Import(const QString& archivePath)
{
    Imported result;
    const auto fail = [&result](const QString& reason) {
        result.error = reason;
        return result;
    };
    const QString root = GetConfigRootFolder();
    if (root.isEmpty())
        return fail(CResourceString(40907, QStringLiteral("找不到配置目录")).Text());
    // What the archive would make is checked before anything is unpacked.
    {
        // The block ends the reader's life before ConfigSetArchive::Import opens the same file.
        platform::ZipReader reader;
        if (!reader.Open(archivePath))
            return fail(reader.ErrorText());
        const CResourceString outside(40908, QStringLiteral("压缩包中的“%1”不属于任何配置"));
        bool anySet = false;
        for (const platform::ZipReader::Entry& entry : reader.Entries()) {
            QString problem;
            const QString path = platform::ZipReader::RelativePathOf(entry.name, &problem);
            if (!problem.isEmpty())
                return fail(problem);
            // An entry may give neither a problem nor a path. It is passed over and does not count
            // as a set.
            if (path.isEmpty())
                continue;
            // A link could lead from one set into another, and a file beside the sets could take
            // the place of a set's folder; set archives hold neither.
            if (entry.isSymLink || (!path.contains(u'/') && !entry.isFolder))
                return fail(outside.Text().arg(entry.name));
            // The part before the first slash: "Mechanical/Sub/ScaleList.xml" gives "Mechanical",
            // and a folder entry without a slash gives itself.
            const QString set = path.section(u'/', 0, 0);
            if (!IsPlainSetName(set))
                return fail(InvalidName(set));
            anySet = true;
        }
        // Reached with an archive that has no entries, or none but those passed over above.
        if (!anySet)
            return fail(CResourceString(40909, QStringLiteral("压缩包中没有配置")).Text());
    }
    // The bounds on entry count and unpacked size are applied in this call, not in the loop above.
    const ConfigSetArchive::Result imported = ConfigSetArchive::Import(archivePath, root);
    if (!imported.imported)
        return fail(imported.error);
    result.done = true;
    // Taken from the import rather than from the entry names, as a set may have gone into a folder
    // of another letter case.
    result.sets = imported.sets;
    return result;
}
