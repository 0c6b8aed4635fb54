// Writing a plot file: an A3 sheet of 20,000 lines and 500 texts (Latin and Chinese), as the
// display paints a dense drawing. Reports the time per sheet and the file's size.
#include "office/output/HpglPaintDevice.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>

namespace {

// Painting text needs a QGuiApplication; the first call creates one and later calls find it. argc
// and argv are static because the application keeps referring to them for as long as it lives.
void EnsureGuiApplication()
{
    static int argc = 1;
    static char name[] = "office_bench_hpgl";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        // Must be set before the application is constructed, since that is when the platform
        // plugin is chosen; no display is needed then.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QGuiApplication application(argc, argv);
    }
}

void PaintDenseSheet(QPainter& painter)
{
    // The fixed seed paints the same sheet in every iteration, so that times and file sizes can be
    // compared.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> x(5, 415);
    std::uniform_real_distribution<double> y(5, 292);
    painter.scale(HpglPaintDevice::kUnitsPerMm, HpglPaintDevice::kUnitsPerMm);
    const QPen pens[] = {QPen(Qt::black, 0.35), QPen(Qt::red, 0.18), QPen(Qt::blue, 0.5), QPen(Qt::darkGreen, 0.25)};
    for (int i = 0; i < 20000; ++i) {
        painter.setPen(pens[i % 4]);
        painter.drawLine(QPointF(x(random), y(random)), QPointF(x(random), y(random)));
    }
    // Text is painted in plotter units, so the positions are multiplied by hand and the pixel size
    // is 3 mm in units.
    painter.resetTransform();
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(3 * HpglPaintDevice::kUnitsPerMm); // 3 mm
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (int i = 0; i < 500; ++i) {
        const QString text = i % 2 ? QStringLiteral("GB/T 1804-m  A%1").arg(i) : QStringLiteral("零件名称 %1").arg(i);
        painter.drawText(QPointF(x(random), y(random)) * HpglPaintDevice::kUnitsPerMm, text);
    }
}

void BM_PlotDenseA3Sheet(benchmark::State& state)
{
    EnsureGuiApplication();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("sheet.plt"));
    for (auto _ : state) {
        // Device and painter are built inside the timed loop, so opening the file and completing
        // it in end() count towards the time.
        HpglPaintDevice plot(path, QPageSize(QPageSize::A3), QPageLayout::Landscape);
        QPainter painter(&plot);
        PaintDenseSheet(painter);
        if (!painter.end())
            state.SkipWithError(plot.errorString().toUtf8().constData());
    }
    state.counters["file_bytes"] = static_cast<double>(QFileInfo(path).size());
    state.counters["sheets_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                             benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlotDenseA3Sheet)->Unit(benchmark::kMillisecond);

} // namespace
