// The editable list on the table setup page, driven by mouse and keyboard: when a click opens an
// editor and which cell the edit lands in, Enter and Escape inside the editors (never reaching
// the dialog), the flag columns, the right-click menu's insert, delete and moves; and the same
// control as a plain list under another parent.
#include "app/settings/CEditListCtrl.h"
#include "app/settings/CTableSetDlg.h"
#include "app/settings/tests/SettingsTestSupport.h"
#include "app/settings/tests/TablePageDriver.h"
#include "core/extraction/CQuorelDelvanConfig.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace settingstest;

namespace {

class EditList : public SettingsTest {
protected:
    ScriptedPrompts prompts;
    CQuorelDelvanConfig tables;
    std::unique_ptr<QDialog> dialog;
    CTableSetDlg* page = nullptr;
    CEditListCtrl* grid = nullptr;

    void SetUp() override
    {
        SettingsTest::SetUp();
        tables.Initial(1);
        dialog = std::make_unique<QDialog>();
        page = new CTableSetDlg(&tables.TableConfigs()[0], dialog.get());   // the built-in title block
        (new QVBoxLayout(dialog.get()))->addWidget(page);
        dialog->resize(1000, 700);
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        grid = page->FieldGrid();
    }

    QStringList Names() const
    {
        QStringList names;
        for (int row = 0; row < grid->rowCount(); ++row)
            names << grid->GetItemText(row, CTableSetDlg::kColName);
        return names;
    }
};

TEST_F(EditList, AFilledCellOpensOnTheSecondClickAndTheEditLandsWhereItWasOpened)
{
    // First click on a filled label cell: only selected.
    ClickCell(*grid, 1, 2);
    EXPECT_FALSE(grid->EditBox());
    EXPECT_EQ(grid->currentRow(), 1);
    // The second click opens the edit box with the whole text selected.
    ClickCell(*grid, 1, 2);
    QLineEdit* box = grid->EditBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->objectName(), "337");
    EXPECT_EQ(box->text(), QStringLiteral("名称"));
    EXPECT_EQ(box->selectedText(), QStringLiteral("名称"));
    EXPECT_TRUE(grid->m_bEditing);
    TypeText(box, QStringLiteral("图名"));

    // A click on another cell commits into the cell where the edit was opened.
    ClickCell(*grid, 3, 3);
    EXPECT_FALSE(grid->EditBox());
    EXPECT_FALSE(grid->m_bEditing);
    EXPECT_EQ(grid->GetItemText(1, 2), QStringLiteral("图名"));
    EXPECT_EQ(grid->GetItemText(3, 3), QStringLiteral("-74, 9"));

    // An empty cell opens at once, on the first click.
    EditCell(*page, 2, 2, QString());
    ClickCell(*grid, 0, 2);
    ClickCell(*grid, 2, 2);
    ASSERT_TRUE(grid->EditBox());
    QTest::keyClick(grid->EditBox(), Qt::Key_Escape);

    // A double click opens a filled cell directly.
    DoubleClickCell(*grid, 4, 4);
    ASSERT_TRUE(grid->EditBox());
    EXPECT_EQ(grid->EditBox()->text(), QStringLiteral("-50, 18"));

    page->OnOK();
    EXPECT_EQ(tables.TableConfigs()[0].Fields[1].Label, QStringLiteral("图名"));
    EXPECT_EQ(tables.TableConfigs()[0].Fields[2].Label, QString());
}

