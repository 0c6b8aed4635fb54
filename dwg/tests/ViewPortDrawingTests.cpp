#include "core/config/MainUserPreference.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/CViewContex.h"
#include "dwg/CDWGDrawingDoc.h"
#include "dwg/CDWGViewPort.h"
#include "dwg/DWGFileModule.h"
#include "dwg/DWGUserPreference.h"
#include "dwg/tests/DwgTestDrawing.h"
#include "kit/db/Entities.h"
#include "kit/db/ViewRecord.h"
#include "kit/db/ViewportRecord.h"
#include "kit/render/DisplayModule.h"
#include "kit/render/PlotStyleTable.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace {

struct SetViewCall {
    kit::Point3 position, target, up;
    double width = 0, height = 0;
};

// Devices whose views record every placement and which count what is done to them.
struct Log {
    std::vector<SetViewCall> calls;
    int devicesMade = 0;
    int updates = 0;
    bool throwOnUpdate = false;
    std::function<void()> duringUpdate;
};

class RecordingView : public kit::DisplayView {
public:
    explicit RecordingView(Log& log) : m_log(log) {}
    void setView(const kit::Point3& position, const kit::Point3& target, const kit::Point3& up, double width,
                 double height, Projection projection) override
    {
        m_log.calls.push_back({position, target, up, width, height});
        kit::DisplayView::setView(position, target, up, width, height, projection);
    }

private:
    Log& m_log;
};

class RecordingDevice : public kit::DisplayDevice {
public:
    explicit RecordingDevice(Log& log) : m_log(log) {}
    void update(QPainter& painter) override
    {
        ++m_log.updates;
        if (m_log.duringUpdate)
            m_log.duringUpdate();
        if (m_log.throwOnUpdate)
            throw std::runtime_error("damaged drawing");
        kit::DisplayDevice::update(painter);
    }

protected:
    std::unique_ptr<kit::DisplayView> createView() override { return std::make_unique<RecordingView>(m_log); }

private:
    Log& m_log;
};

class RecordingModule : public kit::DisplayModule {
public:
    explicit RecordingModule(Log& log) : m_log(log) {}
    std::unique_ptr<kit::DisplayDevice> createDevice() override
    {
        ++m_log.devicesMade;
        return std::make_unique<RecordingDevice>(m_log);
    }

private:
    Log& m_log;
};

class TaskContex : public CViewContex {
public:
    explicit TaskContex(int taskType, bool cancel = false) : m_cancel(cancel) { SetTaskType(taskType); }
    int IsSignaledCancel() override { return m_cancel ? 1 : 0; }

private:
    bool m_cancel;
};

void ExpectPoint(const kit::Point3& p, double x, double y, const char* what)
{
    EXPECT_NEAR(p.x, x, 1e-9) << what;
    EXPECT_NEAR(p.y, y, 1e-9) << what;
}

class ViewPortDrawingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(DWGFileDelvanInitialize(), 1);
        m_savedModule = g_pGsModule;
        g_pGsModule = std::make_shared<RecordingModule>(log);
        m_savedUnits = MainUserPreference::m_cPrintSettingConfig.UnitsSystem;
        MainUserPreference::m_cPrintSettingConfig.UnitsSystem = 1;

        std::shared_ptr<kit::Database> db(dwgtest::TwoSheetDrawing());
        auto line = std::make_unique<kit::Line>();
        line->start = {0, 0, 0};
        line->end = {840, 594, 0};
        db->appendEntity(*db->modelSpace(), std::move(line));
        model = std::shared_ptr<kit::Layout>(db, db->layoutOfBlock(*db->modelSpace()));
        for (kit::Layout* layout : db->layouts())
            if (layout->layoutName == QLatin1String("Layout1"))
                sheet = std::shared_ptr<kit::Layout>(db, layout);
        ASSERT_TRUE(model && sheet);
        // The sheet of Layout1: A3 landscape, plotted 1:1 as a layout, with its overall viewport.
        sheet->paperWidth = 420;
        sheet->paperHeight = 297;
        sheet->marginLeft = 10;
        sheet->marginBottom = 5;
        sheet->marginRight = 10;
        sheet->marginTop = 5;
        sheet->plotType = kit::PlotSettings::kLayout;
        sheet->plotFlags |= kit::PlotSettings::kUseStandardScale;
        sheet->standardScale = 1.0;
        auto overall = std::make_unique<kit::Viewport>();
        overall->id = 1;
        overall->center = {200, 143.5, 0};
        overall->width = 400;
        overall->height = 287;
        overall->viewCenter = {200, 143.5, 0};
        overall->viewHeight = 287;
        db->appendEntity(*db->blockOfLayout(*sheet), std::move(overall));
        ASSERT_TRUE(doc.SetDatabase(db).isOk());
    }

    void TearDown() override
    {
        g_pGsModule = m_savedModule;
        MainUserPreference::m_cPrintSettingConfig.UnitsSystem = m_savedUnits;
        kit::PlotStyleTable::setReader({});
    }

    // A frame viewport of model space: the frame 840 x 594 at 1:2.
    std::unique_ptr<CDWGViewPort> FrameViewPort()
    {
        auto vp = std::make_unique<CDWGViewPort>();
        vp->SetDrawingDoc(&doc);
        vp->SetLayout(model);
        vp->SetPSet(model);
        vp->SetLowerLeft(ZPPoint(0, 0));
        vp->SetUpperRight(ZPPoint(840, 594));
        vp->SetProportion(CDrawingProportion(QStringLiteral("1:2"), 1.0, 2.0));
        return vp;
    }

    std::unique_ptr<CDWGViewPort> SheetViewPort()
    {
        auto vp = std::make_unique<CDWGViewPort>();
        vp->SetDrawingDoc(&doc);
        vp->SetLayout(sheet);
        vp->SetPSet(sheet);
        vp->SetUsingAcadPlotSetting(1);
        return vp;
    }

    static int Draw(CDWGViewPort& vp, QPainter& painter, const QRect& target, double angle = 0, double left = 0,
                    double top = 0, double right = 0, double bottom = 0, CViewContex* contex = nullptr,
                    double unitsPerMillimetre = 1.0, int colour = 1)
    {
        return vp.OnDraw(&painter, target, target, angle, unitsPerMillimetre, 1.0, colour, left, top, right, bottom,
                         contex);
    }

    static QImage PrintPage(const QSize& size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        CDrawingWindow::MarkAsPrintPage(image);
        return image;
    }

    Log log;
    CDWGDrawingDoc doc;
    std::shared_ptr<kit::Layout> model;
    std::shared_ptr<kit::Layout> sheet;

private:
    std::shared_ptr<kit::DisplayModule> m_savedModule;
    int m_savedUnits = 1;
};

TEST_F(ViewPortDrawingTest, FramePlacementTakesTheMarginsOffTheFrameAndTurnsByTheAngle)
{
    // Window margins left 25, top 5, right 5, bottom 5 mm on a 1:2 frame of 840 x 594.
    struct Case {
        int units;
        double angle;
        double tx, ty;     // target
        double ux, uy;     // up
        double fw, fh;     // field before widening, in the order the view gets it
    };
    const double in = 2.0 / 25.4;   // one millimetre of paper in drawing units of an inch drawing at 1:2
    const Case cases[] = {
        {1, 0, 440, 297, 0, 1, 780, 574},
        {1, 90, 440, 297, -1, 0, 574, 780},
        {1, 180, 440, 297, 0, -1, 780, 574},
        {1, 270, 440, 297, 1, 0, 574, 780},
        {0, 0, (25 * in + 840 - 5 * in) / 2, 297, 0, 1, 840 - 30 * in, 594 - 10 * in},
    };
    for (const Case& c : cases) {
        MainUserPreference::m_cPrintSettingConfig.UnitsSystem = static_cast<std::uint16_t>(c.units);
        auto vp = FrameViewPort();
        QImage image(400, 300, QImage::Format_RGB32);
        QPainter painter(&image);
        const QRect target(10, 20, 300, 200);   // wider than high: the widening factor is (h + 2) / h
        log.calls.clear();
        ASSERT_EQ(Draw(*vp, painter, target, c.angle, 25, 5, 5, 5), 1) << c.angle;
        ASSERT_EQ(log.calls.size(), 1u);
        const SetViewCall& call = log.calls.front();
        const double r = (200.0 + 2.0) / 200.0;
        ExpectPoint(call.target, c.tx, c.ty, "target");
        ExpectPoint(call.position, c.tx, c.ty, "position");
        EXPECT_NEAR(call.position.z, 1.0, 1e-12);
        ExpectPoint(call.up, c.ux, c.uy, "up");
        EXPECT_NEAR(call.width, c.fw * r, 1e-9) << c.angle << " units " << c.units;
        EXPECT_NEAR(call.height, c.fh * r, 1e-9) << c.angle << " units " << c.units;
        // One pixel more at the top and bottom, two (the proportional share) at either side.
        EXPECT_EQ(doc.FindLayoutDevice(model.get())->screenDevice->area(), target.adjusted(-2, -1, 2, 1));
    }
}

