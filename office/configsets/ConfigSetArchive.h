#pragma once
// Import of configuration-set archives: a ".cfg" file is a zip archive of one set folder, every
// entry beginning with the set's name ("Mechanical/PrintSettingConfig.xml"). Importing unpacks
// the archive into the configuration folder, so its entries create or fill the set folders whose
// names they carry, whatever the file itself is called.
//
// The archive is unpacked straight from the chosen file (no copy is left in the configuration
// folder, and no older file of the same name is unpacked in its place), first into a hidden
// folder of its own inside the configuration folder, and moved into place only once every entry
// came out: a damaged or hostile archive (entries with "..", absolute names, links) changes no
// set. An archive that holds more than a set does (more than 1,000 entries, a file larger than a
// configuration file may be, more than 64 MB in all, or more than 200 times its own size once
// past 1 MB) is refused before anything is made. A name that differs from an existing folder or
// file only in letter case fills that one, as the configuration files are looked up without
// regard to case.
#include <QString>
#include <QStringList>

class ConfigSetArchive {
public:
    struct Result {
        bool imported = false;
        QStringList sets; // the set folders the archive created or filled, as they are spelled there
        QString error;    // why it was not imported
    };

    // Unpacks the archive into the configuration folder (created when missing).
    static Result Import(const QString& archivePath, const QString& configFolder);

    // The name the set manager shows for an archive: its file name without the extension
    // ("Mechanical1" for ".../Mechanical1.cfg").
    static QString SetNameOfFile(const QString& archivePath);
};
