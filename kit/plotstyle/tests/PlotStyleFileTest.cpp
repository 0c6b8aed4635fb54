// Plot-style tables: colour-dependent and named tables read from their compressed files and
// applied to pens; damaged and hostile files give no table.
#include "kit/plotstyle/PlotStyleFile.h"
#include "kit/render/IndexPalette.h"
#include "kit/testing/PlotStyleTestFile.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

using Pen = kit::PlotStyleTable::Pen;

QByteArray TableFile(const QByteArray& text, bool named)
{
    return kittest::PlotStyleTableFile(text, named);
}

const char* const kLineweights = "custom_lineweight_table{\n 0=0.00\n 1=0.05\n 2=0.09\n 13=0.50\n 17=0.70\n}\n";

// Styles for colours 1 (red: plotted black, 0.70 mm), 2 (screened to half), 3 (grey),
// 5 (patterned lines and fills, flat ends, bevel joins); the rest left to the object.
QByteArray ColourTable()
{
    QByteArray text = "description=\"test table\naci_table_available=TRUE\nscale_factor=1.0\nplot_style{\n";
    text += " 0{\n  name=\"Color_1\n  color=-1040187392\n  mode_color=-1040187392\n  color_policy=1\n"
            "  screen=100\n  linetype=31\n  lineweight=17\n  fill_style=73\n  end_style=4\n  join_style=5\n }\n";
    text += " 1{\n  name=\"Color_2\n  color=-1006632961\n  screen=50\n  lineweight=0\n }\n";
    text += " 2{\n  name=\"Color_3\n  color=-1006632961\n  color_policy=3\n }\n";
    text += " 4{\n  name=\"Color_5\n  color=-1006632961\n  linetype=1\n  linepattern_size=0.25\n"
            "  fill_style=66\n  end_style=0\n  join_style=1\n }\n";
    for (int i = 6; i < 255; ++i)
        text += " " + QByteArray::number(i) + "{\n  name=\"Color_" + QByteArray::number(i + 1)
            + "\n  color=-1006632961\n  lineweight=0\n }\n";
    text += "}\n";
    text += kLineweights;
    return TableFile(text, false);
}

QByteArray NamedTable()
{
    QByteArray text = "description=\"named\naci_table_available=FALSE\nplot_style{\n";
    text += " 0{\n  name=\"Normal\n  color=-1006632961\n  lineweight=0\n }\n";
    text += " 1{\n  name=\"Thick Blue\n  color=-1023410176\n  mode_color=-1040187137\n  lineweight=13\n }\n";
    text += "}\n";
    text += kLineweights;
    return TableFile(text, true);
}

Pen PenOf(int colorIndex, QRgb color, int lineweight = 25, const QString& style = QString())
{
    Pen pen;
    pen.colorIndex = colorIndex;
    pen.color = color;
    pen.lineweight = lineweight;
    pen.plotStyle = style;
    return pen;
}

TEST(PlotStyleFileTest, AColourTableChangesThePensOfItsColours)
{
    const auto table = kit::PlotStyleFile::fromBytes(ColourTable());
    ASSERT_TRUE(table);
    EXPECT_FALSE(table->isNamed());
    EXPECT_EQ(table->description(), QStringLiteral("test table"));
    EXPECT_DOUBLE_EQ(table->lineweights()[17], 0.70);

    Pen red = PenOf(1, 0xFFFF0000);
    table->apply(red);
    EXPECT_EQ(red.color, 0xFF000000u);
    EXPECT_EQ(red.lineweight, 70);
    EXPECT_EQ(red.linetype, -1);

    Pen yellow = PenOf(2, 0xFFFFFF00, 30);
    table->apply(yellow);
    EXPECT_EQ(yellow.color, qRgb(255, 255, 128));
    EXPECT_EQ(yellow.lineweight, 30);

    Pen green = PenOf(3, 0xFF00FF00);
    table->apply(green);
    EXPECT_EQ(green.color, kit::IndexPalette::toGrey(0xFF00FF00));

    Pen blue = PenOf(5, 0xFF0000FF);
    table->apply(blue);
    EXPECT_EQ(blue.color, 0xFF0000FFu);
    EXPECT_EQ(blue.linetype, 1);
    EXPECT_DOUBLE_EQ(blue.linePatternSize, 0.25);
    EXPECT_EQ(blue.fillStyle, 66);
    EXPECT_EQ(blue.endStyle, 0);
    EXPECT_EQ(blue.joinStyle, 1);

    // Colour 7 is the object's throughout; true colours have no colour style.
    for (Pen pen : {PenOf(7, 0xFF000000, 35), PenOf(0, 0xFF123456, 35)}) {
        const Pen before = pen;
        table->apply(pen);
        EXPECT_EQ(pen.color, before.color);
        EXPECT_EQ(pen.lineweight, before.lineweight);
    }
}