TEST_F(ViewPortDrawingTest, ScreenDevicesAreSharedByTheViewportsOfOnePlotSettingsAndMadeAgainAfterARelease)
{
    auto first = FrameViewPort();
    auto second = FrameViewPort();
    QImage image(400, 300, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Draw(*first, painter, QRect(0, 0, 300, 200)), 1);
        EXPECT_EQ(Draw(*second, painter, QRect(0, 0, 300, 200)), 1);
    }
    EXPECT_EQ(log.devicesMade, 1);
    EXPECT_EQ(log.updates, 6);
    // Repaints reuse the display list made on the first one.
    EXPECT_EQ(doc.GetScreenContext()->displayListBuilds(), 1);

    second->ReleaseDispCach();
    EXPECT_FALSE(doc.FindLayoutDevice(model.get())->screenDevice);
    EXPECT_EQ(Draw(*first, painter, QRect(0, 0, 300, 200)), 1);
    EXPECT_EQ(log.devicesMade, 2);

    // Another layout has devices of its own.
    auto other = SheetViewPort();
    EXPECT_EQ(Draw(*other, painter, QRect(0, 0, 300, 200)), 1);
    EXPECT_EQ(log.devicesMade, 3);
}

TEST_F(ViewPortDrawingTest, PrintingAndPreviewUseDevicesOfTheirOwnAndEndPlotGeneration)
{
    auto vp = FrameViewPort();
    QImage preview = PrintPage(QSize(400, 300));
    {
        QPainter painter(&preview);
        EXPECT_EQ(Draw(*vp, painter, QRect(0, 0, 300, 200), 0, 0, 0, 0, 0, nullptr, 2.0), 1);
    }
    LayoutDevice* entry = doc.FindLayoutDevice(model.get());
    EXPECT_TRUE(entry->previewDevice);
    EXPECT_FALSE(entry->printerDevice);
    EXPECT_FALSE(entry->screenDevice);
    EXPECT_FALSE(entry->previewDevice->clearScreen());
    EXPECT_DOUBLE_EQ(entry->previewDevice->activeView()->lineweightToDcScale(), 0.02);
    EXPECT_FALSE(doc.GetPrintContext()->plotGeneration);

    QTemporaryDir dir;
    QPdfWriter pdf(dir.filePath(QStringLiteral("sheet.pdf")));
    pdf.setResolution(600);
    {
        QPainter painter(&pdf);
        EXPECT_EQ(Draw(*vp, painter, QRect(0, 0, 3000, 2000), 0, 0, 0, 0, 0, nullptr, 600 / 25.4, 0), 1);
    }
    EXPECT_TRUE(entry->printerDevice);
    EXPECT_EQ(entry->printerDevice->colorMode(), kit::DisplayDevice::kGrey);
    EXPECT_EQ(log.devicesMade, 2);
    EXPECT_FALSE(doc.GetPrintContext()->plotGeneration);
}