TEST_F(EditList, EnterCommitsAndEscapeCancelsWithoutClosingTheDialog)
{
    DoubleClickCell(*grid, 0, 3);
    ASSERT_TRUE(grid->EditBox());
    QTest::keyClicks(grid->EditBox(), "-60, 1");
    QTest::keyClick(grid->EditBox(), Qt::Key_Return);
    EXPECT_FALSE(grid->EditBox());
    EXPECT_FALSE(grid->m_bEditing);
    EXPECT_EQ(grid->GetItemText(0, 3), "-60, 1");

    DoubleClickCell(*grid, 0, 3);
    QTest::keyClicks(grid->EditBox(), "junk");
    QTest::keyClick(grid->EditBox(), Qt::Key_Escape);
    EXPECT_FALSE(grid->EditBox());
    EXPECT_EQ(grid->GetItemText(0, 3), "-60, 1");

    // The chooser: Enter takes the typed name, Escape leaves the name as it was.
    ChooseName(*page, 0, "图号");
    EXPECT_EQ(grid->GetItemText(0, 1), QStringLiteral("图号"));
    DoubleClickCell(*grid, 0, 1);
    ASSERT_TRUE(page->FieldChooser()->isVisible());
    QTest::keyClicks(page->FieldChooser(), "xyz");
    QTest::keyClick(page->FieldChooser(), Qt::Key_Escape);
    EXPECT_FALSE(page->FieldChooser()->isVisible());
    EXPECT_EQ(grid->GetItemText(0, 1), QStringLiteral("图号"));

    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(EditList, TheKeyboardMovesOpensAndToggles)
{
    grid->setFocus();
    grid->setCurrentCell(0, 2);
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Right);
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(grid->currentColumn(), 3);
    QTest::keyClick(grid, Qt::Key_F2);
    ASSERT_TRUE(grid->EditBox());
    grid->EditBox()->selectAll();
    QTest::keyClicks(grid->EditBox(), "-40, 20");
    QTest::keyClick(grid->EditBox(), Qt::Key_Enter);
    EXPECT_EQ(grid->GetItemText(1, 3), "-40, 20");

    // Space on a flag column flips the flag (名称 is no key yet).
    grid->setCurrentCell(1, CTableSetDlg::kColKey);
    EXPECT_FALSE(page->FieldFlags(1)[0]);
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_TRUE(page->FieldFlags(1)[0]);
    EXPECT_EQ(grid->GetItemImage(1, CTableSetDlg::kColKey), CTableSetDlg::kImageFlagSet);

    // F2 on the name opens the chooser; the menu key shows the menu of the current row.
    grid->setCurrentCell(2, 1);
    QTest::keyClick(grid, Qt::Key_F2);
    EXPECT_TRUE(page->FieldChooser()->isVisible());
    QTest::keyClick(page->FieldChooser(), Qt::Key_Return);
    EXPECT_EQ(grid->GetItemText(2, 1), QStringLiteral("材料"));
    grid->setFocus();
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(), grid->mapToGlobal(QPoint()));
    QApplication::sendEvent(grid, &menuKey);
    ASSERT_TRUE(grid->ContextMenu());
    EXPECT_TRUE(grid->ContextMenu()->isVisible());
    EXPECT_EQ(grid->GetSelectionMark(), 2);
    grid->ContextMenu()->hide();
}

TEST_F(EditList, FlagColumnsToggleOnEveryClickButNotOnTheLastRow)
{
    // 代号 is key and index.
    EXPECT_EQ(page->FieldFlags(0), (std::array<bool, 4>{true, true, false, false}));
    const int last = grid->rowCount() - 1;
    for (int column = CTableSetDlg::kColKey; column <= CTableSetDlg::kColSignature; ++column) {
        ClickCell(*grid, 0, column);
        EXPECT_EQ(grid->GetItemImage(last, column), -1);
        ClickCell(*grid, last, column);
    }
    EXPECT_EQ(page->FieldFlags(0), (std::array<bool, 4>{false, false, true, true}));
    EXPECT_EQ(grid->GetItemImage(0, CTableSetDlg::kColKey), CTableSetDlg::kImageFlagClear);
    EXPECT_EQ(grid->GetItemImage(0, CTableSetDlg::kColHidden), CTableSetDlg::kImageFlagSet);
    // A double click on a flag toggles it once.
    DoubleClickCell(*grid, 1, CTableSetDlg::kColIndex);
    EXPECT_TRUE(page->FieldFlags(1)[1]);

    ASSERT_TRUE(page->OnOK());
    const std::vector<CQuorelField>& fields = tables.TableConfigs()[0].Fields;
    EXPECT_EQ(fields[0].Flag, FIELD_HIDDEN | FIELD_SIGNATURE);
    EXPECT_EQ(fields[1].Flag, FIELD_DECLARE | FIELD_INDEX);   // the declaration the grid does not show stays
}

TEST_F(EditList, TheLastRowOpensNoEditBoxAndNoMenu)
{
    const int last = grid->rowCount() - 1;
    for (int column = 2; column <= 4; ++column) {
        DoubleClickCell(*grid, last, column);
        EXPECT_FALSE(grid->EditBox()) << column;
    }
    RightClickCell(*grid, last, 2);
    EXPECT_FALSE(grid->ContextMenu() && grid->ContextMenu()->isVisible());
    // A click outside every row only takes the focus.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(5, grid->viewport()->height() - 3));
    EXPECT_FALSE(grid->EditBox());
    EXPECT_FALSE(page->FieldChooser()->isVisible());
}

