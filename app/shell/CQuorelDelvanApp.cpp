/*
 * Brings up the objects the program runs on, takes them down again and routes the application's
 * commands. The flag m_bUp ties start and end together: it is set once the string tables are
 * loaded, and ExitInstance does its work only while it is set, so a failed start, an explicit exit
 * and the destructor can share that one routine. Documents and main frame are linked by two
 * callbacks, one that makes documents and one that makes their child frames. Commands are
 * registered in the constructor, before either exists, so their handlers test the pointers at the
 * time of the call.
 */
#include "app/shell/CQuorelDelvanApp.h"

#include "app/shell/QtTranslations.h"
#include "app/shell/CAboutDlg.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CQuorelDelvanDoc.h"
#include "app/shell/CommandIds.h"
#include "app/shell/CommandModules.h"
#include "app/shell/DocumentManager.h"
#include "app/shell/UserPrompts.h"
#include "core/config/CPrintSettingConfig.h"
#include "core/config/ConfigFolder.h"
#include "core/config/MainUserPreference.h"
#include "core/config/RegistryPaths.h"
#include "core/model/CResourceString.h"
#include "core/model/CSharedGlobals.h"
#include "core/model/DelvanRoot.h"
#include "dwg/DWGFileModule.h"
#include "dwg/DWGUserPreference.h"
#include "office/project/CInfoDelvanProject.h"
#include "platform/StringTable.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// Set by the constructor and cleared by the destructor of the same object; it does not own the
// object.
CQuorelDelvanApp* g_pApp = nullptr;

// Room of the profile name, as the registry helpers count it.
constexpr int kProfileNameRoom = 2049;

// The document template's string: "\nProject\nProject\n<filter>\n.bom\n<type>\n<type>".
QString TemplateField(int field)
{
    // The string starts with a line break, so field 0 is empty and field 3 is the file filter,
    // "VantorBOM Files (*.bom)" in the built-in text.
    const CResourceString text(
        130, QStringLiteral("\nProject\nProject\nVantorBOM Files (*.bom)\n.bom\nQuorelDelvan.Document\nQuorelDelvan.Document"));
    return text.Text().section(u'\n', field, field);
}

void ShowFatal(const QString& text)
{
    UserPrompts::Current().Message(nullptr, QMessageBox::Critical, QStringLiteral("QuorelDelvan"), text,
                                   QMessageBox::Ok, QMessageBox::Ok);
}

} // namespace

CQuorelDelvanApp::CQuorelDelvanApp() : CQuorelDelvanApp(Options()) {}

CQuorelDelvanApp::CQuorelDelvanApp(Options options) : m_options(std::move(options))
{
    g_pApp = this;
    AddCommands();
}

CQuorelDelvanApp::~CQuorelDelvanApp()
{
    // The shut-down runs while Current() still returns this object, so code called during it can
    // reach the application. The pointer is cleared last, and only if no later object has taken
    // its place.
    ExitInstance();
    if (g_pApp == this)
        g_pApp = nullptr;
}

CQuorelDelvanApp* CQuorelDelvanApp::Current()
{
    return g_pApp;
}

// ---------------------------------------------------------------------------------------------
// Start-up and shut-down

QString CQuorelDelvanApp::MissingTableText(const QString& languageFolder)
{
    // The file named is the built-in language's table, whichever language the user has.
    const QString table = QDir(languageFolder).filePath(QString::fromLatin1(platform::StringTable::kBuiltInLanguage)
                                                        + QStringLiteral(".txt"));
    return QStringLiteral("Can't load %1").arg(QDir::toNativeSeparators(table));
}

QString CQuorelDelvanApp::LanguageFolder() const
{
    return m_options.languageFolder.isEmpty() ? GetAppFolder() + QStringLiteral("Language") : m_options.languageFolder;
}

bool CQuorelDelvanApp::LoadStringTables()
{
    const QString folder = LanguageFolder();
    QString error;
    m_pStrings = platform::StringTable::LoadLanguage(folder, platform::StringTable::UserLanguage(), &error);
    // An error text, not a null pointer, marks the failure. The half-made result is dropped, and
    // the message is fixed English because there is no table to take it from.
    if (!error.isEmpty()) {
        m_pStrings.reset();
        ShowFatal(MissingTableText(folder));
        return false;
    }
    // The shared globals get a bare pointer; m_pStrings stays the owner, so ExitInstance must
    // withdraw the pointer before it frees the table.
    CSharedGlobals::SetResourceInstance(m_pStrings.get());
    // Qt's own texts follow the language of the table that was loaded, which is asked of the table
    // itself.
    m_pQtTexts = std::make_unique<QtTranslations>(m_pStrings->Language());
    return true;
}