TEST_F(ViewPortDrawingTest, NothingIsDrawnWithoutDrawingModuleTargetOrScale)
{
    QImage image(400, 300, QImage::Format_RGB32);
    QPainter painter(&image);

    CDWGViewPort orphan;
    EXPECT_EQ(Draw(orphan, painter, QRect(0, 0, 300, 200)), -1);

    auto vp = FrameViewPort();
    EXPECT_EQ(Draw(*vp, painter, QRect(10, 10, 0, 200)), 0);
    vp->SetScaleDenominator(0.0);
    EXPECT_EQ(Draw(*vp, painter, QRect(0, 0, 300, 200)), 0);
    EXPECT_TRUE(log.calls.empty());

    // Without a display module no device can be made (the one made above is released first).
    vp->ReleaseDispCach();
    g_pGsModule.reset();
    auto fresh = FrameViewPort();
    TaskContex contex(0);
    EXPECT_EQ(Draw(*fresh, painter, QRect(0, 0, 300, 200), 0, 0, 0, 0, 0, &contex), 0);
    EXPECT_EQ(contex.GetStatus(), -2);

    TaskContex cancelled(0, true);
    EXPECT_EQ(Draw(*fresh, painter, QRect(0, 0, 300, 200), 0, 0, 0, 0, 0, &cancelled), 0);
}

TEST_F(ViewPortDrawingTest, AnErrorWhileDrawingGivesNothingDrawnAndEndsPlotGeneration)
{
    auto vp = FrameViewPort();
    log.throwOnUpdate = true;
    QImage page = PrintPage(QSize(400, 300));
    QPainter painter(&page);
    EXPECT_EQ(Draw(*vp, painter, QRect(0, 0, 300, 200)), 0);
    EXPECT_EQ(log.updates, 1);
    EXPECT_FALSE(doc.GetPrintContext()->plotGeneration);
}

TEST_F(ViewPortDrawingTest, APaperLayoutWithoutOverallViewportIsNotPlaced)
{
    std::shared_ptr<kit::Layout> bare;
    for (kit::Layout* layout : doc.GetDatabase()->layouts())
        if (layout->layoutName == QLatin1String("Layout2"))
            bare = std::shared_ptr<kit::Layout>(doc.GetDatabase(), layout);
    ASSERT_TRUE(bare);
    CDWGViewPort vp;
    vp.SetDrawingDoc(&doc);
    vp.SetLayout(bare);
    vp.SetPSet(bare);
    vp.SetUsingAcadPlotSetting(1);
    QImage image(400, 300, QImage::Format_RGB32);
    QPainter painter(&image);
    EXPECT_EQ(Draw(vp, painter, QRect(0, 0, 300, 200)), 0);
    EXPECT_TRUE(log.calls.empty());
    EXPECT_EQ(log.updates, 0);
}

TEST_F(ViewPortDrawingTest, LayoutPlotTypeShowsThePrintableAreaInPaperUnits)
{
    auto vp = SheetViewPort();
    QImage image(500, 400, QImage::Format_RGB32);
    QPainter painter(&image);
    // The window of the sheet: 400 x 287 mm of printable paper at one pixel per millimetre.
    const QRect target(0, 0, 400, 287);
    ASSERT_EQ(Draw(*vp, painter, target), 1);
    const double r = (287.0 + 2.0) / 287.0;
    ExpectPoint(log.calls.back().target, 200, 143.5, "millimetres");
    EXPECT_NEAR(log.calls.back().width, 400 * r, 1e-9);
    EXPECT_NEAR(log.calls.back().height, 287 * r, 1e-9);

    sheet->paperUnits = kit::PlotSettings::kInches;
    sheet->plotOrigin = {25.4, 0, 0};
    ASSERT_EQ(Draw(*vp, painter, target), 1);
    ExpectPoint(log.calls.back().target, 200 / 25.4 - 1.0, 143.5 / 25.4, "inches");
    EXPECT_NEAR(log.calls.back().width, 400 / 25.4 * r, 1e-9);
    EXPECT_NEAR(log.calls.back().height, 287 / 25.4 * r, 1e-9);
}

