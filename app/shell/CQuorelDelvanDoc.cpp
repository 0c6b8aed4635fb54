/*
 * Holds one project and carries out what changes it as a whole: starting, reading and saving it,
 * applying changed configurations, deleting drawing windows and laying out sheets. The
 * configurations go through a table that picks a handler by class; a handler compares first and
 * marks the document modified only on a difference. Longer work gets a fresh context whose report
 * is flushed step by step. Reading may end with a damaged but usable project, and the flag
 * m_bRecovered then steers the later saves so that the original is not lost. Views are found
 * through interfaces and may be absent, as may the main frame.
 */
#include "app/shell/CQuorelDelvanDoc.h"

#include "app/settings/CBomSetCurSettiingDlg.h"
#include "dwg/DwgSettingChanges.h"
#include "app/shell/CAddFileDialog.h"
#include "office/pool/CDelvanProgressMeter.h"
#include "office/pool/CDelvanReport.h"
#include "app/shell/CommandIds.h"
#include "app/shell/MainFrameInterface.h"
#include "office/pool/MainWindowOutput.h"
#include "app/shell/ProductStructureViewInterface.h"
#include "office/project/MakeNextNumberedName.h"
#include "office/project/ProjectFileReader.h"
#include "office/output/SheetArrangement.h"
#include "app/shell/SheetViewInterface.h"
#include "app/shell/UserBomViewInterface.h"
#include "app/shell/UserPrompts.h"
#include "office/output/CPrintSheet.h"
#include "core/config/CCandidatePaperList.h"
#include "core/config/CPdfConvertConfig.h"
#include "core/config/CPredefineDrawingFormList.h"
#include "core/config/CPrintSettingConfig.h"
#include "core/config/CProportionList.h"
#include "core/config/ConfigFolder.h"
#include "core/config/MainUserPreference.h"
#include "core/extraction/CBOMTable.h"
#include "core/extraction/CQuorelDelvanConfig.h"
#include "host/CDelvanContex.h"
#include "core/model/CDrawingDoc.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/CEngineerArchive.h"
#include "host/CHostAppProgressMeter.h"
#include "core/model/CProductStructure.h"
#include "core/model/CReport.h"
#include "core/model/CResourceString.h"
#include "core/model/CSharedGlobals.h"
#include "core/model/CViewPort.h"
#include "dwg/CDwgSettingConfig.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <unordered_set>

