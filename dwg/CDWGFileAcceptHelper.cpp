/*
 * Turns one drawing file into a document with a viewport for each sheet found in it. AcceptFile
 * drives the work: ReadDocument parses the file and attaches the database to a new document, then
 * the sheets come either from frame recognition or from NewPageSetupViewPorts, depending on
 * CharacterizeMode. Page setups build on the layouts: NewLayoutViewPorts runs first and hands over
 * the model layout and the page-setup names already covered. Errors travel back as kit::Error, and
 * AcceptFile alone reports them and drops the half-built document. The only state kept between
 * files is m_cServices, which knows the context just during a read.
 */
#include "dwg/CDWGFileAcceptHelper.h"

#include "core/model/CReport.h"
#include "core/model/CResourceString.h"
#include "core/model/ProgressPhase.h"
#include "dwg/CDWGDrawingDoc.h"
#include "dwg/CDWGViewPort.h"
#include "dwg/CDwgSettingConfig.h"
#include "dwg/DWGFileModule.h"
#include "dwg/FrameViewPorts.h"
#include "dwg/KitErrorText.h"
#include "geometry/GeoDefs.h"
#include "host/CDelvanContex.h"
#include "kit/db/Database.h"
#include "kit/db/Entities.h"
#include "kit/db/EntityIterator.h"

#include <QFileInfo>
#include <QStringList>
#include <cmath>
#include <exception>
#include <new>

namespace {

constexpr int kLoadFailedStringId = 132;
constexpr int kFrameMode = 1;
// Bits of SpaceToPrint: 1 selects model space only, 2 paper space only, 3 both.
constexpr int kSpaceModel = 1;
constexpr int kSpacePaper = 2;
constexpr double kMinPaperSide = 1e-11;
constexpr double kMinFrameSide = 1e-10;

bool IsModelName(const QString& name)
{
    return name.compare(QLatin1String("Model"), Qt::CaseInsensitive) == 0;
}

bool IsSelected(const CDwgSettingConfig& settings, bool model)
{
    return model ? (settings.SpaceToPrint & kSpaceModel) != 0 : (settings.SpaceToPrint & kSpacePaper) != 0;
}

bool HasPaper(const kit::PlotSettings& settings)
{
    return std::fabs(settings.paperWidth) > kMinPaperSide && std::fabs(settings.paperHeight) > kMinPaperSide;
}

// Asking has a side effect: a signalled cancellation also sets the context's status, so callers
// just return. Without a context the work counts as not cancelled.
bool IsCancelled(CDelvanContex* contex)
{
    if (!contex || !contex->IsSignaledCancel())
        return false;
    contex->SetStatus(DELV_CANCELLED);
    return true;
}

// Does nothing when there is no context or the context has no report; the caller still returns
// null.
void ReportLoadFailure(CDelvanContex* contex, const kit::Error& error, const QString& path)
{
    CReport* report = contex ? contex->GetReport() : nullptr;
    if (!report)
        return;
    const CResourceString failed(kLoadFailedStringId, QStringLiteral("文件加载失败"));
    report->addRecord(error.number(), KitErrorText(error, path), path, failed.Text());
}

// The services report to the context only while the file is read, whichever way the read ends.
class ServicesContexScope {
public:
    ServicesContexScope(DwgModuleServices& services, CDelvanContex* contex) : m_services(services)
    {
        m_services.SetContex(contex);
    }
    // The services outlive the read as a member of the reader, so the pointer is cleared here and
    // no later call can reach a context that has gone.
    ~ServicesContexScope() { m_services.SetContex(nullptr); }
    ServicesContexScope(const ServicesContexScope&) = delete;
    ServicesContexScope& operator=(const ServicesContexScope&) = delete;

private:
    DwgModuleServices& m_services;
};

// Whether a layout's block holds what earns it a viewport: any entity in model space; in paper
// space anything besides block references and the sheet's own first viewport.
bool LayoutHasContent(const kit::BlockRecord& block, bool model)
{
    // Only viewports are counted. With a single viewport and two block references a paper layout
    // is still empty; a second viewport or one line of drawing makes it a sheet.
    int viewports = 0;
    for (kit::EntityIterator it(block); !it.done(); it.step()) {
        const kit::Entity* entity = it.entity();
        if (model)
            return true;
        if (dynamic_cast<const kit::BlockReference*>(entity))
            continue;
        // The type test must stay on the left: the counter may only move for viewports.
        if (dynamic_cast<const kit::Viewport*>(entity) && ++viewports == 1)
            continue;
        return true;
    }
    return false;
}

} // namespace

CDWGFileAcceptHelper::CDWGFileAcceptHelper()
{
    m_cServices.m_bDisableOutput = true;
}

