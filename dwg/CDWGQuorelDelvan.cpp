#include "dwg/CDWGQuorelDelvan.h"

#include "core/model/CReport.h"
#include "core/model/CSharedGlobals.h"
#include "dwg/CDWGDrawingDoc.h"
#include "dwg/CDWGViewPort.h"
#include "dwg/EntityWalk.h"
#include "dwg/SheetWalks.h"
#include "dwg/KitErrorText.h"
#include "geometry/CExtents.h"
#include "host/CDelvanContex.h"
#include "host/CHostAppProgressMeter.h"
#include "kit/db/Database.h"

namespace {

// Texts on the frame line itself belong to the frame.
constexpr double kWindowMargin = 0.0001;
constexpr int kSteps = 6;
constexpr int kLinesOnly = 1;

// The outer phase of an extraction on the context's meter; stopped however the extraction ends.
class DelvMeter {
public:
    explicit DelvMeter(CDelvanContex* contex) : m_pMeter(contex ? contex->GetProgressMeter() : nullptr)
    {
        if (!m_pMeter)
            return;
        m_pMeter->start(L"Delv Information...");
        m_pMeter->setLimit(kSteps);
    }
    ~DelvMeter()
    {
        if (m_pMeter)
            m_pMeter->stop();
    }
    DelvMeter(const DelvMeter&) = delete;
    DelvMeter& operator=(const DelvMeter&) = delete;

    // One step done; false when the work is now to stop because it was cancelled.
    bool Step(CDelvanContex* contex)
    {
        if (m_pMeter)
            m_pMeter->meterProgress();
        return !IsCancelled(contex);
    }

    static bool IsCancelled(CDelvanContex* contex)
    {
        if (!contex || !contex->IsSignaledCancel())
            return false;
        contex->SetStatus(DELV_CANCELLED);
        return true;
    }

private:
    CHostAppProgressMeter* m_pMeter;
};

// The drawing and layout the viewport shows: the layout must still be the document's own object
// under its handle, since a re-read drawing leaves older layouts behind.
struct ViewPortDrawing {
    kit::Database* database = nullptr;
    const kit::Layout* layout = nullptr;
    SheetWalks* sharedWalks = nullptr;   // when the document's sheets share their walks
    QString file;
};

void Report(CDelvanContex* contex, const QString& description, const QString& file, const QString& detail = QString())
{
    if (CReport* report = contex ? contex->GetReport() : nullptr)
        report->addRecord(WARNCODE_EXTRACTION_FAILED, description, file, detail);
}

// One walk of the sheet's layout for the sheet's filter: from the record of an earlier walk when
// the document's sheets share their walks, else walked.
kit::Error WalkForSheet(CQuorelFilter& filter, const ViewPortDrawing& drawing, int mode, CExtents& window,
                        CDelvanContex* contex)
{
    SheetWalks* shared = drawing.sharedWalks;
    if (!shared)
        return WalkLayoutEntities(nullptr, &filter, *drawing.database, *drawing.layout, mode, &window, contex);
    if (const WalkRecord* kept = shared->Find(*drawing.layout, mode)) {
        kept->RepeatReports(contex ? contex->GetReport() : nullptr);
        if (!ReplayLayoutWalk(*kept, filter, mode, &window, contex) && shared->FirstBudgetSpent())
            Report(contex, QStringLiteral("图框重叠过多，其余图纸的信息没有提取"), drawing.file);
        return {};
    }
    std::unique_ptr<WalkRecord> record = shared->NewRecord();
    const kit::Error error = RecordLayoutEntities(*record, *drawing.database, *drawing.layout, mode, contex);
    // A cancelled walk is incomplete: the caller stops anyway.
    if (!error.isOk() || (contex && contex->IsSignaledCancel()))
        return error;
    record->Finish();
    record->Replay(filter, mode, &window);
    if (!record->ChangedDrawing())
        shared->Keep(*drawing.layout, mode, std::move(record));
    return {};
}

ViewPortDrawing DrawingOf(CViewPort* viewPort)
{
    auto* dwgViewPort = dynamic_cast<CDWGViewPort*>(viewPort);
    if (!dwgViewPort)
        return {};
    auto* document = dynamic_cast<CDWGDrawingDoc*>(dwgViewPort->GetDrawingDoc());
    const std::shared_ptr<kit::Layout> layout = dwgViewPort->GetLayout();
    if (!document || !document->GetDatabase() || !layout)
        return {};
    kit::Database& database = *document->GetDatabase();
    if (database.objectByHandle(layout->handle) != layout.get())
        return {};
    return {&database, layout.get(), SheetWalks::Of(document), document->GetFileName()};
}

QString FileOf(CViewPort* viewPort)
{
    return viewPort && viewPort->GetDrawingDoc() ? viewPort->GetDrawingDoc()->GetFileName() : QString();
}

} // namespace

int CDWGQuorelDelvan::DelvViewPort(CViewPort* viewPort, int mode, CQuorelDelvanConfig* config,
                                   std::vector<std::unique_ptr<CQuorelTable>>& tables, CDelvanContex* contex)
{
    if (DelvMeter::IsCancelled(contex))
        return 0;
    const ViewPortDrawing drawing = DrawingOf(viewPort);
    if (!drawing.layout) {
        Report(contex, QStringLiteral("图纸中已找不到图框所在的布局，没有提取图纸信息"), FileOf(viewPort));
        return -1;
    }
    const ZPPoint& lowerLeft = viewPort->GetLowerLeft();
    const ZPPoint& upperRight = viewPort->GetUpperRight();
    CExtents window(lowerLeft.x, upperRight.x, lowerLeft.y, upperRight.y, 0.0, 0.0);
    window.Inflate(kWindowMargin);

    DelvMeter meter(contex);
    const double scale = viewPort->GetProportion().GetScale();
    m_cFilter.InitUsingConfig(viewPort->GetInnerLowerLeft(), viewPort->GetInnerUpperRight(), scale, config, mode,
                              contex);
    if (!meter.Step(contex))
        return 0;

    // A walk that fails leaves a record; the extraction then fails.
    auto walk = [&](int walkMode) {
        const kit::Error error = WalkForSheet(m_cFilter, drawing, walkMode, window, contex);
        if (!error.isOk())
            Report(contex, KitErrorText(error, FileOf(viewPort)), FileOf(viewPort), QString::number(error.number()));
        return error.isOk();
    };
    if (!walk(mode == kLinesOnly ? ACCEPT_TABLE_LINES : ACCEPT_TABLE_LINES | ACCEPT_TABLE_TEXTS))
        return -1;
    if (!meter.Step(contex))
        return 0;
    m_cFilter.AnalysisTableDefine();
    if (!meter.Step(contex))
        return 0;
    if (!walk(ACCEPT_FIELD_TEXTS))
        return -1;
    if (!meter.Step(contex))
        return 0;
    m_cFilter.SortOut(tables, 0);
    if (!meter.Step(contex))
        return 0;
    return ResolveSysProperty(viewPort, tables, contex);
}
