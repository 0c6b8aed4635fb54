#pragma once
// Packs a project document into one zip archive that travels to a customer or an archive: the
// drawings, the output files (PDF and PLT files of the product structure), the report workbooks
// written for it, a readme with the user's description and the project file, below one package
// folder:
//
//     <K>/Drawing  <K>/PDF  <K>/PLT  <K>/Doc  <K>/ETC  <K>/readme.txt  <K>/<title>.bom
//
// K is the archive's file name without ".zip" ("plant.rev" for ".../plant.rev.zip"). Every file
// travels once, in the folder of its kind, under its own name as far as every zip tool reads it
// alike (platform::ZipWriter::PortableName), numbered when taken ("a (2).dwg"; names that differ
// only in letter case count as the same, so that the package unpacks whole where case is
// ignored). The project file inside names each drawing and output file where it will be once the
// archive is unpacked beside itself (".../plant.rev/Drawing/a.dwg", ".../plant.rev/PDF/a.pdf").
//
// Only what the project holds travels: the drawings the drawing module read from DWG and DXF
// files, and output files that are what the program writes (a PDF file, an HP-GL/2 plot file). A
// path the project names but did not read (a file that is no drawing, a file outside that a
// project file from elsewhere names) stays out, and so does any other file; each is said in a line.
//
// The package is gathered in a unique temporary folder that goes in every case. A failure (a
// drawing that cannot be read, a full disk, an archive that cannot be written) is reported and
// leaves nothing new at the location; an archive that was there before stays as it was. The
// project in memory is left exactly as it was: the paths are changed only while the project file
// is written and put back on every way out. The last line names the archive written.
#include <QSet>
#include <QString>

class CDelvanContex;
class CDrawingDoc;
class ProjectSession;

class ProjectPackager {
public:
    // The session is not owned and must outlive the packager.
    explicit ProjectPackager(ProjectSession& session);

    // Packs into the archive at location (see ArchivePath). The context must hold a report and a
    // progress meter: the report receives the start and end lines (flushed to the output window;
    // the end line names the archive), one line per file left out (gone, not read, not output of
    // the program) and per name the archive stores otherwise, and an error record when packing
    // fails; the meter runs one phase of six steps. True when the archive is in place.
    bool Pack(const QString& location, const QString& description, CDelvanContex& contex);

    // Why the last Pack failed; empty after a success.
    const QString& ErrorText() const { return m_strError; }

    // The archive written for a location: absolute, '/' between levels, ".zip" added when the
    // name does not end with it. Empty when the location names no usable package (no file name,
    // or a package folder name of "." or "..").
    static QString ArchivePath(const QString& location);
    // The package folder's name: the archive's file name without its final ".zip", as every zip
    // tool reads it alike.
    static QString PackageFolderName(const QString& archivePath);
    // The project file's name in the package: the document title without "*" and without a
    // final ".bom", followed by ".bom".
    static QString ProjectFileName(const QString& documentTitle);

private:
    class DrawingPaths;

    bool Build(const QString& archivePath, const QString& description, CDelvanContex& contex);
    bool MakeFolders(const QString& package);
    bool CopyOutputArchives(const QString& package, const QString& unpackedFolder, DrawingPaths& paths,
                            CDelvanContex& contex);
    bool CopyWorkbooks(const QString& docFolder, CDelvanContex& contex);
    bool CopyDrawings(const QString& drawingFolder, const QString& unpackedFolder, DrawingPaths& paths,
                      CDelvanContex& contex);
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
    QSet<const CDrawingDoc*> m_outputDocuments; // documents that name output files
};
