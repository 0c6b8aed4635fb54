#pragma once
// What the main window shows of its open projects: the label of each project's tab, which the
// window title repeats for the active one. A label is the project's title with its modified mark;
// projects whose titles are equal (files of one name in different folders) get a short folder
// suffix, the fewest trailing folder names that tell them apart; a recovered project (read from
// a damaged file) gets a note that says so.
#include <QString>
#include <QStringList>

#include <vector>

namespace project_window_titles {

struct Project {
    QString title;          // without the modified mark
    QString path;           // the project file; empty for a project never saved
    bool modified = false;
    bool recovered = false;
};

// The label of each project, in the order given.
QStringList Labels(const std::vector<Project>& projects);

// The trailing folder names of each path's folder, the fewest that tell all of them apart, joined
// with the native separator; the whole folder when even that does not. Empty for an empty path.
QStringList FolderSuffixes(const QStringList& paths);

} // namespace project_window_titles