TEST(PlotStyleFileTest, ANamedTableChangesThePensOfItsStyles)
{
    const auto table = kit::PlotStyleFile::fromBytes(NamedTable());
    ASSERT_TRUE(table);
    EXPECT_TRUE(table->isNamed());
    ASSERT_EQ(table->styles().size(), 2u);
    Pen thick = PenOf(1, 0xFFFF0000, 25, QStringLiteral("thick blue"));
    table->apply(thick);
    EXPECT_EQ(thick.color, 0xFF0000FFu);
    EXPECT_EQ(thick.lineweight, 50);
    // No style name is "Normal", which leaves the object's pen; an unknown name changes nothing.
    for (const QString& name : {QString(), QStringLiteral("Nowhere")}) {
        Pen pen = PenOf(1, 0xFFFF0000, 25, name);
        table->apply(pen);
        EXPECT_EQ(pen.color, 0xFFFF0000u);
        EXPECT_EQ(pen.lineweight, 25);
    }
}

TEST(PlotStyleFileTest, TheKitsReaderIsInstalledAndAnEmptyReaderPutsItBack)
{
    const QByteArray bytes = ColourTable();
    kit::PlotStyleTable::setReader([](QIODevice&, const QString&) { return std::unique_ptr<kit::PlotStyleTable>(); });
    QBuffer first(const_cast<QByteArray*>(&bytes));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    EXPECT_FALSE(kit::PlotStyleTable::read(first, QStringLiteral("a.ctb")));
    kit::PlotStyleTable::setReader({});
    QBuffer second(const_cast<QByteArray*>(&bytes));
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_TRUE(kit::PlotStyleTable::read(second, QStringLiteral("a.ctb")));
}

TEST(PlotStyleFileTest, DamagedAndHostileFilesGiveNoTable)
{
    const QByteArray good = ColourTable();
    // Every cut of the file: no crash; a cut inside the stream gives no table.
    for (qsizetype cut = 0; cut < good.size(); cut += 7)
        EXPECT_FALSE(kit::PlotStyleFile::fromBytes(QByteArrayView(good).first(cut)));
    for (qsizetype at = 0; at < good.size(); at += 3) {
        QByteArray flipped = good;
        flipped[at] = static_cast<char>(flipped[at] ^ 0x5A);
        kit::PlotStyleFile::fromBytes(flipped);
    }

    auto withSizes = [&](quint32 text, quint32 stream) {
        QByteArray bytes = good;
        const qsizetype at = bytes.indexOf("pmzlibcodec") + 11;
        for (int i = 0; i < 4; ++i) {
            bytes[at + 4 + i] = static_cast<char>((text >> (8 * i)) & 0xFF);
            bytes[at + 8 + i] = static_cast<char>((stream >> (8 * i)) & 0xFF);
        }
        return bytes;
    };
    const qsizetype streamSize = good.size() - (good.indexOf("pmzlibcodec") + 23);
    EXPECT_FALSE(kit::PlotStyleFile::fromBytes(withSizes(0xFFFFFFF0u, static_cast<quint32>(streamSize))));
    EXPECT_FALSE(kit::PlotStyleFile::fromBytes(withSizes(100, static_cast<quint32>(streamSize))));
    EXPECT_FALSE(kit::PlotStyleFile::fromBytes(withSizes(100000, 0x7FFFFFFF)));

    // A stream that inflates past the largest table.
    const QByteArray bomb = TableFile(QByteArray(kit::PlotStyleFile::kMaxText + 10, ' '), false);
    EXPECT_FALSE(kit::PlotStyleFile::fromBytes(bomb));
    // Not tables: other bytes, a header without a kind, unbalanced groups, no styles.
    for (const QByteArray& bytes : {QByteArray("PK\x03\x04"), QByteArray("PIAFILEVERSION_2.0,XXXVER1,compress\r\n"),
                                    TableFile("plot_style{\n 0{\n", false), TableFile("}\n}\n", false),
                                    TableFile("description=\"none\n", true)})
        EXPECT_FALSE(kit::PlotStyleFile::fromBytes(bytes));
}

} // namespace
