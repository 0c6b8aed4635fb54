#pragma once
// Packs a project document into one zip archive that travels to a customer or an archive: the
// drawings, the output files (PDF, PLT and other archives of the product structure), the report
// workbooks written for it, a readme with the user's description and the project file, below
// one package folder:
//
//     <K>/Drawing  <K>/PDF  <K>/PLT  <K>/Doc  <K>/ETC  <K>/readme.txt  <K>/<title>.bom
//
// K is the archive's file name without ".zip" ("plant.rev" for ".../plant.rev.zip"). The project
// file inside names each drawing where it will be once the archive is unpacked beside itself
// (".../plant.rev/Drawing/a.dwg"). Drawings of the same file name both travel: the second copy
// is renamed ("a (2).dwg") and its document names that copy. Names that differ only in letter
// case count as the same, so that the package unpacks whole where case is ignored.
//
// The package is gathered in a unique temporary folder that goes in every case. A failure (a
// drawing that cannot be read, a full disk, an archive that cannot be written) is reported and
// leaves nothing new at the location; an archive that was there before stays as it was. The
// project in memory is left exactly as it was: the drawings' paths are changed only while the
// project file is written and put back on every way out.
#include <QSet>
#include <QString>

class CDelvanContex;
class ProjectSession;

class ProjectPackager {
public:
    // The session is not owned and must outlive the packager.
    explicit ProjectPackager(ProjectSession& session);

    // Packs into the archive at location (see ArchivePath). The context must hold a report and a
    // progress meter: the report receives the start and end lines (flushed to the output window),
    // one line per output file or workbook that no longer exists, and an error record when
    // packing fails; the meter runs one phase of six steps. True when the archive is in place.
    bool Pack(const QString& location, const QString& description, CDelvanContex& contex);

    // Why the last Pack failed; empty after a success.
    const QString& ErrorText() const { return m_strError; }

    // The archive written for a location: absolute, '/' between levels, ".zip" added when the
    // name does not end with it. Empty when the location names no usable package (no file name,
    // or a package folder name of "." or "..").
    static QString ArchivePath(const QString& location);
    // The package folder's name: the archive's file name without its final ".zip".
    static QString PackageFolderName(const QString& archivePath);
    // The project file's name in the package: the document title without "*" and without a
    // final ".bom", followed by ".bom".
    static QString ProjectFileName(const QString& documentTitle);

private:
    class DrawingPaths;

    bool Build(const QString& archivePath, const QString& description, CDelvanContex& contex);
    bool MakeFolders(const QString& package);
    bool CopyOutputArchives(const QString& package, CDelvanContex& contex);
    bool CopyWorkbooks(const QString& docFolder, CDelvanContex& contex);
    bool CopyDrawings(const QString& drawingFolder, const QString& unpackedFolder, DrawingPaths& paths);
    bool WriteReadme(const QString& path, const QString& description);
    bool WriteProjectFile(const QString& path);
    // Copies a file that is no drawing into the folder under its own name (numbered when taken).
    // A file that no longer exists is left out with a report line; one that cannot be copied
    // fails the packing.
    bool CopyOptionalFile(const QString& source, const QString& folder, CDelvanContex& contex);
    bool Fail(const QString& text);

    ProjectSession& m_session;
    QString m_strError;
    QSet<QString> m_copied; // source file and target folder of the files copied so far
};