CDWGFileAcceptHelper::~CDWGFileAcceptHelper() = default;

std::unique_ptr<CDrawingDoc> CDWGFileAcceptHelper::AcceptFile(const QString& path, CDelvanContex* contex)
{
    const CDwgSettingConfig& settings = CDwgSettingConfig::Effective(contex);
    kit::Error error;
    std::unique_ptr<CDWGDrawingDoc> document;
    // Two steps, reading and finding the sheets, so that a progress display moves on between them.
    const std::wstring name = QFileInfo(path).fileName().toStdWString();
    ProgressPhase phase(contex ? contex->GetProgressMeter() : nullptr, name.c_str(), 2);
    try {
        // Asked before the costly read and again after it. Both exits leave the status cancelled
        // and add no report record.
        if (IsCancelled(contex))
            return nullptr;
        // Read outside the module lock: each reader parses into a database of its own, and the
        // services take the lock for what readers share (DwgModuleServices::readFile).
        document = ReadDocument(path, contex, error);
        phase.Step();
        // A failed read is reported here and not at the end, because the steps below dereference
        // the document.
        if (!document) {
            ReportLoadFailure(contex, error, path);
            return nullptr;
        }
        if (IsCancelled(contex))
            return nullptr;
        if (settings.CharacterizeMode == kFrameMode) {
            // A recognition that breaks off for any reason but a cancellation fails the file like
            // any other error, rather than passing on the sheets it found before.
            const int status = NewFrameViewPorts(*document, contex);
            // GEO_CANCELLED is left out of the failures: error stays ok, so the document is
            // returned with whatever viewports it has by then, and no record is written.
            if (status != 0 && status != GEO_CANCELLED)
                error = kit::Error::make(kit::ErrorCode::Internal,
                                         QStringLiteral("frame recognition failed (%1)").arg(status));
        } else {
            error = NewPageSetupViewPorts(*document, settings);
        }
    } catch (const std::bad_alloc&) {
        // std::bad_alloc derives from std::exception, so its handler has to come first to be
        // reached. Neither handler returns: both set error and let the common exit below report
        // it.
        error = kit::Error::make(kit::ErrorCode::Internal, QStringLiteral("out of memory"));
    } catch (const std::exception& e) {
        error = kit::Error::make(kit::ErrorCode::Internal, QString::fromLocal8Bit(e.what()));
    }
    // Returning null destroys the document with its database and any viewports added before the
    // error, so a caller gets a whole result or none.
    if (!error.isOk()) {
        ReportLoadFailure(contex, error, path);
        return nullptr;
    }
    return document;
}

// Null always comes with an error set, which AcceptFile relies on for its record. The scope lasts
// to the end of the method, so loading the references and attaching the database also run with the
// context set.
std::unique_ptr<CDWGDrawingDoc> CDWGFileAcceptHelper::ReadDocument(const QString& path, CDelvanContex* contex,
                                                                  kit::Error& error)
{
    ServicesContexScope scope(m_cServices, contex);
    std::unique_ptr<kit::Database> database = m_cServices.readFile(path, &error);
    if (!database) {
        // A reader that gives no database but no error either would otherwise be reported as a
        // success code.
        if (error.isOk())
            error = kit::Error::make(kit::ErrorCode::CannotReadFile, path);
        return nullptr;
    }
    database->header.lineweightDisplay = false;
    // Done while this method still owns the database; the move into SetDatabase below leaves the
    // local pointer empty.
    m_cServices.LoadReferences(*database, path);
    auto document = std::make_unique<CDWGDrawingDoc>();
    // SetDatabase attaches the database even when it gives an error. Here such a document is
    // dropped all the same, so a damaged layout dictionary fails the file.
    error = document->SetDatabase(std::shared_ptr<kit::Database>(std::move(database)));
    if (!error.isOk())
        return nullptr;
    document->SetFileName(path);
    return document;
}

