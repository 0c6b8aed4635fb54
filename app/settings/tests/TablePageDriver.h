#pragma once
// Driving the field grid of a table setup page as a user does: clicks, double clicks and right
// clicks on cells, typing into the in-place editors.
#include "app/settings/CEditListCtrl.h"
#include "app/settings/CTableSetDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace settingstest {

// Types the text into the widget key by key; characters beyond ASCII arrive as key events that
// carry their text, as an input method hands them over.
inline void TypeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, static_cast<char>(c.unicode()));
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

inline QPoint CellCentre(const CEditListCtrl& grid, int row, int column)
{
    return grid.visualRect(grid.model()->index(row, column)).center();
}

// Scrolls the cell into sight, as the user does before clicking it.
inline void ShowCell(CEditListCtrl& grid, int row, int column)
{
    grid.scrollTo(grid.model()->index(row, column));
}

inline void ClickCell(CEditListCtrl& grid, int row, int column)
{
    ShowCell(grid, row, column);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(grid, row, column));
}

// A double click as the mouse gives it: a click, then the double click.
inline void DoubleClickCell(CEditListCtrl& grid, int row, int column)
{
    ClickCell(grid, row, column);
    ShowCell(grid, row, column);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(grid, row, column));
}

inline void RightClickCell(CEditListCtrl& grid, int row, int column)
{
    ShowCell(grid, row, column);
    const QPoint pos = CellCentre(grid, row, column);
    QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, pos);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, pos, grid.viewport()->mapToGlobal(pos));
    QApplication::sendEvent(grid.viewport(), &menu);
}

// Clicks the item of the command in the open menu, after the menu has come up.
inline void ClickMenuItem(QMenu& menu, int command)
{
    QApplication::processEvents();
    QAction* action = menu.findChild<QAction*>(QString::number(command));
    ASSERT_TRUE(action);
    ASSERT_TRUE(menu.isVisible());
    if (!action->isEnabled()) {
        menu.hide();
        return;
    }
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
    EXPECT_FALSE(menu.isVisible());
    QApplication::processEvents();
}

// Triggers the command of the grid's right-click menu on the row.
inline void GridCommand(CEditListCtrl& grid, int row, int command)
{
    RightClickCell(grid, row, 1);
    ASSERT_TRUE(grid.ContextMenu());
    ClickMenuItem(*grid.ContextMenu(), command);
}

// Opens the edit box of a text cell (columns 2 to 4) by two clicks, types the text and presses
// Enter.
inline void EditCell(CTableSetDlg& page, int row, int column, const QString& text)
{
    CEditListCtrl& grid = *page.FieldGrid();
    ClickCell(grid, row, column);
    if (!grid.EditBox())
        ClickCell(grid, row, column);
    QLineEdit* box = grid.EditBox();
    ASSERT_TRUE(box) << row << ", " << column;
    box->clear();
    TypeText(box, text);
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_FALSE(grid.EditBox());
    EXPECT_EQ(grid.GetItemText(row, column), text);
}

// Opens the name chooser of a row by clicks, types the name (or picks the entry that begins
// with it) and presses Enter.
inline void ChooseName(CTableSetDlg& page, int row, const QString& text)
{
    CEditListCtrl& grid = *page.FieldGrid();
    ClickCell(grid, row, 1);
    if (!page.FieldChooser()->isVisible())
        ClickCell(grid, row, 1);
    QComboBox* chooser = page.FieldChooser();
    ASSERT_TRUE(chooser->isVisible());
    chooser->clearEditText();
    TypeText(chooser, text);
    QTest::keyClick(chooser, Qt::Key_Return);
    ASSERT_FALSE(chooser->isVisible());
}

} // namespace settingstest
