#include "app/views/tests/TreeGridTestSupport.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

// Row colours as the views give them (0x00BBGGRR).
constexpr std::uint32_t kAssembly = 0xFF8080;
constexpr std::uint32_t kNewPart = 0xEE82EE;
constexpr std::uint32_t kRowA = 0xE0FFFF;
constexpr std::uint32_t kRowB = 0xFFC6C6;

void ColourRow(CTreeGridCtrl& grid, const CTreeNode* node, std::uint32_t colour)
{
    const int row = grid.GetNodeRow(node);
    for (int col = 0; col < grid.GetColumnCount(); ++col)
        grid.SetItemBkColour(row, col, ColorFromColorRef(colour));
}

int DarkPixels(const QImage& image, const QRect& rect)
{
    int dark = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (qGray(image.pixel(x, y)) < 80)
                ++dark;
    return dark;
}

} // namespace

// The picture is written to $QD_TREEGRID_PICTURE when set, for a look by eye.
TEST(TreeGridPictureTest, DrawsIndentationBoxesConnectorsChecksAndRowColours)
{
    TreeGridFixture fixture;
    fixture.BuildSample();
    CTreeGridCtrl& grid = *fixture.grid;
    CTreeNode* f = fixture.Add(TVI_ROOT, {"F", "4", "Q235"});
    fixture.Add(f, {"F1", "1", "45"});
    QPixmap icon(16, 16);
    icon.fill(QColor(40, 120, 40));
    grid.SetImageList({icon});
    grid.SetItemImage(grid.GetNodeRow(fixture.a), 1, 0);

    ColourRow(grid, fixture.a, kAssembly);
    ColourRow(grid, fixture.b2, kNewPart);
    std::uint32_t alternate = kRowB;
    for (const CTreeNode* node : {fixture.b1, fixture.c1, fixture.c2, fixture.b3, fixture.d, fixture.e, f, f->Child(0)}) {
        ColourRow(grid, node, alternate);
        alternate = alternate == kRowA ? kRowB : kRowA;
    }
    for (int row = 1; row < grid.GetRowCount(); ++row)
        grid.SetItemText(row, 0, QString::number(row));
    grid.Collapse(f);
    grid.GetRowCheckCell(grid.GetNodeRow(fixture.b2))->SetCheck(true);
    grid.SetSubtreeCheck(fixture.b2, 1, true);

    const QImage image = grid.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString path = qEnvironmentVariable("QD_TREEGRID_PICTURE", QDir::temp().filePath("treegrid.png"));
    ASSERT_TRUE(image.save(path));

    const auto cellRect = [&](const CTreeNode* node, int col) {
        QRect rect;
        grid.GetCellRect(grid.GetNodeRow(node), col, rect);
        return rect;
    };
    const auto boxOf = [&](const CTreeNode* node) {
        const CTreeCell* tree = grid.GetNodeTreeCell(node);
        return tree->GetBoxRect(tree->GetTreeRect(cellRect(node, 1)));
    };

    // Indentation: one step of 21 pixels per level, the box at its right end.
    EXPECT_EQ(boxOf(fixture.b2).left() - boxOf(fixture.a).left(), 21);
    EXPECT_EQ(boxOf(fixture.a).left() - cellRect(fixture.a, 1).left(), 12);

    // A's box: black frame, white inside, a minus (no vertical stroke); F's is a plus.
    const QRect aBox = boxOf(fixture.a);
    const QPoint aCentre(aBox.left() + 4, aBox.top() + 4);
    EXPECT_EQ(QColor(image.pixel(aBox.topLeft())), QColor(Qt::black));
    EXPECT_EQ(QColor(image.pixel(aBox.left() + 1, aBox.top() + 1)), QColor(Qt::white));
    EXPECT_EQ(QColor(image.pixel(aCentre)), QColor(Qt::black));
    EXPECT_EQ(QColor(image.pixel(aCentre.x(), aCentre.y() - 2)), QColor(Qt::white));
    const QRect fBox = boxOf(f);
    EXPECT_EQ(QColor(image.pixel(fBox.left() + 4, fBox.top() + 2)), QColor(Qt::black));
    EXPECT_EQ(grid.GetRowHeight(grid.GetNodeRow(f->Child(0))), 0);

    // Connectors: the vertical line runs down from A's box through B1's row at A's box centre; B1's
    // horizontal line leaves it towards the text.
    const QRect b1Cell = cellRect(fixture.b1, 1);
    EXPECT_EQ(QColor(image.pixel(aCentre.x(), b1Cell.top() + 1)), ColorFromColorRef(0x3200DC));
    const int b1Mid = boxOf(fixture.b1).top() + 4;
    EXPECT_EQ(QColor(image.pixel(aCentre.x() + 8, b1Mid)), ColorFromColorRef(0xFA0000));
    // C1 sits under B2, which has a sibling below: A's line passes C1's row too.
    EXPECT_EQ(QColor(image.pixel(aCentre.x(), cellRect(fixture.c1, 1).center().y())), ColorFromColorRef(0x3200DC));

    // Checks: B2's subtree is ticked, B1 is not.
    const auto checkRect = [&](const CTreeNode* node) {
        return grid.GetRowCheckCell(grid.GetNodeRow(node))->CheckBoxInCell(cellRect(node, 1)).adjusted(2, 2, -2, -2);
    };
    EXPECT_GT(DarkPixels(image, checkRect(fixture.c2)), DarkPixels(image, checkRect(fixture.b1)) + 5);

    // Row colours, away from the text.
    const auto colourAt = [&](const CTreeNode* node) {
        const QRect rect = cellRect(node, 3);
        return QColor(image.pixel(rect.right() - 3, rect.top() + 2));
    };
    EXPECT_EQ(colourAt(fixture.a), QColor(0x80, 0x80, 0xFF));
    EXPECT_EQ(colourAt(fixture.b2), QColor(0xEE, 0x82, 0xEE));
    EXPECT_EQ(colourAt(fixture.b1), QColor(0xC6, 0xC6, 0xFF));
    EXPECT_EQ(colourAt(fixture.c1), QColor(0xFF, 0xFF, 0xE0));
}