TEST_F(ViewPortDrawingTest, ModelPlotSettingsPlaceTheViewAsTheirPlotTypeSays)
{
    kit::Database& db = *doc.GetDatabase();
    kit::ViewportRecord* active = db.viewports.find(QStringLiteral("*Active"));
    ASSERT_TRUE(active);
    active->target = {5, 5, 0};
    active->center = {100, 50, 0};     // from the target
    active->height = 300;
    active->aspectRatio = 1.5;
    auto view = std::make_unique<kit::ViewRecord>();
    view->name = QStringLiteral("Detail");
    view->target = {1000, 0, 0};
    view->center = {20, 10, 0};
    view->width = 80;
    view->height = 60;
    db.addRecord(db.views, std::move(view));
    db.header.limitsMin = {0, 0, 0};
    db.header.limitsMax = {420, 297, 0};
    model->plotViewName = QStringLiteral("Detail");
    model->windowMin = {10, 20, 0};
    model->windowMax = {110, 220, 0};

    struct Case {
        int plotType;
        double tx, ty, fw, fh;
    };
    const Case cases[] = {
        {kit::PlotSettings::kDisplay, 105, 55, 450, 300},
        {kit::PlotSettings::kExtents, 420, 297, 840, 594},    // the line from (0, 0) to (840, 594)
        {kit::PlotSettings::kLimits, 215, 153.5, 420, 297},   // from the saved view's own target
        {kit::PlotSettings::kView, 1020, 10, 80, 60},         // the named view's centre
        {kit::PlotSettings::kWindow, 65, 125, 100, 200},
    };
    QImage image(400, 400, QImage::Format_RGB32);
    QPainter painter(&image);
    const double r = 202.0 / 200.0;
    for (const Case& c : cases) {
        model->plotType = c.plotType;
        CDWGViewPort vp;
        vp.SetDrawingDoc(&doc);
        vp.SetLayout(model);
        vp.SetPSet(model);
        vp.SetUsingAcadPlotSetting(1);
        log.calls.clear();
        ASSERT_EQ(Draw(vp, painter, QRect(0, 0, 200, 200)), 1) << c.plotType;
        ASSERT_EQ(log.calls.size(), 1u);
        ExpectPoint(log.calls.front().target, c.tx, c.ty, "target");
        EXPECT_NEAR(log.calls.front().width, c.fw * r, 1e-9) << c.plotType;
        EXPECT_NEAR(log.calls.front().height, c.fh * r, 1e-9) << c.plotType;
    }
}

TEST_F(ViewPortDrawingTest, APaperLayoutFillsItsWindowOnScreenAndOnA600DpiPrinter)
{
    // The printable area of the sheet spans paper coordinates (0, 0) to (400, 287); its corners
    // must land on the window's corners whatever the device's resolution.
    auto check = [&](QPainter& painter, const QRect& target, double unitsPerMillimetre, const char* what) {
        log.calls.clear();
        ASSERT_EQ(Draw(*SheetViewPort(), painter, target, 0, 0, 0, 0, 0, nullptr, unitsPerMillimetre), 1) << what;
        kit::DisplayDevice* device = nullptr;
        LayoutDevice* entry = doc.FindLayoutDevice(sheet.get());
        for (auto* slot : {&entry->screenDevice, &entry->printerDevice})
            if (*slot)
                device = slot->get();
        ASSERT_TRUE(device);
        const QTransform toDevice = device->overallView()->worldToDevice(device->area());
        const QRectF drawn = toDevice.mapRect(QRectF(0, 0, 400, 287));
        const QRectF wanted = painter.deviceTransform().mapRect(QRectF(target));
        EXPECT_NEAR(drawn.left(), wanted.left(), 1.5) << what;
        EXPECT_NEAR(drawn.top(), wanted.top(), 1.5) << what;
        EXPECT_NEAR(drawn.right(), wanted.right(), 1.5) << what;
        EXPECT_NEAR(drawn.bottom(), wanted.bottom(), 1.5) << what;
        doc.ReleaseScreenDevices(nullptr);
        doc.ReleasePrinterDevices(nullptr);
    };
    QImage screen(900, 700, QImage::Format_RGB32);
    {
        QPainter painter(&screen);
        painter.scale(2, 2);   // a zoomed sheet view: two pixels to a logical unit
        check(painter, QRect(10, 10, 400, 287), 1.0, "screen");
    }
    QTemporaryDir dir;
    QPdfWriter printer(dir.filePath(QStringLiteral("sheet.pdf")));
    printer.setResolution(600);
    printer.setPageSize(QPageSize(QPageSize::A3));
    printer.setPageOrientation(QPageLayout::Landscape);
    {
        QPainter painter(&printer);
        const double d = 600 / 25.4;
        check(painter, QRect(0, 0, static_cast<int>(400 * d), static_cast<int>(287 * d)), d, "600 dpi");
    }
}

