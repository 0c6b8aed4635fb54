#pragma once
// What the set manager does to the configuration sets on disk: make, rename and delete set
// folders, export a set as a ".cfg" archive and import such archives. Every operation checks the
// set names it meets (plain folder names, no second spelling of a set that exists) and reports a
// failure with a reason for the user; nothing is reported done that was not.
#include <QString>
#include <QStringList>

class ConfigSets {
public:
    struct Outcome {
        bool done = false;
        QString error;       // why it failed, for the user
    };
    struct Exported : Outcome {
        QString name;        // the name the set was exported under (the archive's name)
        QString archivePath;
    };
    struct Imported : Outcome {
        QStringList sets;    // the sets the archive created or filled, spelled as their folders
    };

    // Why the name cannot be given to a set, for the user; empty when it can. `known` are the
    // names already in use (listed sets, the current set); `renamed` is the set being renamed,
    // which the name may spell differently. A name equal to another set's without regard to case
    // is taken.
    static QString NameProblem(const QString& name, const QStringList& known, const QString& renamed = QString());

    // Makes the set's folder (an existing one is fine).
    static Outcome Create(const QString& name);
    // Moves the set's folder to the new name. A set without a folder has nothing to move.
    static Outcome Rename(const QString& from, const QString& to);
    // Deletes the set's folder with everything in it. A set without a folder is already gone.
    static Outcome Remove(const QString& name);

    // Writes the set as "<E>.cfg" into the folder, E being the set's name or, while the folder
    // holds an entry E or "E.cfg", its next numbered name. The archive's entries begin with E.
    // Nothing in the folder is changed but the new archive.
    static Exported Export(const QString& set, const QString& folder);

    // Unpacks the archive into the configuration folder (ConfigSetArchive): every entry must lie
    // in a set folder whose name is a set name, links are refused, and so is an archive that holds
    // more than a set does; anything refused, nothing is unpacked. A set spelled otherwise than an
    // existing one fills that one.
    static Imported Import(const QString& archivePath);
};
