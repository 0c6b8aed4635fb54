// The display's speed: making the display list of a drawing, and repainting a drawing whose list
// is cached into a 1920 x 1080 picture, fitted to the drawing.
#include "kit/render/DisplayDevice.h"
#include "kit/render/DrawingContext.h"
#include "kit/render/LayoutPicture.h"
#include "platform/testing/SharedDataLocator.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "kit_bench_render";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QGuiApplication app(argc, argv);
    }
}

std::shared_ptr<kit::Database> Read(const char* file)
{
    kit::Error error;
    return kit::LayoutPicture::readDrawing(platform::testing::LocateSharedDataDir() + QStringLiteral("/drawings/") + QLatin1String(file), &error);
}

void BuildDisplayList(benchmark::State& state, const char* file)
{
    EnsureApplication();
    const std::shared_ptr<kit::Database> db = Read(file);
    if (!db) {
        state.SkipWithError("sample drawing not found");
        return;
    }
    kit::DrawingContext context(db);
    std::size_t items = 0;
    for (auto _ : state) {
        context.invalidate();
        items = context.displayList(*db->modelSpace())->items.size();
    }
    state.counters["items"] = static_cast<double>(items);
}

void RepaintCached(benchmark::State& state, const char* file)
{
    EnsureApplication();
    const std::shared_ptr<kit::Database> db = Read(file);
    if (!db) {
        state.SkipWithError("sample drawing not found");
        return;
    }
    kit::DrawingContext context(db);
    kit::DisplayDevice device;
    const kit::Layout* layout = db->layoutOfBlock(*db->modelSpace());
    device.setupLayoutViews(*layout, context);
    const QRectF box = context.displayList(*db->modelSpace())->extents().rect();
    const kit::Point3 target{box.center().x(), box.center().y(), 0};
    device.activeView()->setView({target.x, target.y, 1}, target, {0, 1, 0}, box.width() * 1.04, box.height() * 1.04);
    QImage image(1920, 1080, QImage::Format_RGB32);
    device.onSize(image.rect());
    for (auto _ : state) {
        QPainter painter(&image);
        device.update(painter);
    }
    state.counters["builds"] = context.displayListBuilds();
}

BENCHMARK_CAPTURE(BuildDisplayList, example_2000_dwg, "example_2000.dwg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RepaintCached, example_2000_dwg, "example_2000.dwg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildDisplayList, gb_assembly_a3, "gb/assembly_a3_r2000_gbk.dxf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RepaintCached, gb_assembly_a3, "gb/assembly_a3_r2000_gbk.dxf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RepaintCached, gb_three_sheets, "gb/three_sheets_r2000_gbk.dxf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildDisplayList, gearbox_assembly_2018_dwg, "real/gearbox_assembly_2018.dwg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RepaintCached, gearbox_assembly_2018_dwg, "real/gearbox_assembly_2018.dwg")->Unit(benchmark::kMillisecond);

} // namespace