// With UsingCurPageSetting each layout stands for itself with its current settings. Otherwise the
// model-space page setups add further viewports on the same model layout.
kit::Error CDWGFileAcceptHelper::NewPageSetupViewPorts(CDWGDrawingDoc& document, const CDwgSettingConfig& settings)
{
    if (settings.UsingCurPageSetting)
        return NewLayoutViewPorts(document, settings, false, nullptr, nullptr);

    std::shared_ptr<kit::Layout> modelLayout;
    QStringList used;
    kit::Error error = NewLayoutViewPorts(document, settings, true, &modelLayout, &used);
    // The named page setups taken below are of model type only, so they are skipped when just
    // paper space is selected.
    if (!error.isOk() || !(settings.SpaceToPrint & kSpaceModel))
        return error;
    const kit::Dictionary* pageSetups = document.GetDatabase()->plotSettingsDictionary();
    if (!pageSetups)
        return {};
    for (const kit::Dictionary::Entry& entry : pageSetups->entries()) {
        std::shared_ptr<kit::PlotSettings> setup = document.ObjectRef<kit::PlotSettings>(entry.object);
        // A setup named by a layout that already got a viewport would give the same sheet twice.
        // If Model uses "A1" and the dictionary holds "a1" and "A3", only "A3" adds a viewport.
        // Entries that are no plot settings are passed over, unlike layout entries, which fail the
        // file.
        if (!setup || !HasPaper(*setup) || !setup->isModelType() || used.contains(entry.name, Qt::CaseInsensitive))
            continue;
        if (std::unique_ptr<CDWGViewPort> viewport = NewDWGViewPortFromPlotSetting(modelLayout, setup)) {
            viewport->SetDrawingDoc(&document);
            document.AddViewPort(std::move(viewport), 0);
        }
    }
    return {};
}

// Both out-pointers may be null, as in the current-settings case. An error stops at the bad entry
// and leaves the viewports added so far in the document; the caller discards it.
kit::Error CDWGFileAcceptHelper::NewLayoutViewPorts(CDWGDrawingDoc& document, const CDwgSettingConfig& settings,
                                                    bool byLayoutName, std::shared_ptr<kit::Layout>* modelLayout,
                                                    QStringList* usedPageSetups)
{
    const kit::Dictionary* layouts = document.GetDatabase()->layoutDictionary();
    if (!layouts)
        return {};
    for (const kit::Dictionary::Entry& entry : layouts->entries()) {
        std::shared_ptr<kit::Layout> layout = document.ObjectRef<kit::Layout>(entry.object);
        if (!layout)
            return kit::Error::make(kit::ErrorCode::UnexpectedStructure,
                                    QStringLiteral("layout entry %1 is no layout").arg(entry.name));
        const bool model = IsModelName(byLayoutName ? layout->layoutName : entry.name);
        // Stored before the content check, since page setups need the model layout even when it
        // earns no viewport of its own.
        if (model && modelLayout)
            *modelLayout = layout;
        if (!IsSelected(settings, model))
            continue;
        std::unique_ptr<CDWGViewPort> viewport = NewDWGViewPortFromLayout(document, layout);
        if (!viewport)
            continue;
        if (!model)
            viewport->SetHaveOle(1);
        // Has to come before the move below, which empties the local pointer. The document lives
        // on the heap, so its address holds when AcceptFile passes on ownership.
        viewport->SetDrawingDoc(&document);
        document.AddViewPort(std::move(viewport), 0);
        // Reached only for layouts that got a viewport; the page setup of a skipped layout stays
        // available to NewPageSetupViewPorts.
        if (usedPageSetups)
            usedPageSetups->append(layout->pageSetupName);
    }
    return {};
}

// Null means the layout is no sheet and is not an error: it has no block, nothing worth showing,
// or a frame without area.
std::unique_ptr<CDWGViewPort> CDWGFileAcceptHelper::NewDWGViewPortFromLayout(CDWGDrawingDoc& document,
                                                                            const std::shared_ptr<kit::Layout>& layout)
{
    const kit::BlockRecord* block = document.GetDatabase()->objectAs<kit::BlockRecord>(layout->blockRecord);
    if (!block || !LayoutHasContent(*block, IsModelName(layout->layoutName)))
        return nullptr;
    auto viewport = std::make_unique<CDWGViewPort>();
    viewport->SetLayout(layout);
    viewport->SetPSet(layout);
    viewport->SetUsingAcadPlotSetting(1);
    const ZPPoint& lowerLeft = viewport->GetLowerLeft();
    const ZPPoint& upperRight = viewport->GetUpperRight();
    // The differences keep their sign, so swapped corners are refused like a frame of no width or
    // height.
    if (upperRight.x - lowerLeft.x < kMinFrameSide || upperRight.y - lowerLeft.y < kMinFrameSide)
        return nullptr;
    return viewport;
}

std::unique_ptr<CDWGViewPort> CDWGFileAcceptHelper::NewDWGViewPortFromPlotSetting(
    const std::shared_ptr<kit::Layout>& layout, const std::shared_ptr<kit::PlotSettings>& settings)
{
    auto viewport = std::make_unique<CDWGViewPort>();
    viewport->SetLayout(layout);
    viewport->SetPSet(settings);
    viewport->SetUsingAcadPlotSetting(1);
    // A page setup without a paper size gives null, which the caller skips.
    return HasPaper(*settings) ? std::move(viewport) : nullptr;
}