bool CQuorelDelvanApp::InitInstance(const QStringList& arguments)
{
    // A second call while the program is up changes nothing and does not open the arguments given
    // to it.
    if (m_bUp)
        return true;
    if (!LoadStringTables())
        return false;
    // From here on a failing step calls ExitInstance, which would return at once if this flag were
    // not set yet.
    m_bUp = true;
    CSharedGlobals::RegisterErrorWarningCodes();
    DelvanRootInitialize();
    if (DWGFileDelvanInitialize() != 1) {
        ShowFatal(QStringLiteral("Can't start the DWG module"));
        ExitInstance();
        return false;
    }

    // The profiles key and its default value exist from every start on.
    QString profile;
    GetCurrentRegistryProfileName(profile, kProfileNameRoom);
    SetCurrentRegistryProfileName(profile);
    MainUserPreference::readFromRegistry();
    DWGUserPreference::readFromRegistry();

    // Every project is handed the main frame's extraction service: it queues its drawings there
    // and receives them read.
    m_pDocuments = std::make_unique<DocumentManager>([this] {
        auto document = std::make_unique<CQuorelDelvanDoc>();
        // The frame is looked up when a document is made, not when this callback is stored: at
        // this point of the start-up there is no frame yet.
        if (m_pMainFrame)
            document->SetExtraction(m_pMainFrame->Extraction());
        return document;
    });
    CMainFrame::Options frameOptions;
    frameOptions.processors = m_options.processors;
    frameOptions.acceptHelpers = m_options.acceptHelpers;
    m_pMainFrame = std::make_unique<CMainFrame>(*this, frameOptions);
    if (!m_pMainFrame->Create()) {
        ExitInstance();
        return false;
    }
    RegisterCommandModules(*m_pMainFrame);
    // Stored only after Create has succeeded, because the callback uses the frame without a test.
    // The cast holds since the factory above makes no other type of document.
    m_pDocuments->SetFrameFactory([this](Document& document) {
        m_pMainFrame->CreateChildFrame(static_cast<CQuorelDelvanDoc&>(document));
    });
    m_pMainFrame->RestoreLayout();
    m_pMainFrame->show();
    // Comes last because opening a project needs both callbacks, and the frame is already laid out
    // and shown by then.
    OpenCommandLineProjects(arguments);
    return true;
}

void CQuorelDelvanApp::OpenCommandLineProjects(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("projects"), QStringLiteral("Project files (.bom) to open"),
                                 QStringLiteral("[projects...]"));
    // Unknown options are no reason not to start; the projects named are opened all the same.
    parser.parse(arguments.isEmpty() ? QStringList{QStringLiteral("QuorelDelvan")} : arguments);
    const QStringList projects = parser.positionalArguments();
    if (projects.isEmpty()) {
        OnFileNew();
        return;
    }
    // A project that cannot be read has been reported by its document; the others open.
    for (const QString& path : projects)
        m_pDocuments->OpenDocument(path);
}

int CQuorelDelvanApp::ExitInstance()
{
    // Makes a repeated call harmless, such as the destructor's after an explicit exit.
    if (!m_bUp)
        return 0;
    m_bUp = false;
    // The order matters: the frame goes with its pool while the documents still exist, then the
    // documents, then the DWG module they may use. The shared pointer to the string table is
    // cleared before the table is freed.
    m_pMainFrame.reset();
    m_pDocuments.reset();
    DWGFileDelvanUninitialize();
    CSharedGlobals::SetResourceInstance(nullptr);
    m_pStrings.reset();
    m_pQtTexts.reset();
    return 0;
}

QString CQuorelDelvanApp::GetAppConfigFolder()
{
    const QString root = GetConfigRootFolder();
    // The folder is created if it is not there; when that fails the result is empty, as for an
    // unknown root.
    if (root.isEmpty() || !QDir().mkpath(root))
        return QString();
    return root.endsWith(u'/') ? root : root + u'/';
}

