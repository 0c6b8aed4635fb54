#pragma once
// Names of output files (PLT and PDF): the folder and the base name a job's file gets from the
// naming settings, and the moving aside of an older file of that name. No widgets and no project
// here: the caller hands in the settings, the drawing's file and a lookup of the drawing's field
// values, so that the naming settings page can show what a rule makes.
//
// Rules (the settings of CPrintSettingConfig for PLT, of CPdfConvertConfig for PDF):
// - Whole task in one file: folder = the file path setting (relative: below the documents folder)
//   or the documents folder when it is empty; base name = the whole-task name, else the
//   document's title.
// - One file per sheet: base name = the drawing file's name without folder and extension; folder
//   = the drawing file's folder, with the sub-folder when that is on. With the path option on, the
//   folder is the path setting instead (relative: below the drawing's folder), each "[field]" in it
//   replaced by the drawing's value of that field (a field without value stays as written; a path
//   whose first character is '[' is used as written). Values go into the folder as file-name
//   parts: separators and the characters \/:*?"<>| become '-', a value of dots only becomes
//   dashes, and the folder never leads outside the part of the path setting before its first field.
// - The individual name pattern, when not empty: literal text with "[field]" replaced by the
//   field's value; after each value the characters \/:*?"<>| of the name so far become '-'; a
//   field without value stays with its brackets.
// - With the time suffix the local time is appended: year, '_', month, day, hour, minute
//   ("2024_03050907").
// - When a file of the final name exists it is renamed to the first free "name{01}.ext",
//   "name{02}.ext", ... so that the new output takes the plain name; this holds for names with
//   the time suffix as well.
#include <QDateTime>
#include <QString>

#include <functional>

class CPdfConvertConfig;
class CPrintSettingConfig;

struct OutputNamingSettings {
    bool wholeTask = false;         // TaskToPLTOption / TaskToPDFOption
    bool pathOption = false;        // PLTFilePathOption / PDFFilePathOption
    bool useSubDirectory = false;   // UseSubDirectory
    QString subDirectoryName;       // SubDirectoryName
    QString wholeTaskName;          // WholeTaskPLTFileName / WholeTaskPDFFileName
    QString individualName;         // IndividualPLTFileName / IndividualPDFFileName
    QString path;                   // PLTFilePath / PDFFilePath
    bool appendTime = false;        // AppendTimeToPLTName / AppendTimeToPDFName
    QString extension;              // ".plt" or ".pdf"

    static OutputNamingSettings ForPlt(const CPrintSettingConfig& settings);
    static OutputNamingSettings ForPdf(const CPdfConvertConfig& settings);
};

// The drawing's value of a field, trimmed; empty when the drawing has no such field or no value.
using OutputFieldLookup = std::function<QString(const QString& field)>;

struct OutputNameInput {
    QString documentTitle;   // the project's title
    QString drawingFile;     // the sheet's drawing file (per-sheet names); empty when unknown
    OutputFieldLookup field; // may be empty: no field has a value
    QString documentsFolder; // the user's documents folder
    QDateTime now;           // for the time suffix
};

struct OutputName {
    QString folder;   // with a trailing '/'
    QString baseName; // without extension, with the time suffix
    QString extension;

    QString FilePath() const { return folder + baseName + extension; }
};

namespace output_naming {

// The folder and name the rules give, touching no file.
OutputName Compose(const OutputNamingSettings& settings, const OutputNameInput& input);

// Compose, then the folder is created with all missing levels and an existing file of the name is
// renamed to the first free numbered name. False, with the reason, when the folder cannot be made
// or the old file cannot be moved aside (nothing is overwritten then).
bool Prepare(const OutputNamingSettings& settings, const OutputNameInput& input, OutputName& name,
             QString* error = nullptr);

// The individual name pattern applied (see above); fields without value stay as written.
QString ApplyNamePattern(const QString& pattern, const OutputFieldLookup& field);
// A path setting with its fields replaced by sanitised values; kept inside root (see above).
QString ApplyPathPattern(const QString& path, const OutputFieldLookup& field);
// A field value made fit to be one part of a path.
QString SanitisePathPart(const QString& value);
// The characters \/:*?"<>| replaced by '-'.
QString ReplaceForbidden(const QString& name);
// "2024_03050907" for 5 March 2024, 09:07.
QString TimeSuffix(const QDateTime& time);
// folder + name + "{nn}" + extension for the first nn from 1 that names no file.
QString FreeNumberedPath(const QString& folder, const QString& name, const QString& extension);

} // namespace output_naming
