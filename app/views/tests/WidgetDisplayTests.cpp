// The kit's display painting a drawing into a widget: a widget paints into its window's picture at
// its place there, and the drawing lands inside the widget exactly as it does in a picture of its
// own (no second offset by the widget's place).
#include "kit/db/Database.h"
#include "kit/db/Entities.h"
#include "kit/render/DisplayDevice.h"
#include "kit/render/DrawingContext.h"

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

namespace {

// A drawing of a square with its diagonals, 100 x 100 units, painted into the given device area.
class Drawing {
public:
    Drawing() : m_db(kit::Database::createDefault())
    {
        const double corners[][4] = {{0, 0, 100, 0}, {100, 0, 100, 100}, {100, 100, 0, 100},
                                     {0, 100, 0, 0},  {0, 0, 100, 100},  {0, 100, 100, 0}};
        for (const auto& c : corners) {
            auto line = std::make_unique<kit::Line>();
            line->start = {c[0], c[1], 0};
            line->end = {c[2], c[3], 0};
            m_db->appendEntity(*m_db->modelSpace(), std::move(line));
        }
    }

    // As the DWG module's viewports do: the area is the target rectangle in device coordinates.
    void Paint(QPainter& painter, const QRect& target)
    {
        kit::DrawingContext context(m_db);
        kit::DisplayDevice device;
        ASSERT_TRUE(device.setupLayoutViews(*m_db->layoutOfBlock(*m_db->modelSpace()), context));
        device.activeView()->setView({50, 50, 1}, {50, 50, 0}, {0, 1, 0}, 110, 110);
        device.onSize(painter.deviceTransform().mapRect(QRectF(target)).toAlignedRect());
        device.update(painter);
    }

private:
    std::shared_ptr<kit::Database> m_db;
};

class PaintedWidget : public QWidget {
public:
    explicit PaintedWidget(QWidget* parent, std::function<void(QPainter&, const QRect&)> paint)
        : QWidget(parent), m_paint(std::move(paint))
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        m_paint(painter, rect());
    }

private:
    std::function<void(QPainter&, const QRect&)> m_paint;
};

TEST(WidgetDisplay, ADrawingInAWidgetLandsWhereItLandsInAPictureOfItsOwn)
{
    Drawing drawing;
    const QSize size(220, 220);
    QImage alone(size, QImage::Format_RGB32);
    alone.fill(Qt::white);
    {
        QPainter painter(&alone);
        drawing.Paint(painter, QRect(QPoint(0, 0), size));
    }

    QWidget window;
    window.resize(500, 400);
    PaintedWidget widget(&window, [&drawing](QPainter& painter, const QRect& target) { drawing.Paint(painter, target); });
    widget.setGeometry(QRect(QPoint(170, 90), size));
    window.show();
    QApplication::processEvents();
    const QImage grabbed = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage shown = grabbed.copy(QRect(QPoint(170, 90), size));
    int differing = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            differing += shown.pixel(x, y) != alone.pixel(x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0);
    // Nothing of the drawing outside the widget.
    int outside = 0;
    for (int y = 0; y < grabbed.height(); ++y)
        for (int x = 0; x < grabbed.width(); ++x)
            if (!QRect(QPoint(170, 90), size).contains(x, y))
                outside += (grabbed.pixel(x, y) & 0xFFFFFF) == 0 ? 1 : 0;
    EXPECT_EQ(outside, 0);
}

} // namespace
