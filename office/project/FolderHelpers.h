#pragma once
// Folder and file helpers of packaging and of configuration-set import and export. Results are
// 1 for success and 0 for failure. Paths may use '\' or '/' between levels.
#include <QString>

// Deletes the folder with every file and subfolder in it. A symbolic link given as the folder
// is removed itself; links inside are removed, never followed. 1 when the folder is gone
// afterwards (0 also for an empty path and a folder that did not exist).
int DeleteFolderTree(const QString& folder);

// Copies a file or a folder tree. The destination is a folder to copy into (the copy keeps the
// source's name) or, when no folder of that name exists, the path of the copy itself; missing
// folders above it are created. A name that is taken gets a number, "name (2).ext",
// "name (3).ext" ... (folders "name (2)"). A folder is never copied into itself. 1 when the copy
// is complete; a folder copy that failed half-way is removed again. copyPath, when given,
// receives the path of the copy ('/' between levels) on success.
int CopyPathTo(const QString& source, const QString& destination, QString* copyPath = nullptr);

// Creates every missing level of the path, outermost first. 1 when the path is a folder
// afterwards, whether it was created now or existed already.
int CreateDirectoryChain(const QString& path);

// 1 when the path is an existing folder.
int FolderExists(const QString& path);
