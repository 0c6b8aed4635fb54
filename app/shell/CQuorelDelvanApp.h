#pragma once
// The program's one application object. InitInstance brings the program up in a fixed order: the
// string tables (a missing table ends the program before any window), the error and warning code
// table, the libraries, the registry profile and the user preferences, the project documents with
// their recent-file list, the main frame (which starts the extraction pool), and the projects
// named on the command line (a new project when there is none). ExitInstance takes down what
// InitInstance set up.
//
// Beside the start-up it owns what the other parts ask of the application: the configuration and
// program folders, the program's printer with its four routines, the project documents, and the
// application's commands (new, open, close, the recent files, exit, about).
#include "app/shell/CommandMap.h"
#include "app/shell/PrinterRoutines.h"
#include "office/pool/CDelvanThreadPool.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QtTranslations;
class CCandidatePaper;
class CInfoDelvanProject;
class CMainFrame;
class CQuorelDelvanDoc;
class DocumentManager;
namespace platform {
class StringTable;
}

class CQuorelDelvanApp : public QObject, public CommandTarget {
    Q_OBJECT
public:
    struct Options {
        // The folder of the string tables; empty: "Language" beside the program.
        QString languageFolder;
        // Extraction workers for a machine of that many processors; -1: the system's.
        int processors = -1;
        // How the workers read drawing files; null: through the DWG module.
        CDelvanThreadPool::AcceptHelperFactory acceptHelpers;
    };

    CQuorelDelvanApp();
    explicit CQuorelDelvanApp(Options options);
    // Takes down what is still up (ExitInstance when it was not called).
    ~CQuorelDelvanApp() override;
    CQuorelDelvanApp(const CQuorelDelvanApp&) = delete;
    CQuorelDelvanApp& operator=(const CQuorelDelvanApp&) = delete;

    // The start-up; false when the program is to end (the user has been told why). The arguments
    // are the program's command line, the program's name first.
    bool InitInstance(const QStringList& arguments);
    // The main frame and every document go, the libraries are released; returns 0.
    int ExitInstance();

    // The application object while it exists, else null.
    static CQuorelDelvanApp* Current();
    // The folder of the configuration sets, ending with '/'; empty when the user's data folder is
    // unknown.
    static QString GetAppConfigFolder();
    // The running program's folder, ending with '/'.
    static QString GetAppFolder();
    // The fatal message of a missing string table.
    static QString MissingTableText(const QString& languageFolder);

    // The printer routines (PrinterRoutines): results 1 or 0.
    int SelectPrinterByName(const QString& printerName);
    int SetPrinterPaper(int paperWidth, int paperSizeId, int orientation, int printQuality, int paperLength);
    int QueryPaperMargins(CCandidatePaper& paper);
    // Measures the printer of the project's print settings: its margins go into the project's
    // layout values (side: left, right, top, bottom; first portrait, second landscape), the largest
    // and the smallest paper into its sheet sizes (millimetres), the landscape flag into its print
    // settings.
    int QueryPrinterLimits(CInfoDelvanProject& project);
    PrinterRoutines& Printers() { return m_cPrinters; }

    // The folder of the string tables and the help page.
    QString LanguageFolder() const;
    DocumentManager* Documents() const { return m_pDocuments.get(); }
    CMainFrame* MainFrame() const { return m_pMainFrame.get(); }

    // The application's commands.
    bool OnCommand(int id) override;
    bool UpdateCommandUI(int id, CommandState& state) override;
    CommandMap& Commands() { return m_cCommands; }

    // A new project; null when the user cancelled its start.
    CQuorelDelvanDoc* OnFileNew();
    // Asks for a project file and opens it.
    void OnFileOpen();
    void OnAppAbout();

private:
    bool LoadStringTables();
    void AddCommands();
    void OpenCommandLineProjects(const QStringList& arguments);
    QWidget* DialogOwner() const;

    Options m_options;
    std::unique_ptr<platform::StringTable> m_pStrings;
    std::unique_ptr<QtTranslations> m_pQtTexts;
    std::unique_ptr<DocumentManager> m_pDocuments;
    // Declared after the documents: the frame goes first, its pool with it.
    std::unique_ptr<CMainFrame> m_pMainFrame;
    PrinterRoutines m_cPrinters;
    CommandMap m_cCommands;
    bool m_bUp = false;
};
