#pragma once
// The files of a configuration set as they were, so that a commit of several files that fails
// part-way can put every file back: the set then holds all of the new files or none of them.
#include <QByteArray>
#include <QString>

#include <map>
#include <set>

class ConfigSetSnapshot {
public:
    // Reads every file below the set's folder (nothing when it has none).
    explicit ConfigSetSnapshot(const QString& set);

    // Puts the files back as they were: files and folders made since are removed, changed files
    // rewritten.
    // False when a file could not be put back.
    bool Restore() const;

private:
    QString m_strFolder;
    bool m_bFolderExisted = false;
    std::map<QString, QByteArray> m_files; // relative path -> contents
    std::set<QString> m_folders;           // relative paths
};
