#pragma once
// The host services through which the DWG module reads drawings: reading a file into a drawing
// database, finding the support files a drawing needs (fonts, shape and pattern files, plot-style
// tables, support folders) with the substitution of missing fonts, and handing the progress of a
// read on to the context's meter.
//
// The context set for a read belongs to that read alone: it is bound to the thread that set it,
// so a look-up made on another thread (a drawing of a database that these services read) writes
// no records into the reading task's report and moves no meter of it.
#include "kit/db/Database.h"
#include "kit/db/Error.h"

#include <QString>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CDelvanContex;

class DwgModuleServices {
public:
    // What the file that is looked for is.
    enum FindFileHint : int {
        kDefault = 0,
        kFontFile = 1,
        kCompiledShapeFile = 2,
        kTrueTypeFontFile = 3,
        kEmbeddedImageFile = 4,
        kXRefDrawing = 5,
        kPatternFile = 6,
        kArxApplication = 7,
        kFontMapFile = 8,
        kUnderlayFile = 9,
        kTextureMapFile = 10,
    };

    DwgModuleServices() = default;
    virtual ~DwgModuleServices() = default;
    DwgModuleServices(const DwgModuleServices&) = delete;
    DwgModuleServices& operator=(const DwgModuleServices&) = delete;

    // The full path of an existing, readable file the drawing needs, or an empty text.
    // Printer configuration and description files (".pc3", ".pmp") live in the CAD program's
    // profile, which this system does not have: they are never found. A missing font that is not
    // TrueType may be replaced by the project's default font, with report records for the read
    // in progress.
    QString findFile(const QString& fileName, const kit::Database* database = nullptr, int hint = kDefault);

    // Reads a drawing file and looks for the fonts of its text styles (their records go to the
    // context of the read). Null and the error when it cannot be read. The file is parsed outside
    // the module lock, so that workers read several at once; the fonts are looked for under it.
    std::unique_ptr<kit::Database> readFile(const QString& path, kit::Error* error);

    // Has the kit load the external references of the drawing read from the path (nested ones
    // included), looking for the referenced files where the kit looks and then in the support
    // folders; looks for the fonts the referenced drawings add. A reference that cannot be found
    // or read gets a record 605 (the saved path, and the reader's reason when the file was
    // found), one that refers back to a drawing that includes it, or lies beyond the bounds of a
    // reference chain, a record -1; all go to the context of the read in progress.
    void LoadReferences(kit::Database& database, const QString& path);

    // The context of the read in progress on the calling thread (null clears it). While it is
    // set, look-ups and progress on that thread go to its report and meter.
    void SetContex(CDelvanContex* contex);
    // The context when called on the thread that set it, else null.
    CDelvanContex* GetContex() const;

    // Progress of the kit, forwarded to the context's meter.
    void start(const QString& text);
    void stop();
    void meterProgress();
    void setLimit(int steps);

    // When set, the services print nothing of their own; set on every instance of the module.
    bool m_bDisableOutput = true;

    // The program folder, whose "DWGFILETYPE" sub folder holds fonts and plot styles. By default
    // the folder of the program's executable.
    static void SetProgramFolder(const QString& folder);
    static QString ProgramFolder();

protected:
    // The look-up of last resort for support files: the name itself when it is an absolute path
    // of a readable file.
    virtual QString baseFindFile(const QString& fileName, const kit::Database* database, int hint);

private:
    // Looks for every font the drawing's text styles name, noting what was found in the drawing.
    void FindFontsOf(kit::Database& database);
    void ReportReferences(const std::vector<kit::ExternalReference>& references);
    // A big font (Chinese characters of a text style) that no file answers to is drawn with the
    // display's fallback family in its place, which its record names.
    enum class FontRole { Any, BigFont };
    QString FindFont(const QString& bareName, int hint, const QString& extension, FontRole role = FontRole::Any);
    QString FindBigFont(const QString& fileName);
    QString FindSupportFile(const QString& fileName) const;
    QString SubstituteFont(const QString& requested, FontRole role);

    mutable std::mutex m_mutex;
    CDelvanContex* m_pContex = nullptr;
    std::thread::id m_readThread;
};