namespace {

QWidget* DialogOwner()
{
    // Without a main frame the owner is null, and dialogs open without a parent.
    const MainFrameInterface* frame = MainFrameInterface::Current();
    return frame ? frame->Window() : nullptr;
}

// The viewports of the document shown by at least one of the windows that count.
template <class Counts>
int Coverage(const CDrawingDoc* doc, const std::vector<CDrawingWindow*>& windows, Counts counts)
{
    // The result is 1 when all viewports are shown, -1 when some are and 0 when none is or the
    // document has none. Of three viewports, windows on two give -1.
    if (!doc || doc->GetViewPorts()->empty())
        return 0;
    std::size_t shown = 0;
    // The outer loop runs over viewports, not windows, so two windows on the same viewport count
    // once. Null windows are passed over.
    for (const std::unique_ptr<CViewPort>& viewport : *doc->GetViewPorts())
        if (std::any_of(windows.begin(), windows.end(), [&](const CDrawingWindow* w) {
                return w && w->GetViewPort() == viewport.get() && counts(*w);
            }))
            ++shown;
    if (shown == 0)
        return 0;
    return shown == doc->GetViewPorts()->size() ? 1 : -1;
}

// The wait cursor while a command works.
class WaitCursor {
public:
    // Qt keeps override cursors on a stack, so each set needs one restore. The destructor gives it
    // on every way out of the scope; a copy would restore twice, hence the deleted copy
    // operations.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

void ShowFileError(int stringId, const QString& builtIn, const QString& path, const QString& reason)
{
    const CResourceString title(stringId, builtIn);
    QString text = title.Text() + u'\n' + QDir::toNativeSeparators(path);
    // Without a reason the message ends after the path, with no empty line below it.
    if (!reason.isEmpty())
        text += u'\n' + reason;
    ShowMessage(text, QMessageBox::Ok, QMessageBox::Warning, QMessageBox::NoButton, DialogOwner());
}

} // namespace

// Pairs a configuration class with the member that applies it. ApplyConfigs takes the first row
// whose class the object is a kind of, so a derived class would have to stand before its base. A
// configuration without a row here is passed over silently. The handlers cast without a check of
// their own, so class and member in a row must belong together.
const CQuorelDelvanDoc::ConfigApplication CQuorelDelvanDoc::kConfigApplications[] = {
    {&CQuorelDelvanConfig::GetThisClass, &CQuorelDelvanDoc::ApplyExtractionConfig},
    {&CBOMConfig::GetThisClass, &CQuorelDelvanDoc::ApplyBomConfig},
    {&CPrintSettingConfig::GetThisClass, &CQuorelDelvanDoc::ApplyPrintSettings},
    {&CPdfConvertConfig::GetThisClass, &CQuorelDelvanDoc::ApplyPdfSettings},
    {&CPredefineDrawingFormList::GetThisClass, &CQuorelDelvanDoc::ApplyDrawingForms},
    {&CProportionList::GetThisClass, &CQuorelDelvanDoc::ApplyProportions},
    {&CCandidatePaperList::GetThisClass, &CQuorelDelvanDoc::ApplyCandidatePapers},
    {&CDwgSettingConfig::GetThisClass, &CQuorelDelvanDoc::ApplyDwgSettings},
};

CQuorelDelvanDoc::CQuorelDelvanDoc(QObject* parent) : Document(parent) {}

CQuorelDelvanDoc::~CQuorelDelvanDoc()
{
    // The frame may be gone already: at the program's end the application drops it before the
    // documents.
    if (MainFrameInterface* frame = MainFrameInterface::Current())
        frame->ClearGeneralProperties();
}

// ---------------------------------------------------------------------------------------------
// Life of the document

bool CQuorelDelvanDoc::OnNewDocument()
{
    const QString root = GetConfigRootFolder();
    // The configuration sets are the subfolders of the root, hidden ones included, sorted by name.
    // An unknown root counts as no sets.
    const QStringList sets =
        root.isEmpty() ? QStringList() : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    QString industry = MainUserPreference::m_strCurrentIndustry;
    const QString currentFolder = GetConfigSetFolder(industry);
    // When the remembered set has no folder, the first by name replaces it, also in the user
    // preference. With the sets "A" and "B" and the preference "C", the dialog below starts out
    // with "A" as the current set.
    if ((currentFolder.isEmpty() || !QFileInfo(currentFolder).isDir()) && !sets.isEmpty()) {
        industry = sets.front();
        MainUserPreference::m_strCurrentIndustry = industry;
    }
    // With one set there is nothing to choose. With several, the choice is read back from the
    // preference after the dialog, and cancelling it ends the creation of the document.
    if (sets.size() > 1) {
        CBomSetCurSettiingDlg dialog(DialogOwner());
        if (UserPrompts::Current().RunDialog(dialog) != QDialog::Accepted)
            return false;
        industry = MainUserPreference::m_strCurrentIndustry;
    }
    if (sets.isEmpty()) {
        // A set name that is no plain folder name gets no folder; the project then starts from
        // the built-in configurations.
        if (const QString folder = GetConfigSetFolder(industry); !folder.isEmpty())
            QDir().mkpath(folder);
    }
    // The project gets its name and configurations before the base class finishes the new
    // document.
    m_cProject.m_strIndustryName = industry;
    m_cProject.InitFromIndustry(industry);
    return Document::OnNewDocument();
}

bool CQuorelDelvanDoc::SaveModified()
{
    const MainFrameInterface* frame = MainFrameInterface::Current();
    const SheetViewInterface* sheet = GetSheetView();
    // In print mode a close request merely leaves that mode, see OnCloseDocument, so there is no
    // reason to ask about saving yet. When the whole frame closes the document really goes, and
    // the base class is consulted.
    if ((!frame || !frame->IsClosing()) && sheet && sheet->IsInPrintMode())
        return true;
    return Document::SaveModified();
}

bool CQuorelDelvanDoc::DoFileSave()
{
    return OnFileSave();
}

void CQuorelDelvanDoc::OnCloseDocument()
{
    MainFrameInterface* frame = MainFrameInterface::Current();
    // Leaving print mode uses up the close request, and the document stays open. If the frame is
    // closing, the same call goes on to close the document as well.
    if (SheetViewInterface* sheet = GetSheetView(); sheet && sheet->IsInPrintMode()) {
        sheet->ExitPrintMode();
        if (!frame || !frame->IsClosing())
            return;
    }
    // A busy frame keeps the document open, since running work may still use it.
    if (frame && !frame->CheckNotBusy())
        return;
    Document::OnCloseDocument();
}

// ---------------------------------------------------------------------------------------------
// Views

SheetViewInterface* CQuorelDelvanDoc::GetSheetView() const
{
    // Looks at the first view alone, so the sheet view has to stay at the front of the list; with
    // another view there the result is null. The other two lookups search the whole list.
    return GetViews().empty() ? nullptr : dynamic_cast<SheetViewInterface*>(GetViews().front());
}

ProductStructureViewInterface* CQuorelDelvanDoc::GetProductStructureView() const
{
    for (DocumentView* view : GetViews())
        if (auto* structure = dynamic_cast<ProductStructureViewInterface*>(view))
            return structure;
    return nullptr;
}

UserBomViewInterface* CQuorelDelvanDoc::FindUserBomView(const QString& bomTableName) const
{
    for (DocumentView* view : GetViews())
        if (auto* bom = dynamic_cast<UserBomViewInterface*>(view);
            bom && bom->BomTableName().compare(bomTableName, Qt::CaseInsensitive) == 0)
            return bom;
    return nullptr;
}

bool CQuorelDelvanDoc::RemoveUnusedViewPorts()
{
    return m_cProject.RemoveUnusedViewPorts();
}

int CQuorelDelvanDoc::GetDocCoverage(const CDrawingDoc* doc) const
{
    // Every selected window counts, printable or not, whereas the sheet coverage below leaves out
    // windows that are disabled for printing.
    return Coverage(doc, m_cSelection, [](const CDrawingWindow&) { return true; });
}

int CQuorelDelvanDoc::GetDocSheetCoverage(const CDrawingDoc* doc) const
{
    return Coverage(doc, m_cSheetList, [](const CDrawingWindow& w) { return w.EnablePrint() != 0; });
}

void CQuorelDelvanDoc::ArrangeDrawings(CReport* report)
{
    const SheetViewInterface* sheet = GetSheetView();
    if (sheet && sheet->IsInPrintMode()) {
        // Goes up before the arrangement here and in ArrangeForPdf. Outside print mode neither the
        // count nor the sheets change.
        ++m_nSheetLayouts;
        SheetArrangement(*this).Arrange(report);
    }
}

void CQuorelDelvanDoc::BuildSheets(int paperIndex, std::list<CDrawingWindow*>& windows)
{
    SheetArrangement(*this).BuildSheets(paperIndex, windows);
}

void CQuorelDelvanDoc::SortWindowsByTop(const std::list<CDrawingWindow*>& windows, std::list<CDrawingWindow*>& sorted)
{
    SheetArrangement::SortWindowsByTop(windows, sorted);
}

void CQuorelDelvanDoc::ArrangeForPdf()
{
    // Unlike ArrangeDrawings this does not depend on print mode.
    ++m_nSheetLayouts;
    SheetArrangement(*this).ArrangeForPdf();
}

void CQuorelDelvanDoc::DeleteDrawingWindows(const std::vector<CDrawingWindow*>& windows)
{
    // The set is a copy of the pointers, so the work below does not read the argument again after
    // the signal. That matters when the caller passes the selection itself, which is emptied of
    // these windows further down.
    const std::unordered_set<const CQuorelObject*> doomed(windows.begin(), windows.end());
    if (doomed.empty())
        return;
    // Listeners are told while the windows still exist and can drop their own pointers to them.
    emit drawingWindowsDeleting(windows);
    const auto isDoomed = [&doomed](const CQuorelObject* object) { return doomed.count(object) != 0; };
    // Every plain pointer goes first: selection, sheet list, sheet rows and the archives of the
    // product structure. The project's list owns the windows and is cut last; the other way round,
    // these lists would hold dangling pointers.
    std::erase_if(m_cSelection, isDoomed);
    std::erase_if(m_cSheetList, isDoomed);
    for (const auto& sheet : m_cSheets)
        for (const auto& row : sheet->m_cRows)
            std::erase_if(row->m_cWindows, isDoomed);
    if (CProductStructure* structure = m_cProject.m_pProductStructure.get())
        for (const auto& unit : structure->m_cUnits)
            std::erase_if(unit->m_cArchives,
                          [&isDoomed](const CEngineerArchive& archive) { return isDoomed(archive.m_pObject); });
    // Windows that the project does not own leave the size unchanged, and then the document is not
    // marked modified.
    const std::size_t before = m_cProject.m_cDrawingWindows.size();
    m_cProject.m_cDrawingWindows.remove_if([&isDoomed](const auto& window) { return isDoomed(window.get()); });
    // The tree is refreshed after the removal, so it is rebuilt from archives that no longer name
    // the deleted windows.
    if (ProductStructureViewInterface* view = GetProductStructureView())
        view->UpdateStructure();
    if (m_cProject.m_cDrawingWindows.size() != before)
        SetModifiedFlag(true);
}

// ---------------------------------------------------------------------------------------------
// Applying configurations

std::unique_ptr<CDelvanContex> CQuorelDelvanDoc::NewContext()
{
    auto contex = std::make_unique<CDelvanContex>();
    // The context points to this document's project, so it must not outlive the document; it owns
    // the report and the meter.
    contex->SetProject(&m_cProject);
    contex->SetReport(std::make_unique<CDelvanReport>());
    contex->SetProgressMeter(std::make_unique<CDelvanProgressMeter>());
    return contex;
}

void CQuorelDelvanDoc::Announce(CDelvanContex& contex, int stringId, const QString& text)
{
    const CResourceString line(stringId, text);
    // The code -1 makes the line a plain message. It is flushed at once so that it appears before
    // the results of the work it announces.
    contex.GetReport()->addRecord(-1, line.Text());
    contex.GetReport()->Flush();
}

void CQuorelDelvanDoc::ApplyConfigs(std::span<CQuorelObject* const> configs)
{
    // Workers would add drawings to the project while its configuration is replaced.
    if (MainFrameInterface* frame = MainFrameInterface::Current(); frame && !frame->CancelExtractionAndWait())
        return;
    // The handlers dereference the project's configurations without testing them, so this has to
    // come before the loop.
    m_cProject.EnsureUsable();
    const std::unique_ptr<CDelvanContex> contex = NewContext();
    for (CQuorelObject* config : configs) {
        if (!config)
            continue;
        for (const ConfigApplication& application : kConfigApplications) {
            // The first matching row is applied and the search stops, so an object is not handled
            // twice. The objects are taken in the order given, with one context and report for
            // them all.
            if (config->IsKindOf(&application.cls())) {
                (this->*application.apply)(*config, *contex);
                break;
            }
        }
    }
}

void CQuorelDelvanDoc::ApplyExtractionConfig(CQuorelObject& object, CDelvanContex& contex)
{
    const auto& given = static_cast<const CQuorelDelvanConfig&>(object);
    CQuorelDelvanConfig& own = *m_cProject.m_pQuorelDelvanConfig;
    // The result is a set of bits, and the costliest one decides. Changed tables call for a new
    // extraction even if names changed too; changed names alone need just a renaming; other
    // differences are simply copied. Zero leaves project and modified flag untouched.
    const unsigned long differences = own.Compare(given);
    if (differences == 0)
        return;
    if (differences & (CONFIG_DIFF_TABLE_COUNT | CONFIG_DIFF_TABLE)) {
        ExtractAgain(given, contex);
    } else if (differences & CONFIG_DIFF_NAMES) {
        // Must run before the copy: it finds the extracted tables by the old names, which the
        // project's own configuration holds until then.
        RenameTables(given);
        m_cProject.CopyConfigKeepingHandle(own, given);
        Announce(contex, 127, QStringLiteral("信息提取配置被更新"));
    } else {
        m_cProject.CopyConfigKeepingHandle(own, given);
        Announce(contex, 127, QStringLiteral("信息提取配置被更新"));
    }
    SetModifiedFlag(true);
}

void CQuorelDelvanDoc::ExtractAgain(const CQuorelDelvanConfig& given, CDelvanContex& contex)
{
    // The new extraction takes the old results down first, then copies the configuration, then
    // builds up again. The steps below rely on that order.
    Announce(contex, 127, QStringLiteral("信息提取配置被更新"));
    ProductStructureViewInterface* view = GetProductStructureView();
    // The tree lets go of what it shows before the structure behind it is cleared.
    if (view)
        view->ResetTree();
    CProductStructure& structure = *m_cProject.m_pProductStructure;
    structure.Clear(1, &m_cProject);
    for (const auto& doc : m_cProject.m_cDrawingDocs)
        doc->ClearQuorelTables(&contex);
    CQuorelDelvanConfig& own = *m_cProject.m_pQuorelDelvanConfig;
    m_cProject.CopyConfigKeepingHandle(own, given);
    // The structure is set up from the project's own copy, so the copy above has to be complete;
    // the extraction below reads that copy as well.
    structure.InitUsingConfig(&own);

    CReport& report = *contex.GetReport();
    const QString separator = QStringLiteral(":   ");
    for (const auto& doc : m_cProject.m_cDrawingDocs) {
        doc->ClearQuorelTables(&contex);
        // Output files (PDF, PLT) are filed as documents without sheets: nothing to extract.
        if (doc->GetViewPorts()->empty())
            continue;
        // A negative result is reported as a warning with the drawing's name, and the loop goes
        // on, so one bad drawing does not stop the others.
        if (doc->DelvInformation(1, &own, &contex) < 0) {
            report.addRecord(WARNCODE_EXTRACTION_FAILED,
                             doc->GetFileName() + separator + CSharedGlobals::ErrorWarningText(WARNCODE_EXTRACTION_FAILED));
        } else {
            const CResourceString done(150, QStringLiteral("图纸信息提取成功"));
            report.addRecord(-1, doc->GetFileName() + separator + done.Text());
        }
        // Flushed per drawing, so the user can follow a long extraction line by line.
        report.Flush();
    }
    for (const auto& window : m_cProject.m_cDrawingWindows) {
        // The declaration and key were taken from the former tables. Both are renewed before the
        // window is filed in the structure.
        window->UpdateDeclare(&own);
        window->UpdateKey(&own);
        if (FileInStructure(*window, contex) < 0) {
            // The code is fetched straight after the failure, before another call can replace it.
            // The first window that cannot be filed ends the loop, and those after it are not
            // filed.
            const int code = CSharedGlobals::GetLastErrorCode();
            report.addRecord(code, CSharedGlobals::ErrorWarningText(code), QStringLiteral("CQuorelDelvanDoc::ApplyConfigs"));
            break;
        }
    }
    report.Flush();
    if (view)
        view->UpdateStructure();
}

void CQuorelDelvanDoc::RenameTables(const CQuorelDelvanConfig& given)
{
    const CQuorelDelvanConfig& own = *m_cProject.m_pQuorelDelvanConfig;
    // Tables are paired by position, and one without a partner in the shorter list keeps its name.
    // If the old names are A, B and the new ones B, A, a table "A" matches at position 0 and
    // becomes "B". Without the break, position 1 would match that "B" and turn it back into "A".
    const int count = std::min(own.GetTableConfigsCount(), given.GetTableConfigsCount());
    // Each extracted table is renamed once, after the name it had: tables whose names were
    // exchanged are not renamed back and forth.
    for (const auto& doc : m_cProject.m_cDrawingDocs) {
        for (const std::unique_ptr<CViewPort>& viewport : *doc->GetViewPorts()) {
            for (const std::unique_ptr<CQuorelTable>& table : viewport->GetQuorelTables()) {
                for (int i = 0; i < count; ++i) {
                    if (table && table->Name.compare(own.GetTableConfigAt(i).Name, Qt::CaseInsensitive) == 0) {
                        table->Name = given.GetTableConfigAt(i).Name;
                        break;
                    }
                }
            }
        }
    }
}

// The common path of the configurations that need no extraction: compare, announce, copy, mark as
// modified. It returns true if something was taken, which lets a caller add its own follow-up
// work. T has to be the class that the table in kConfigApplications matched, because the cast is
// unchecked.
template <class T>
bool CQuorelDelvanDoc::TakeChanged(T& own, const CQuorelObject& object, CDelvanContex& contex, int stringId,
                                   const QString& text)
{
    const auto& given = static_cast<const T&>(object);
    if (own.Compare(given) == 0)
        return false;
    Announce(contex, stringId, text);
    m_cProject.CopyConfigKeepingHandle(own, given);
    SetModifiedFlag(true);
    return true;
}

void CQuorelDelvanDoc::ApplyBomConfig(CQuorelObject& object, CDelvanContex& contex)
{
    TakeChanged(m_cProject.m_cBomConfig, object, contex, 169, QStringLiteral("汇总配置被更新"));
}

void CQuorelDelvanDoc::ApplyPrintSettings(CQuorelObject& object, CDelvanContex& contex)
{
    // TakeChanged has to stay the first operand: the settings are taken even while the output goes
    // to PDF, and only the new layout depends on the output. ArrangeDrawings in turn does nothing
    // outside print mode.
    if (TakeChanged(*m_cProject.m_pPrintSettingConfig, object, contex, 171, QStringLiteral("打印设置被更新"))
        && m_cProject.m_nOutputToPDF == 0) {
        ArrangeDrawings(contex.GetReport());
        contex.GetReport()->Flush();
    }
}

void CQuorelDelvanDoc::ApplyPdfSettings(CQuorelObject& object, CDelvanContex& contex)
{
    // The counterpart of the print settings: here the sheets are laid out again if the output does
    // go to PDF.
    if (TakeChanged(*m_cProject.m_pPdfConvertConfig, object, contex, 172, QStringLiteral("PDF转换配置被更新"))
        && m_cProject.m_nOutputToPDF != 0) {
        ArrangeDrawings(contex.GetReport());
        contex.GetReport()->Flush();
    }
}

void CQuorelDelvanDoc::ApplyDrawingForms(CQuorelObject& object, CDelvanContex& contex)
{
    // The drawing forms, and likewise the proportions and candidate papers below, are taken
    // without a new layout of the sheets.
    TakeChanged(*m_cProject.m_pPredefineDrawingFormList, object, contex, 173, QStringLiteral("预定义图纸幅面被更改"));
}

void CQuorelDelvanDoc::ApplyProportions(CQuorelObject& object, CDelvanContex& contex)
{
    TakeChanged(*m_cProject.m_pProportionList, object, contex, 187, QStringLiteral("预定义比例列表被更新"));
}

void CQuorelDelvanDoc::ApplyCandidatePapers(CQuorelObject& object, CDelvanContex& contex)
{
    TakeChanged(*m_cProject.m_pCandidatePaperList, object, contex, 188, QStringLiteral("候选纸张列表被更新"));
}

void CQuorelDelvanDoc::ApplyDwgSettings(CQuorelObject& object, CDelvanContex& contex)
{
    // A project without settings of its own uses the module-wide ones; it has nothing to update.
    CDwgSettingConfig* own = CDwgSettingConfig::OfProject(&m_cProject);
    if (!own)
        return;
    const auto& given = static_cast<const CDwgSettingConfig&>(object);
    // The message comes before the copy, since the list of changes is made from the old and the
    // new settings and would find no difference afterwards. The settings are taken in either case;
    // the loaded drawings are left as they are.
    if (own->Compare(given) & CDwgSettingConfig::kViewPortsDiffer) {
        // The user sees which settings make the drawings be loaded again, the old and new values.
        const CResourceString reload(190, QStringLiteral("DWG配置改变后，需要关闭当前项目，并重新加载图纸"));
        const QStringList changes = ViewPortSettingChanges(*own, given);
        const QString text = changes.isEmpty() ? reload.Text() : reload.Text() + QStringLiteral("\n\n") + changes.join(u'\n');
        ShowMessage(text, QMessageBox::Ok, QMessageBox::Information, QMessageBox::NoButton, DialogOwner());
    }
    TakeChanged(*own, object, contex, 189, QStringLiteral("DWG设置被更新"));
}

// ---------------------------------------------------------------------------------------------
// Project file

bool CQuorelDelvanDoc::OnOpenDocument(const QString& path)
{
    if (!Document::OnOpenDocument(path))
        return false;
    const CResourceString openError(40632, QStringLiteral("文件打开错误"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowFileError(openError.Id(), openError.Text(), path, file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    // readAll can return part of a file when reading breaks off, so the error state is checked
    // before the bytes are used.
    if (file.error() != QFileDevice::NoError) {
        ShowFileError(openError.Id(), openError.Text(), path, file.errorString());
        return false;
    }
    // Refuses other files before anything in the project has been touched; there is no system
    // error to show, so the reason is empty.
    if (!ProjectFileReader::HasHeader(bytes)) {
        ShowFileError(openError.Id(), openError.Text(), path, QString());
        return false;
    }

    const std::unique_ptr<CDelvanContex> contex = NewContext();
    const CResourceString phase(202, QStringLiteral("正在读入文件%s"));
    const QString fileName = QFileInfo(path).fileName();
    // Drawings that moved with the project are found beside it again.
    m_cProject.m_strFileFolder = QFileInfo(path).absolutePath();
    ProjectFileReader reader(bytes, *contex);
    // The handler runs while Read is at work. It holds references to the local context and the
    // path, which both outlive the reader.
    reader.SetIndustryHandler(
        [this, &contex, &path](const QString& name) { TakeIndustryName(name, contex->GetReport(), path); });
    const ProjectFileReader::Result result = reader.Read(QString(phase.Text()).replace(QStringLiteral("%s"), fileName), path);
    // The folder serves the search during reading and is not kept in the project.
    m_cProject.m_strFileFolder.clear();
    // Without a single object there is nothing to recover, and the open fails. With at least one,
    // a damaged file still opens and is marked as recovered below.
    if (result.objectsRead == 0) {
        ShowFileError(openError.Id(), openError.Text(), path, QString());
        return false;
    }
    // Reached when the file brought no set name; the user's current set is used then.
    if (m_cProject.m_strIndustryName.isEmpty())
        m_cProject.m_strIndustryName = MainUserPreference::m_strCurrentIndustry;
    m_cProject.EnsureUsable(contex.get());
    contex->GetReport()->Flush();
    // The project's window was made before the file was read: its tree and the panes it fills
    // show what was read.
    if (ProductStructureViewInterface* view = GetProductStructureView())
        view->OnInitialUpdate();
    // Comes after EnsureUsable and the reading, because it needs both the tables and the BOM
    // definitions they refer to.
    AddUserBomViews();
    SetRecovered(result.Damaged());
    // The objects the project took while the file was read marked it; it holds what the file
    // holds.
    SetModifiedFlag(false);
    // Shown at the end, when the window already displays what could be read.
    if (result.Damaged()) {
        const CResourceString damaged(40871, QStringLiteral("项目文件已损坏，部分内容未能读入：%1"));
        ShowMessage(damaged.Text().arg(QDir::toNativeSeparators(path)), QMessageBox::Ok, QMessageBox::Warning,
                    QMessageBox::NoButton, DialogOwner());
    }
    return true;
}

void CQuorelDelvanDoc::TakeIndustryName(const QString& name, CReport* report, const QString& path)
{
    // The name comes from the file: only a plain folder name of the configuration folder is
    // taken, so a file can neither point outside that folder nor have folders made elsewhere.
    const QString folder = name.isEmpty() ? QString() : GetConfigSetFolder(name);
    if (folder.isEmpty()) {
        if (report) {
            const CResourceString refused(40873, QStringLiteral("配置名称“%1”无效，已忽略"));
            report->addRecord(ERRCODE_FILE_OPEN, refused.Text().arg(name), path);
        }
        // A refused name does not stop the reading: the project keeps a name it already has, or
        // else gets the user's current one.
        if (m_cProject.m_strIndustryName.isEmpty())
            m_cProject.m_strIndustryName = MainUserPreference::m_strCurrentIndustry;
        return;
    }
    // A set that exists under another spelling is that set, named as its folder is.
    const QString existing = FindConfigSet(name);
    const QString taken = existing.isEmpty() ? name : existing;
    // The name also becomes the user's current set, so opening a project changes the set that the
    // next new project starts from.
    m_cProject.m_strIndustryName = taken;
    MainUserPreference::m_strCurrentIndustry = taken;
    QDir().mkpath(folder);
}

void CQuorelDelvanDoc::AddUserBomViews()
{
    SheetViewInterface* sheet = GetSheetView();
    if (!sheet)
        return;
    // A table whose definition is not in the BOM configuration gets no view; its data stays in the
    // project.
    for (const auto& table : m_cProject.m_cBomTables)
        if (CBomDefine* definition = m_cProject.m_cBomConfig.GetBomDefineFromName(table->GetBomDefName()))
            sheet->AddUserBomView(table->GetName(), definition, table.get());
}

QString CQuorelDelvanDoc::AskSavePath(const QString& proposal) const
{
    const CResourceString caption(40877, QStringLiteral("另存为"));
    QString path = UserPrompts::Current().SaveFileName(DialogOwner(), caption.Text(), proposal,
                                                       QStringLiteral("BOM文件 (*.bom)"));
    // "plan" becomes "plan.bom", while "plan.v2" already has a suffix and stays. An empty path
    // means cancelled and must stay empty, so it is tested first.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".bom");
    return path;
}

QString CQuorelDelvanDoc::SaveProposal() const
{
    // A project without a file proposes its title, and one with a file the title in that file's
    // folder. A recovered project needs a name that is not taken yet, so the proposal does not
    // lead back to the damaged file.
    if (GetPathName().isEmpty())
        return GetTitle();
    const QFileInfo file(GetPathName());
    if (!m_bRecovered)
        return file.dir().filePath(GetTitle());
    QString name = file.completeBaseName();
    QString proposal;
    // Numbers the name onward until no file of that name exists in the folder.
    do {
        name = MakeNextNumberedName(name);
        proposal = file.dir().filePath(name + QStringLiteral(".bom"));
    } while (QFileInfo::exists(proposal));
    return proposal;
}

QString CQuorelDelvanDoc::DamagedCopyName(const QString& path)
{
    // For "p.bom" the names tried are "p.bom.damaged", "p.bom.2.damaged", "p.bom.3.damaged" and so
    // on. exists() follows links and is false for a broken one, so links are asked about
    // separately.
    QString copy = path + QStringLiteral(".damaged");
    for (int number = 2; QFileInfo::exists(copy) || QFileInfo(copy).isSymLink(); ++number)
        copy = QStringLiteral("%1.%2.damaged").arg(path).arg(number);
    return copy;
}

bool CQuorelDelvanDoc::KeepDamagedOriginal(const QString& path)
{
    const QString copy = DamagedCopyName(path);
    QFile original(path);
    // The file is copied, not renamed, so the original stays in place until the new project is
    // written. QFile::copy does not overwrite; if the name has been taken meanwhile, it fails and
    // the save is called off.
    if (!original.copy(copy)) {
        const CResourceString notKept(41300, QStringLiteral("损坏的原文件无法保留为“%1”：%2"));
        ShowFileError(40633, QStringLiteral("文件保存错误"), path,
                      notKept.Text().arg(QDir::toNativeSeparators(copy), original.errorString()));
        return false;
    }
    const CResourceString kept(41301, QStringLiteral("损坏的原文件已保留为“%1”"));
    if (MainWindowOutput* output = MainWindowOutput::Current())
        output->OutputMessage(-1, kept.Text().arg(QDir::toNativeSeparators(copy)));
    return true;
}

void CQuorelDelvanDoc::SetRecovered(bool recovered)
{
    // Titles are announced only on a real change, and after the flag is set, because the text sent
    // is asked for in the new state.
    if (recovered == m_bRecovered)
        return;
    m_bRecovered = recovered;
    emit titleChanged(DisplayTitle());
}

bool CQuorelDelvanDoc::SaveTo(const QString& path)
{
    // The damaged file a recovered project was read from is never replaced without a copy.
    const bool replacesDamaged = m_bRecovered && !GetPathName().isEmpty() && QFileInfo::exists(path)
                                 && DrawingFileKey(path) == DrawingFileKey(GetPathName());
    // If the write below fails after this, the project is still recovered, and the next attempt
    // keeps a further copy under the next free name.
    if (replacesDamaged && !KeepDamagedOriginal(path))
        return false;
    QString reason;
    if (!WriteProjectFile(path, &reason)) {
        ShowFileError(40633, QStringLiteral("文件保存错误"), path, reason);
        return false;
    }
    // State changes only after a successful write: until then the project stays modified,
    // recovered and tied to its former path.
    SetModifiedFlag(false);
    SetRecovered(false);
    SetPathName(path, true);
    return true;
}

bool CQuorelDelvanDoc::OnFileSave()
{
    // A recovered project is saved where the user says, even unmodified: what was read of it is
    // worth keeping.
    if (!IsModified() && !m_bRecovered)
        return true;
    // For a recovered project the path is blanked, which forces the question. Cancelling returns
    // false, and DoFileSave passes that on, so a caller can tell that nothing was saved.
    QString path = m_bRecovered ? QString() : GetPathName();
    if (path.isEmpty()) {
        path = AskSavePath(SaveProposal());
        if (path.isEmpty())
            return false;
    }
    return SaveTo(path);
}

bool CQuorelDelvanDoc::OnFileSaveAs()
{
    // Asks every time, modified or not. After success SaveTo makes the chosen file the document's
    // path, so later saves go there.
    const QString path = AskSavePath(SaveProposal());
    if (path.isEmpty())
        return false;
    return SaveTo(path);
}

// ---------------------------------------------------------------------------------------------
// Commands

bool CQuorelDelvanDoc::OnCommand(int id)
{
    switch (id) {
    case ID_ADD_DRAWINGS:
        // True means that the command belongs to this document, not that it succeeded; a cancelled
        // dialog or failed save also ends in true.
        OnAddDrawings();
        return true;
    case ID_FILE_SAVE:
        OnFileSave();
        return true;
    case ID_FILE_SAVE_AS:
        OnFileSaveAs();
        return true;
    default:
        return false;
    }
}

bool CQuorelDelvanDoc::UpdateCommandUI(int id, CommandState&)
{
    // Claims the same three commands as OnCommand and leaves their state as it came. A command
    // added to one has to be added to the other.
    return id == ID_ADD_DRAWINGS || id == ID_FILE_SAVE || id == ID_FILE_SAVE_AS;
}

// ---------------------------------------------------------------------------------------------
// Adding drawings

void CQuorelDelvanDoc::OnAddDrawings()
{
    // The filter alternates description and patterns, separated by bars, with two bars at the end.
    const CResourceString filter(195, QStringLiteral("图纸文件(*.dwg;*.dxf;)|*.dwg;*.dxf|所有文件 (*.*)|*.*||"));
    CAddFileDialog dialog(DialogOwner(), filter.Text());
    const QString start = MainUserPreference::m_strDefaultAddFilePath;
    if (!start.isEmpty())
        dialog.SetStartPath(start);
    if (UserPrompts::Current().RunDialog(dialog) != QDialog::Accepted)
        return;
    // The remembered path changes only after an accepted dialog with at least one file, so
    // cancelling keeps the old starting point.
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return;
    // One file: its full path; several: their folder.
    MainUserPreference::m_strDefaultAddFilePath =
        files.size() == 1 ? files.front() : QFileInfo(files.front()).absolutePath();

    // Declared after the dialog has finished, so the wait cursor does not cover the selection. It
    // needs a name: an unnamed object would be destroyed at once and the cursor restored before
    // the batch starts.
    const WaitCursor wait;
    AddDrawingBatch(files, true);
}
