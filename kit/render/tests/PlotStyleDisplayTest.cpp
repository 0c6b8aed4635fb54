// Plotted output through plot-style tables: named styles by the layers that name them, line and
// fill patterns of colour styles; the screen and unplotted output stay as the drawing gives them.
#include "kit/db/Database.h"
#include "kit/db/Entities.h"
#include "kit/db/UnknownObject.h"
#include "kit/plotstyle/PlotStyleFile.h"
#include "kit/render/DisplayDevice.h"
#include "kit/render/DrawingContext.h"
#include "kit/testing/PlotStyleTestFile.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

using kit::Point3;

class PlotStyleDisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = std::shared_ptr<kit::Database>(kit::Database::createDefault());
        model = db->modelSpace();
    }

    kit::Entity* addLine(Point3 a, Point3 b, int color, const QString& layer = QStringLiteral("0"))
    {
        auto line = std::make_unique<kit::Line>();
        line->start = a;
        line->end = b;
        line->color.index = color;
        line->layer = layer;
        return db->appendEntity(*model, std::move(line));
    }

    // A layer whose plot style is the named style, through the drawing's style name dictionary.
    void addLayerWithStyle(const QString& layerName, const QString& styleName)
    {
        kit::Dictionary* names = nullptr;
        const kit::Handle found = db->namedObjects()->find(QStringLiteral("ACAD_PLOTSTYLENAME"));
        names = db->objectAs<kit::Dictionary>(found);
        if (!names) {
            names = static_cast<kit::Dictionary*>(db->addObject(std::make_unique<kit::Dictionary>()));
            db->namedObjects()->set(QStringLiteral("ACAD_PLOTSTYLENAME"), names->handle);
        }
        kit::Object* placeholder = db->addObject(std::make_unique<kit::UnknownObject>(QStringLiteral("ACDBPLACEHOLDER")));
        names->set(styleName, placeholder->handle);
        auto layer = std::make_unique<kit::LayerRecord>();
        layer->name = layerName;
        layer->plotStyle = placeholder->handle;
        db->addRecord(db->layers, std::move(layer));
    }

    // 100 x 100 drawing units into 200 x 200 pixels, lineweights at 20 pixels a millimetre.
    QImage paint(const QByteArray& table, bool plotting)
    {
        kit::DrawingContext context(db);
        context.plotGeneration = plotting;
        if (!table.isEmpty())
            context.setPlotStyleTable(kit::PlotStyleFile::fromBytes(table), QStringLiteral("test"));
        kit::DisplayDevice device;
        EXPECT_TRUE(device.setupLayoutViews(*db->layoutOfBlock(*model), context));
        device.activeView()->setView({50, 50, 1}, {50, 50, 0}, {0, 1, 0}, 100, 100);
        device.activeView()->setLineweightToDcScale(0.2);
        device.onSize(QRect(0, 0, 200, 200));
        QImage image(200, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        device.update(painter);
        return image;
    }

    // Pixels of a column (or row) that are not white, and the darkest of them.
    static int inkAcross(const QImage& image, int column, QRgb* darkest = nullptr)
    {
        int ink = 0;
        QRgb dark = 0xFFFFFFFF;
        for (int y = 0; y < image.height(); ++y) {
            const QRgb p = image.pixel(column, y);
            if ((p & 0xFFFFFF) != 0xFFFFFF) {
                ++ink;
                if (qGray(p) < qGray(dark))
                    dark = p;
            }
        }
        if (darkest)
            *darkest = dark;
        return ink;
    }
    static int inkAlongRow(const QImage& image, int row, int from, int to)
    {
        int ink = 0;
        for (int x = from; x < to; ++x)
            ink += (image.pixel(x, row) & 0xFFFFFF) != 0xFFFFFF ? 1 : 0;
        return ink;
    }

    std::shared_ptr<kit::Database> db;
    kit::BlockRecord* model = nullptr;
};

QByteArray NamedTable()
{
    return kittest::PlotStyleTableFile(
        "description=\"named\nplot_style{\n"
        " 0{\n  name=\"Normal\n  color=-1006632961\n  lineweight=0\n }\n"
        " 1{\n  name=\"Thick Blue\n  mode_color=-1040187137\n  lineweight=13\n }\n"
        "}\ncustom_lineweight_table{\n 0=0.00\n 13=0.50\n}\n",
        true);
}

TEST_F(PlotStyleDisplayTest, NamedStylesComeFromTheLayers)
{
    addLayerWithStyle(QStringLiteral("Thick"), QStringLiteral("Thick Blue"));
    addLine({0, 30, 0}, {100, 30, 0}, 1, QStringLiteral("Thick"));
    addLine({0, 70, 0}, {100, 70, 0}, 1);
    const QImage plotted = paint(NamedTable(), true);
    QRgb thick = 0, plain = 0;
    // The crossing of the column with each line: rows 140 and 60.
    const QImage upper = plotted.copy(0, 0, 200, 100), lower = plotted.copy(0, 100, 200, 100);
    EXPECT_GE(inkAcross(lower, 100, &thick), 10);   // 0.50 mm at 20 pixels a millimetre
    EXPECT_LE(inkAcross(upper, 100, &plain), 7);    // the default 0.25 mm
    EXPECT_EQ(thick & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(plain & 0xFFFFFF, 0xFF0000u);
    // Not plotted, the table changes nothing.
    QRgb shown = 0;
    inkAcross(paint(NamedTable(), false).copy(0, 100, 200, 100), 100, &shown);
    EXPECT_GT(qRed(shown), 200);
}

TEST_F(PlotStyleDisplayTest, ColourStylesDashLinesAndPatternFills)
{
    // Colour 5: dashed (6 mm dashes, 3 mm gaps at pattern size 0.5) and crosshatched fills.
    QByteArray text = "plot_style{\n";
    for (int i = 0; i < 255; ++i)
        text += " " + QByteArray::number(i) + "{\n  name=\"Color_" + QByteArray::number(i + 1) + "\n  color=-1006632961\n"
            + (i == 4 ? "  linetype=1\n  linepattern_size=0.5\n  fill_style=66\n" : "") + " }\n";
    text += "}\n";
    const QByteArray table = kittest::PlotStyleTableFile(text, false);
    addLine({0, 50, 0}, {100, 50, 0}, 5);
    auto solid = std::make_unique<kit::Solid>();
    solid->corners[0] = {20, 70, 0};
    solid->corners[1] = {80, 70, 0};
    solid->corners[2] = {20, 90, 0};
    solid->corners[3] = {80, 90, 0};
    solid->color.index = 5;
    db->appendEntity(*model, std::move(solid));

    const QImage plain = paint(table, false);
    const QImage plotted = paint(table, true);
    // The line: whole on screen, broken into dashes when plotted (row 100).
    EXPECT_GE(inkAlongRow(plain, 100, 0, 200), 195);
    const int dashed = inkAlongRow(plotted, 100, 0, 200);
    EXPECT_GT(dashed, 100);
    EXPECT_LT(dashed, 170);
    // The solid: filled whole on screen, crosshatched when plotted (rows 25 to 55).
    int filled = 0, hatched = 0;
    for (int row = 25; row < 55; ++row) {
        filled += inkAlongRow(plain, row, 45, 155);
        hatched += inkAlongRow(plotted, row, 45, 155);
    }
    EXPECT_EQ(filled, 30 * 110);
    EXPECT_LT(hatched, filled / 2);
    EXPECT_GT(hatched, 0);
}

} // namespace
