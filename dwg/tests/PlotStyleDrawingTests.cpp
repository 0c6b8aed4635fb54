// Plotting a sheet through its plot-style table: the table that the layout names, found in the
// program's "Print Styles" folder, or the one the settings name for the output task, changes the
// colours and lineweights of what is printed; the screen keeps the drawing's own.
#include "core/config/MainUserPreference.h"
#include "core/model/CDrawingWindow.h"
#include "dwg/CDWGDrawingDoc.h"
#include "dwg/CDWGViewPort.h"
#include "dwg/DWGFileModule.h"
#include "dwg/DWGUserPreference.h"
#include "kit/db/Entities.h"
#include "kit/testing/PlotStyleTestFile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The pixels a horizontal line covers in one column of the picture, and their colour.
struct Crossing {
    int pixels = 0;
    QRgb darkest = 0xFFFFFFFF;
};

Crossing CrossingAt(const QImage& image, int column)
{
    Crossing c;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb p = image.pixel(column, y) | 0xFF000000u;
        if (p == 0xFFFFFFFFu)
            continue;
        ++c.pixels;
        if (qGray(p) < qGray(c.darkest))
            c.darkest = p;
    }
    return c;
}

class PlotStyleDrawingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(DWGFileDelvanInitialize(), 1);
        savedSettings = DWGUserPreference::m_cDwgSettingConfig;
        savedUnits = MainUserPreference::m_cPrintSettingConfig.UnitsSystem;
        MainUserPreference::m_cPrintSettingConfig.UnitsSystem = 1;
        ASSERT_TRUE(program.isValid());
        ASSERT_TRUE(QDir(program.path()).mkpath(QStringLiteral("DWGFILETYPE/Print Styles")));
        tablePath = program.filePath(QStringLiteral("DWGFILETYPE/Print Styles/mono.ctb"));
        QFile file(tablePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kittest::RedToBlackTable());
        file.close();
        DwgModuleServices::SetProgramFolder(program.path());

        // A red line across the middle of a 420 x 297 frame drawn at 1:1.
        std::shared_ptr<kit::Database> db(kit::Database::createDefault());
        auto line = std::make_unique<kit::Line>();
        line->start = {0, 148.5, 0};
        line->end = {420, 148.5, 0};
        line->color.index = 1;
        db->appendEntity(*db->modelSpace(), std::move(line));
        model = std::shared_ptr<kit::Layout>(db, db->layoutOfBlock(*db->modelSpace()));
        ASSERT_TRUE(doc.SetDatabase(db).isOk());
        viewport.SetDrawingDoc(&doc);
        viewport.SetLayout(model);
        viewport.SetPSet(model);
        viewport.SetLowerLeft(ZPPoint(0, 0));
        viewport.SetUpperRight(ZPPoint(420, 297));
        viewport.SetProportion(CDrawingProportion(QStringLiteral("1:1"), 1.0, 1.0));
    }
    void TearDown() override
    {
        viewport.SetDrawingDoc(nullptr);
        DWGUserPreference::m_cDwgSettingConfig = savedSettings;
        MainUserPreference::m_cPrintSettingConfig.UnitsSystem = savedUnits;
        DwgModuleServices::SetProgramFolder(QString());
    }

    // The sheet printed at one pixel per millimetre, lineweights at ten pixels per millimetre.
    QImage Print()
    {
        QImage page(440, 317, QImage::Format_RGB32);
        page.fill(Qt::white);
        CDrawingWindow::MarkAsPrintPage(page);
        QPainter painter(&page);
        const QRect target(10, 10, 420, 297);
        EXPECT_EQ(viewport.OnDraw(&painter, target, target, 0, 10.0, 1.0, 1, 0, 0, 0, 0, nullptr), 1);
        return page;
    }

    QImage Show()
    {
        QImage screen(440, 317, QImage::Format_RGB32);
        screen.fill(Qt::white);
        QPainter painter(&screen);
        const QRect target(10, 10, 420, 297);
        EXPECT_EQ(viewport.OnDraw(&painter, target, target, 0, 10.0, 1.0, 1, 0, 0, 0, 0, nullptr), 1);
        return screen;
    }

    QTemporaryDir program;
    QString tablePath;
    CDWGDrawingDoc doc;
    CDWGViewPort viewport;
    std::shared_ptr<kit::Layout> model;
    CDwgSettingConfig savedSettings;
    int savedUnits = 1;
};

TEST_F(PlotStyleDrawingTest, WithoutATableTheLinePrintsRedAtItsOwnWidth)
{
    const Crossing c = CrossingAt(Print(), 220);
    EXPECT_EQ(c.darkest, 0xFFFF0000u);
    EXPECT_LE(c.pixels, 4);   // the default 0.25 mm
}

TEST_F(PlotStyleDrawingTest, TheLayoutsTableTurnsTheRedLineBlackAndWide)
{
    model->setPlotPlotStyles(true);
    model->styleSheet = QStringLiteral("MONO.CTB");
    const Crossing printed = CrossingAt(Print(), 220);
    EXPECT_EQ(qRed(printed.darkest), 0);
    EXPECT_EQ(qGreen(printed.darkest), 0);
    EXPECT_GE(printed.pixels, 7);   // 0.70 mm at ten pixels a millimetre
    EXPECT_LE(printed.pixels, 9);
    // The screen shows the drawing's own colour.
    const QRgb shown = CrossingAt(Show(), 220).darkest;
    EXPECT_GT(qRed(shown), 200);
    EXPECT_LT(qGreen(shown), 60);
}

TEST_F(PlotStyleDrawingTest, TheSettingsTableOfTheOutputTaskIsUsed)
{
    DWGUserPreference::m_cDwgSettingConfig.UsePlotStyle = 1;
    DWGUserPreference::m_cDwgSettingConfig.PlotStyleName = tablePath;
    const Crossing printed = CrossingAt(Print(), 220);
    EXPECT_EQ(qRed(printed.darkest), 0);
    EXPECT_GE(printed.pixels, 7);
}

} // namespace