TEST_F(EditList, TheMenuInsertsDeletesAndMovesFieldRows)
{
    const QStringList before = Names();
    const int inserted = CEditListCtrl::InsertedFieldCount();

    GridCommand(*grid, 2, CEditListCtrl::ID_INSERT_ITEM);
    const QString first = QStringLiteral("属性名%1").arg(inserted + 1);
    EXPECT_EQ(grid->GetItemText(2, 1), first);
    EXPECT_EQ(grid->GetItemText(2, 2), first);
    EXPECT_EQ(grid->GetItemText(2, 3), "0, 0");
    EXPECT_EQ(grid->GetItemImage(2, CTableSetDlg::kColKey), CTableSetDlg::kImageFlagClear);
    EXPECT_EQ(grid->GetItemText(3, 1), before[2]);
    // Counting goes on across pages.
    CQuorelTableConfig other(QStringLiteral("其它"));
    other.Fields.emplace_back(QStringLiteral("备注"), QString(), platform::VT_BSTR, 0, ZPRect());
    CTableSetDlg otherPage(&other);
    otherPage.show();
    otherPage.FieldGrid()->setCurrentCell(0, 1);
    otherPage.FieldGrid()->OnInsertItem();
    EXPECT_EQ(otherPage.FieldGrid()->GetItemText(0, 1), QStringLiteral("属性名%1").arg(inserted + 2));

    GridCommand(*grid, 0, CEditListCtrl::ID_MOVE_DOWN);
    EXPECT_EQ(grid->GetItemText(1, 1), before[0]);
    EXPECT_EQ(page->FieldFlags(1), (std::array<bool, 4>{true, true, false, false}));
    EXPECT_EQ(grid->GetSelectionMark(), 1);
    GridCommand(*grid, 3, CEditListCtrl::ID_MOVE_UP);
    EXPECT_EQ(grid->GetItemText(2, 1), before[2]);
    EXPECT_EQ(grid->GetItemText(3, 1), first);
    // The first row does not move up, the last field row does not move below the empty row.
    const int lastField = grid->rowCount() - 2;
    RightClickCell(*grid, lastField, 1);
    EXPECT_FALSE(grid->ContextMenu()->findChild<QAction*>(QString::number(CEditListCtrl::ID_MOVE_DOWN))->isEnabled());
    grid->ContextMenu()->hide();
    RightClickCell(*grid, 0, 1);
    EXPECT_FALSE(grid->ContextMenu()->findChild<QAction*>(QString::number(CEditListCtrl::ID_MOVE_UP))->isEnabled());
    grid->ContextMenu()->hide();

    GridCommand(*grid, 3, CEditListCtrl::ID_DELETE_ITEM);
    EXPECT_EQ(page->FieldCount(), static_cast<int>(before.size()) - 1);
    EXPECT_EQ(grid->rowCount(), page->FieldCount() + 1);

    ASSERT_TRUE(page->OnOK());
    QStringList saved;
    for (const CQuorelField& field : tables.TableConfigs()[0].Fields)
        saved << field.Name;
    QStringList expected = before.mid(0, before.size() - 1);   // without the empty row
    expected.swapItemsAt(0, 1);
    EXPECT_EQ(saved, expected);
    EXPECT_EQ(tables.TableConfigs()[0].Fields[1].Flag, FIELD_KEY | FIELD_INDEX);
    EXPECT_EQ(tables.TableConfigs()[0].Fields[1].Rect.top, 18);
}

TEST_F(EditList, InsertWithoutASelectedRowDoesNothing)
{
    grid->clearSelection();
    const int rows = grid->rowCount();
    grid->OnInsertItem();
    grid->OnDeleteItem();
    EXPECT_EQ(grid->rowCount(), rows);
}

TEST_F(EditList, ScrollingEndsTheEdit)
{
    grid->setFixedHeight(90);
    QApplication::processEvents();
    DoubleClickCell(*grid, 0, 2);
    ASSERT_TRUE(grid->EditBox());
    QTest::keyClicks(grid->EditBox(), "X");
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    EXPECT_FALSE(grid->EditBox());
    EXPECT_FALSE(grid->m_bEditing);
    EXPECT_EQ(grid->GetItemText(0, 2), "X");
}

TEST_F(EditList, WithoutAHostTheListOpensNothingAndItsCommandsDoNothing)
{
    QDialog other;
    auto* list = new CEditListCtrl(&other);
    (new QVBoxLayout(&other))->addWidget(list);
    list->setColumnCount(9);
    list->setRowCount(3);
    for (int row = 0; row < 2; ++row)
        for (int column = 1; column < 9; ++column)
            list->SetItemText(row, column, QStringLiteral("%1-%2").arg(row).arg(column));
    other.resize(600, 300);
    other.show();

    DoubleClickCell(*list, 0, 2);
    ClickCell(*list, 1, 3);
    ClickCell(*list, 1, 3);
    ClickCell(*list, 2, 2);
    EXPECT_FALSE(list->EditBox());
    EXPECT_FALSE(list->m_bEditing);
    // The menu is shown, its commands change nothing.
    GridCommand(*list, 0, CEditListCtrl::ID_INSERT_ITEM);
    GridCommand(*list, 0, CEditListCtrl::ID_DELETE_ITEM);
    GridCommand(*list, 1, CEditListCtrl::ID_MOVE_UP);
    EXPECT_EQ(list->rowCount(), 3);
    EXPECT_EQ(list->GetItemText(0, 1), "0-1");
    EXPECT_EQ(list->GetItemText(1, 1), "1-1");
}

} // namespace