QString CQuorelDelvanApp::GetAppFolder()
{
    // applicationDirPath needs an application object; without one the current folder stands in. A
    // root such as "C:/" already ends with the slash and gets no second one.
    const QString folder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// ---------------------------------------------------------------------------------------------
// Printers

int CQuorelDelvanApp::SelectPrinterByName(const QString& printerName)
{
    return m_cPrinters.SelectPrinterByName(printerName);
}

int CQuorelDelvanApp::SetPrinterPaper(int paperWidth, int paperSizeId, int orientation, int printQuality,
                                      int paperLength)
{
    return m_cPrinters.SetPrinterPaper(paperWidth, paperSizeId, orientation, printQuality, paperLength);
}

int CQuorelDelvanApp::QueryPaperMargins(CCandidatePaper& paper)
{
    return m_cPrinters.QueryPaperMargins(paper);
}

int CQuorelDelvanApp::QueryPrinterLimits(CInfoDelvanProject& project)
{
    // A project without print settings names no printer to measure. Here and when the query fails
    // the project's margins and sheet sizes keep their former values.
    if (!project.m_pPrintSettingConfig)
        return 0;
    PrinterLimits limits;
    if (!m_cPrinters.QueryPrinterLimits(*project.m_pPrintSettingConfig, limits))
        return 0;
    for (std::size_t side = 0; side < project.m_cLayoutValues.size(); ++side)
        project.m_cLayoutValues[side] = {limits.margins[side][0], limits.margins[side][1]};
    // Index 0 holds the largest paper and index 1 the smallest; readers of the sheet sizes depend
    // on that order.
    project.m_cSheetSizes[0] = ZPSize(limits.largestWidth, limits.largestLength);
    project.m_cSheetSizes[1] = ZPSize(limits.smallestWidth, limits.smallestLength);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Commands

void CQuorelDelvanApp::AddCommands()
{
    m_cCommands.Add(ID_FILE_NEW, [this] { OnFileNew(); });
    m_cCommands.Add(ID_FILE_OPEN, [this] { OnFileOpen(); });
    m_cCommands.Add(
        ID_FILE_CLOSE,
        [this] {
            // Needs both: the frame knows which document is active, the document manager closes
            // it.
            if (m_pMainFrame && m_pDocuments)
                if (CQuorelDelvanDoc* document = m_pMainFrame->GetActiveDocument())
                    m_pDocuments->CloseDocument(document);
        },
        [this](CommandState& state) { state.enabled = m_pMainFrame && m_pMainFrame->GetActiveDocument(); });
    m_cCommands.AddRange(
        ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE4,
        [this](int id) {
            // The command's distance from the first recent-file command is the index in the list.
            // With two recent files the indexes 0 and 1 are enabled, while 2 fails the comparison
            // below.
            if (m_pDocuments)
                m_pDocuments->OpenRecentFile(id - ID_FILE_MRU_FILE1);
        },
        [this](int id, CommandState& state) {
            state.enabled = m_pDocuments && id - ID_FILE_MRU_FILE1 < m_pDocuments->RecentFiles().size();
        });
    m_cCommands.Add(ID_APP_EXIT, [this] {
        // Goes through the frame's close event, which can still refuse, rather than ending the
        // event loop directly.
        if (m_pMainFrame)
            m_pMainFrame->close();
    });
    m_cCommands.Add(ID_APP_ABOUT, [this] { OnAppAbout(); });
}

bool CQuorelDelvanApp::OnCommand(int id)
{
    return m_cCommands.Dispatch(id);
}

bool CQuorelDelvanApp::UpdateCommandUI(int id, CommandState& state)
{
    return m_cCommands.UpdateState(id, state);
}

QWidget* CQuorelDelvanApp::DialogOwner() const
{
    return m_pMainFrame.get();
}

CQuorelDelvanDoc* CQuorelDelvanApp::OnFileNew()
{
    if (!m_pDocuments)
        return nullptr;
    // The cast is valid because the factory given to the manager makes this type alone; a null
    // result passes through it as null.
    return static_cast<CQuorelDelvanDoc*>(m_pDocuments->NewDocument());
}

void CQuorelDelvanApp::OnFileOpen()
{
    if (!m_pDocuments)
        return;
    // An empty path means that no file was chosen, and nothing is opened.
    const QString path = UserPrompts::Current().OpenFileName(DialogOwner(), QString(), QString(), TemplateField(3));
    if (!path.isEmpty())
        m_pDocuments->OpenDocument(path);
}

void CQuorelDelvanApp::OnAppAbout()
{
    CAboutDlg dialog(DialogOwner());
    UserPrompts::Current().RunDialog(dialog);
}