TEST_F(ViewPortDrawingTest, PrintingPreparesThePlotStylesOfTheLayoutBeingDrawn)
{
    QTemporaryDir program;
    ASSERT_TRUE(QDir(program.path()).mkpath(QStringLiteral("DWGFILETYPE/Print Styles")));
    for (const char* name : {"sheet.ctb", "model.ctb"}) {
        QFile file(program.filePath(QStringLiteral("DWGFILETYPE/Print Styles/") + QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("table");
    }
    const QString savedFolder = DwgModuleServices::ProgramFolder();
    DwgModuleServices::SetProgramFolder(program.path());
    QStringList read;
    kit::PlotStyleTable::setReader([&](QIODevice&, const QString& name) {
        read << QFileInfo(name).fileName();
        return std::unique_ptr<kit::PlotStyleTable>();
    });
    sheet->setPlotPlotStyles(true);
    sheet->styleSheet = QStringLiteral("sheet.ctb");
    model->setPlotPlotStyles(true);
    model->styleSheet = QStringLiteral("model.ctb");
    doc.GetDatabase()->header.tileMode = 1;   // model space is the active layout

    QImage page = PrintPage(QSize(500, 400));
    QPainter painter(&page);
    TaskContex other(2);
    EXPECT_EQ(Draw(*SheetViewPort(), painter, QRect(0, 0, 400, 287), 0, 0, 0, 0, 0, &other), 1);
    EXPECT_EQ(read, QStringList{QStringLiteral("sheet.ctb")});
    DwgModuleServices::SetProgramFolder(savedFolder);
}

TEST_F(ViewPortDrawingTest, PrintingForAnotherTaskClearsTheDocumentsPlotStyle)
{
    doc.ChangePlotStyle(QStringLiteral("Acad.ctb"));
    auto vp = FrameViewPort();
    QImage page = PrintPage(QSize(400, 300));
    QPainter painter(&page);
    TaskContex other(2);
    EXPECT_EQ(Draw(*vp, painter, QRect(0, 0, 300, 200), 0, 0, 0, 0, 0, &other), 1);
    EXPECT_TRUE(doc.GetPlotStyleName().isEmpty());
}

TEST_F(ViewPortDrawingTest, AReleaseWaitsForTheDrawingInProgress)
{
    auto vp = FrameViewPort();
    QImage image(400, 300, QImage::Format_RGB32);
    QPainter painter(&image);
    ASSERT_EQ(Draw(*vp, painter, QRect(0, 0, 300, 200)), 1);

    std::atomic<bool> drawing{false}, drawn{false}, releasedEarly{false};
    std::thread releaser;
    log.duringUpdate = [&] {
        drawing = true;
        releaser = std::thread([&] {
            vp->ReleaseDispCach();
            releasedEarly = !drawn.load();
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        drawn = true;
    };
    EXPECT_EQ(Draw(*vp, painter, QRect(0, 0, 300, 200)), 1);
    log.duringUpdate = nullptr;
    releaser.join();
    EXPECT_TRUE(drawing);
    EXPECT_FALSE(releasedEarly);
    EXPECT_FALSE(doc.FindLayoutDevice(model.get())->screenDevice);
}

} // namespace
