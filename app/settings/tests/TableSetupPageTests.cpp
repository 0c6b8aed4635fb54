// The table setup page: what it shows of a table, what its OK writes back (flags, anchor,
// orientation, offsets, heights, segments and fields), that a table passes through it unchanged,
// the name chooser, inserted and deleted fields, the property and list layouts, and the refusal
// of a number box that holds no number.
#include "app/settings/CEditListCtrl.h"
#include "app/settings/CTableSetDlg.h"
#include "app/settings/tests/SettingsTestSupport.h"
#include "app/settings/tests/TablePageDriver.h"
#include "core/extraction/CQuorelDelvanConfig.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

using namespace settingstest;

namespace {

// Each test hands the address of a table to a page, works the page's controls, calls OnOK and then
// reads that same table, because OnOK writes back into the object the page was given. The tests
// keep a copy from before the page opened where they have to prove that nothing changed. The table
// is declared ahead of its page so that it outlives it.
class TableSetupPage : public SettingsTest {
protected:
    // Keeps the messages the page puts up, so a refusal can be checked by its text.
    ScriptedPrompts prompts;
    CQuorelDelvanConfig builtIn;

    // The base set-up runs first, then the built-in configuration is filled. Its table 0 is a
    // title block in the property layout and table 1 a detail list. Every test gets a fresh
    // fixture, so a test may edit these tables in place without touching the next one.
    void SetUp() override
    {
        SettingsTest::SetUp();
        builtIn.Initial(1);
    }

    // A page over the table, shown (so that clicks and visibility work).
    static std::unique_ptr<CTableSetDlg> Page(CQuorelTableConfig* table)
    {
        // The page keeps working on the caller's table, so the pointer must stay valid as long as
        // the page does. A null pointer makes the page start a table of its own, reached through
        // TableConfig().
        auto page = std::make_unique<CTableSetDlg>(table);
        page->resize(1000, 600);
        page->show();
        // Key events and focus changes need an active window; without it the in-place editors
        // could miss what the tests type.
        QApplication::setActiveWindow(page.get());
        return page;
    }
    template <class T>
    static T* Get(const CTableSetDlg& page, int id)
    {
        return Control<T>(page, id);
    }
    static QString Text(const CTableSetDlg& page, int id) { return Get<QLineEdit>(page, id)->text(); }
    static bool Shown(const CTableSetDlg& page, int id)
    {
        // Controls carry their id in decimal as object name. An id without a widget counts as not
        // shown, so a false result alone does not prove that the control exists. isVisibleTo asks
        // about the widget's state relative to the page, not about the screen.
        const QWidget* widget = page.findChild<QWidget*>(QString::number(id));
        return widget && widget->isVisibleTo(&page);
    }
    static QString Header(const CTableSetDlg& page, int column)
    {
        return page.FieldGrid()->horizontalHeaderItem(column)->text();
    }
    static QStringList Row(const CTableSetDlg& page, int row)
    {
        // Columns 1 to 4 give their texts, columns 5 to 8 the index of their image as a number: 1
        // for a ticked flag, 2 for one that is not ticked, -1 for no image, as on the empty last
        // row. Column 0 is hidden and left out.
        QStringList cells;
        for (int column = 1; column <= 4; ++column)
            cells << page.FieldGrid()->GetItemText(row, column);
        for (int column = 5; column <= 8; ++column)
            cells << QString::number(page.FieldGrid()->GetItemImage(row, column));
        return cells;
    }
    static CQuorelTableConfig ListTable()
    {
        // A list without TABLE_SEGMENTED and without TABLE_SWITCHED_OFF, so its page opens as
        // active and with the segment rows box hidden. TABLE_NO_SEPARATOR is there as a bit that
        // the tests touch through no control and expect to survive.
        CQuorelTableConfig table(QStringLiteral("清单"));
        table.Flag = TABLE_DETAIL_LIST | TABLE_ROWS_DOWNWARD | TABLE_NO_SEPARATOR;
        table.TitleHeight = 10;
        table.ItemHeight = 8;
        // Five columns of width 20 side by side from -100 to 0. For i = 1 the left edge is -80 and
        // the right edge -60, and this second field is the key. The rectangle takes left, top,
        // right, bottom, and y grows upward, so the top is 10 and the bottom 0.
        for (int i = 0; i < 5; ++i)
            table.Fields.emplace_back(QStringLiteral("列%1").arg(i + 1), QString(), platform::VT_BSTR, i == 1 ? FIELD_KEY : 0,
                                      ZPRect(-100 + 20 * i, 10, -80 + 20 * i, 0));
        return table;
    }
};

TEST_F(TableSetupPage, TheBuiltInTitleBlockIsShownAndPassesThroughUnchanged)
{
    // A reference, not a copy: OnOK changes the table inside builtIn, and the copy on the next
    // line is what it is compared with.
    CQuorelTableConfig& title = builtIn.TableConfigs()[0];
    const CQuorelTableConfig original = title;
    const auto page = Page(&title);
    EXPECT_EQ(page->objectName(), "1401");
    EXPECT_TRUE(page->IsPropertyMode());
    for (int ticked : {CTableSetDlg::IDC_ACTIVE, CTableSetDlg::IDC_PROPERTY_TABLE, CTableSetDlg::IDC_TITLE_BLOCK,
                       CTableSetDlg::IDC_LOWER_RIGHT, CTableSetDlg::IDC_HORIZONTAL})
        EXPECT_TRUE(Get<QAbstractButton>(*page, ticked)->isChecked()) << ticked;
    EXPECT_FALSE(Get<QAbstractButton>(*page, CTableSetDlg::IDC_SIGNED)->isChecked());
    EXPECT_EQ(Text(*page, CTableSetDlg::IDC_X_OFFSET), "0");
    for (int shown : {CTableSetDlg::IDC_TITLE_BLOCK, CTableSetDlg::IDC_SIGNED})
        EXPECT_TRUE(Shown(*page, shown)) << shown;
    // These belong to the list layout, or choose between kinds of list, and must stay out of sight
    // for a property table.
    for (int hidden : {CTableSetDlg::IDC_REVERSED, CTableSetDlg::IDC_ALLOW_SEGMENTS, CTableSetDlg::IDC_DETAIL_LIST,
                       CTableSetDlg::IDC_SIGNATURE_TABLE, CTableSetDlg::IDC_OTHER_TABLE, CTableSetDlg::IDC_TITLE_HEIGHT,
                       CTableSetDlg::IDC_ITEM_HEIGHT, CTableSetDlg::IDC_TITLE_HEIGHT_LABEL, CTableSetDlg::IDC_ITEM_HEIGHT_LABEL,
                       CTableSetDlg::IDC_SEGMENT_ROWS, CTableSetDlg::IDC_SEGMENT_ROWS_LABEL})
        EXPECT_FALSE(Shown(*page, hidden)) << hidden;
    EXPECT_EQ((QStringList{Header(*page, 1), Header(*page, 2), Header(*page, 3), Header(*page, 4), Header(*page, 5),
                           Header(*page, 8)}),
              (QStringList{"属性名", "显示名", "左下角位置", "右上角位置", "主键", "签字"}));
    EXPECT_TRUE(page->FieldGrid()->isColumnHidden(0));
    // Ten fields and one empty row at the end, on which a new field is added.
    ASSERT_EQ(page->FieldGrid()->rowCount(), 11);
    // In the property layout each corner is written as "x, y": the lower left is left and bottom
    // (-50 and 0), the upper right is right and top (0 and 18). The two 1s are ticked flag
    // columns.
    EXPECT_EQ(Row(*page, 0), (QStringList{"代号", "代号", "-50, 0", "0, 18", "1", "1", "2", "2"}));
    EXPECT_EQ(Row(*page, 9), (QStringList{"批准", "批准", "-128, 0", "-116, 7", "2", "2", "2", "2"}));
    EXPECT_EQ(Row(*page, 10), (QStringList{"", "", "", "", "-1", "-1", "-1", "-1"}));

    // Nothing was edited, so reading the grid and the boxes back must give the stored values
    // again; Compare returns 0 when two tables agree.
    ASSERT_TRUE(page->OnOK());
    EXPECT_EQ(title.Compare(original), 0u);
    EXPECT_EQ(title.Fields[1].Flag, FIELD_DECLARE);   // no column shows it; it stays
}

TEST_F(TableSetupPage, TheBuiltInDetailListIsShownAsAListAndPassesThroughUnchanged)
{
    CQuorelTableConfig& details = builtIn.TableConfigs()[1];
    const CQuorelTableConfig original = details;
    const auto page = Page(&details);
    EXPECT_FALSE(page->IsPropertyMode());
    EXPECT_FALSE(Get<QAbstractButton>(*page, CTableSetDlg::IDC_PROPERTY_TABLE)->isChecked());
    EXPECT_TRUE(Get<QAbstractButton>(*page, CTableSetDlg::IDC_DETAIL_LIST)->isChecked());
    EXPECT_TRUE(Get<QAbstractButton>(*page, CTableSetDlg::IDC_REVERSED)->isChecked());   // rows stacked upward
    EXPECT_TRUE(Get<QAbstractButton>(*page, CTableSetDlg::IDC_ALLOW_SEGMENTS)->isChecked());
    // The number boxes show the stored values as plain text. A segment row count of -1 is shown as
    // it is, not as an empty box.
    EXPECT_EQ((QStringList{Text(*page, CTableSetDlg::IDC_Y_OFFSET), Text(*page, CTableSetDlg::IDC_TITLE_HEIGHT),
                           Text(*page, CTableSetDlg::IDC_ITEM_HEIGHT), Text(*page, CTableSetDlg::IDC_SEGMENT_ROWS)}),
              (QStringList{"56", "14", "7", "-1"}));
    for (int shown : {CTableSetDlg::IDC_REVERSED, CTableSetDlg::IDC_ALLOW_SEGMENTS, CTableSetDlg::IDC_OTHER_TABLE,
                      CTableSetDlg::IDC_TITLE_HEIGHT_LABEL, CTableSetDlg::IDC_SEGMENT_ROWS, CTableSetDlg::IDC_SEGMENT_ROWS_LABEL})
        EXPECT_TRUE(Shown(*page, shown)) << shown;
    EXPECT_FALSE(Shown(*page, CTableSetDlg::IDC_TITLE_BLOCK));
    EXPECT_FALSE(Shown(*page, CTableSetDlg::IDC_SIGNED));
    EXPECT_EQ((QStringList{Header(*page, 1), Header(*page, 3), Header(*page, 4)}), (QStringList{"字段名", "左边界位置", "右边界位置"}));
    // As a list, columns 3 and 4 hold one number each, the left and the right boundary. The cell
    // texts do not carry top and bottom, so OnOK has to keep those from the stored field for the
    // comparison below to hold.
    EXPECT_EQ(Row(*page, 0), (QStringList{"序号", "序号", "-180", "-172", "2", "1", "2", "2"}));

    ASSERT_TRUE(page->OnOK());
    EXPECT_EQ(details.Compare(original), 0u);
}

TEST_F(TableSetupPage, EveryAlignmentAndOrientationValueRoundTrips)
{
    // Stored values 2 and 7 have no radio button of their own. The page shows them as lower right,
    // yet an untouched page must write back 2 or 7 and not the 0 that belongs to that button.
    const struct {
        unsigned stored;
        int radio;
    } alignments[] = {{0, CTableSetDlg::IDC_LOWER_RIGHT}, {1, CTableSetDlg::IDC_UPPER_RIGHT}, {2, CTableSetDlg::IDC_LOWER_RIGHT},
                      {3, CTableSetDlg::IDC_UPPER_LEFT},  {4, CTableSetDlg::IDC_LOWER_LEFT},  {7, CTableSetDlg::IDC_LOWER_RIGHT}};
    const struct {
        int radio;
        unsigned written;
    } radios[] = {{CTableSetDlg::IDC_LOWER_RIGHT, 0}, {CTableSetDlg::IDC_UPPER_RIGHT, 1}, {CTableSetDlg::IDC_UPPER_LEFT, 3},
                  {CTableSetDlg::IDC_LOWER_LEFT, 4}};
    for (const auto& alignment : alignments) {
        SCOPED_TRACE(alignment.stored);
        CQuorelTableConfig table = builtIn.TableConfigs()[0];
        table.AlignMode = alignment.stored;
        auto page = Page(&table);
        EXPECT_TRUE(Get<QRadioButton>(*page, alignment.radio)->isChecked());
        ASSERT_TRUE(page->OnOK());
        EXPECT_EQ(table.AlignMode, alignment.stored);
        // A radio the user picks writes its own value.
        for (const auto& radio : radios) {
            // This button is checked from the start, so a click on it picks nothing new. With a
            // stored 2, for example, lower right is already checked and its own value 0 cannot be
            // tested by clicking it.
            if (radio.radio == alignment.radio)
                continue;
            Get<QRadioButton>(*page, radio.radio)->click();
            // The same page takes OK again and again; each call writes the current state of the
            // controls.
            ASSERT_TRUE(page->OnOK());
            EXPECT_EQ(table.AlignMode, radio.written) << radio.radio;
        }
    }
    // Any value other than 0 is shown as vertical. The 2 has no button of its own and must survive
    // an untouched OK, just as the odd alignments do.
    for (std::uint16_t stored : {0, 1, 2}) {
        SCOPED_TRACE(stored);
        CQuorelTableConfig table = builtIn.TableConfigs()[0];
        table.RotateAngle = stored;
        auto page = Page(&table);
        EXPECT_EQ(Get<QRadioButton>(*page, CTableSetDlg::IDC_VERTICAL)->isChecked(), stored != 0);
        ASSERT_TRUE(page->OnOK());
        EXPECT_EQ(table.RotateAngle, stored);
        // Only the opposite button is clicked, so the choice really changes: a stored 1 or 2
        // becomes 0 through horizontal, a stored 0 becomes 1 through vertical.
        Get<QRadioButton>(*page, stored ? CTableSetDlg::IDC_HORIZONTAL : CTableSetDlg::IDC_VERTICAL)->click();
        ASSERT_TRUE(page->OnOK());
        EXPECT_EQ(table.RotateAngle, stored ? 0 : 1);
    }
}

TEST_F(TableSetupPage, TheControlsWriteTheTableFlagsAndNumbers)
{
    CQuorelTableConfig table = ListTable();
    const auto page = Page(&table);
    const auto click = [&](int id) { Get<QAbstractButton>(*page, id)->click(); };
    // Replaces the whole text of a box at once, without key events.
    const auto type = [&](int id, const QString& text) { Get<QLineEdit>(*page, id)->setText(text); };
    EXPECT_TRUE(Get<QAbstractButton>(*page, CTableSetDlg::IDC_ACTIVE)->isChecked());
    EXPECT_FALSE(Shown(*page, CTableSetDlg::IDC_SEGMENT_ROWS));

    // The table starts active, so this click switches it off. The clicks after it replace the
    // detail list kind by the signature kind, turn the row direction and allow segments, which
    // brings the segment rows box into view.
    click(CTableSetDlg::IDC_ACTIVE);
    click(CTableSetDlg::IDC_SIGNATURE_TABLE);
    click(CTableSetDlg::IDC_REVERSED);
    click(CTableSetDlg::IDC_ALLOW_SEGMENTS);
    EXPECT_TRUE(Shown(*page, CTableSetDlg::IDC_SEGMENT_ROWS));
    type(CTableSetDlg::IDC_SEGMENT_ROWS, "12");
    type(CTableSetDlg::IDC_TITLE_HEIGHT, "9.5");
    // Blanks around a number are accepted, and so is the exponent form used below for the y
    // offset, where "1e1" is stored as 10.
    type(CTableSetDlg::IDC_ITEM_HEIGHT, " 6 ");
    type(CTableSetDlg::IDC_X_OFFSET, "-2.25");
    type(CTableSetDlg::IDC_Y_OFFSET, "1e1");
    click(CTableSetDlg::IDC_UPPER_LEFT);
    click(CTableSetDlg::IDC_VERTICAL);
    // The page has no box for its name here; the name is handed over and reaches the table with
    // the next OnOK.
    page->SetPageName(QStringLiteral("签字清单"));
    ASSERT_TRUE(page->OnOK());
    EXPECT_EQ(table.Name, QStringLiteral("签字清单"));
    // From DETAIL_LIST, ROWS_DOWNWARD and NO_SEPARATOR: switching off adds SWITCHED_OFF, the radio
    // puts SIGNATURE in place of DETAIL_LIST, reversing takes ROWS_DOWNWARD away and the segment
    // box adds SEGMENTED. NO_SEPARATOR was not touched and stays.
    EXPECT_EQ(table.Flag, TABLE_SWITCHED_OFF | TABLE_SIGNATURE | TABLE_SEGMENTED | TABLE_NO_SEPARATOR);
    EXPECT_EQ(table.FixItemNum, 12);
    EXPECT_EQ(table.TitleHeight, 9.5);
    EXPECT_EQ(table.ItemHeight, 6);
    EXPECT_EQ(table.XOffset, -2.25);
    EXPECT_EQ(table.YOffset, 10);
    EXPECT_EQ(table.AlignMode, 3u);
    EXPECT_EQ(table.RotateAngle, 1);

    // As a property table: the title-block and signature boxes, the list bits left as they were.
    click(CTableSetDlg::IDC_PROPERTY_TABLE);
    EXPECT_FALSE(Shown(*page, CTableSetDlg::IDC_SEGMENT_ROWS));
    click(CTableSetDlg::IDC_TITLE_BLOCK);
    click(CTableSetDlg::IDC_ACTIVE);
    // The height boxes are hidden in the property layout and are not read there, so a text that is
    // no number neither stops OnOK nor changes the stored 9.5.
    type(CTableSetDlg::IDC_TITLE_HEIGHT, "not read in this layout");
    ASSERT_TRUE(page->OnOK());
    // The second click on the active box takes SWITCHED_OFF away again, and the property layout
    // drops the SIGNATURE kind. SEGMENTED stays although its box is out of sight, so going back to
    // a list loses nothing.
    EXPECT_EQ(table.Flag, TABLE_PROPERTY | TABLE_TITLE | TABLE_SEGMENTED | TABLE_NO_SEPARATOR);
    EXPECT_EQ(table.TitleHeight, 9.5);
}

TEST_F(TableSetupPage, ABoxWithoutANumberIsRefusedAndTheTableStaysAsItWas)
{
    // A number box must hold a number and nothing else. "12abc" is refused as a whole and not read
    // as 12, and an empty box is not taken as 0. The corner cells of the grid are read less
    // strictly.
    for (const char* text : {"12abc", "", "abc", "--1"}) {
        SCOPED_TRACE(text);
        CQuorelTableConfig table = builtIn.TableConfigs()[1];
        const CQuorelTableConfig original = table;
        const auto page = Page(&table);
        // An accepted edit in the grid is waiting when OnOK fails. The comparison at the end shows
        // that it does not reach the table either: a refusal stores nothing, not even the parts
        // that were valid.
        EditCell(*page, 0, 2, QStringLiteral("编号"));
        Get<QLineEdit>(*page, CTableSetDlg::IDC_ITEM_HEIGHT)->setText(text);
        // The recorder is shared by all rounds of the loop, so it is emptied to count only the
        // message of this OnOK.
        prompts.messages.clear();
        EXPECT_FALSE(page->OnOK());
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages.front().text, QStringLiteral("请输入一个数字。"));
        EXPECT_EQ(table.Compare(original), 0u);
    }
}

TEST_F(TableSetupPage, TheChooserOffersTheSystemFieldsAndAddsAFieldOnTheLastRow)
{
    CQuorelTableConfig& title = builtIn.TableConfigs()[0];
    const auto page = Page(&title);
    CEditListCtrl& grid = *page->FieldGrid();
    // The empty row, which is row 10 for the ten built-in fields.
    const int last = grid.rowCount() - 1;
    ClickCell(grid, last, 1);
    QComboBox* chooser = page->FieldChooser();
    ASSERT_TRUE(chooser->isVisible());
    EXPECT_EQ(chooser->objectName(), "1449");
    QStringList entries;
    for (int i = 0; i < chooser->count(); ++i)
        entries << chooser->itemText(i);
    // Each entry reads label, slash, field name. The order matters below, where the entry at index
    // 1 is picked.
    EXPECT_EQ(entries, (QStringList{"更新日期/-FileDate-", "文件名/-FileName-", "文件路径/-FilePath-", "幅面/-FormSize-",
                                    "折算幅面/-NormalFormSize-", "比例/-Proportion-", "签字/-Signed-"}));
    // Nothing is chosen on the empty row: leaving the chooser untouched adds no field.
    EXPECT_EQ(chooser->currentIndex(), -1);
    // A click on another cell is how the chooser is left; what it holds is taken over at that
    // moment.
    ClickCell(grid, 0, 3);
    EXPECT_FALSE(chooser->isVisible());
    EXPECT_EQ(grid.rowCount(), last + 1);

    // The entry picked from the chooser's list is taken when the chooser is left.
    ClickCell(grid, last, 1);
    // The list has to be up before an entry can be made current in it, hence the events processed
    // after opening. Enter goes to the list and closes only that; the chooser stays open until
    // another cell is clicked.
    chooser->showPopup();
    QApplication::processEvents();
    chooser->view()->setCurrentIndex(chooser->model()->index(1, 0));
    QTest::keyClick(chooser->view(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_TRUE(chooser->isVisible());
    EXPECT_EQ(chooser->currentText(), QStringLiteral("文件名/-FileName-"));
    ClickCell(grid, 0, 2);
    // The filled row becomes a field and a new empty row follows it, so the count grows by one.
    EXPECT_EQ(grid.rowCount(), last + 2);
    // The entry is split at the slash: the right part becomes the name and the left part the
    // label. The new field starts with both corners at 0, 0 and with no flag column ticked. That
    // it is a system field is not visible in the grid and is checked after OnOK.
    EXPECT_EQ(Row(*page, last), (QStringList{"-FileName-", "文件名", "0, 0", "0, 0", "2", "2", "2", "2"}));
    EXPECT_EQ(Row(*page, last + 1).mid(0, 4), (QStringList{"", "", "", ""}));

    // A typed name without "/" stays whole; one on a filled row renames the field, not its label.
    ChooseName(*page, last + 1, QStringLiteral("图样标记"));
    // Row 2 was called 材料 and had the same label. Renaming changes column 1 alone, so a label the
    // user relies on is not overwritten.
    ChooseName(*page, 2, QStringLiteral("材质"));
    EXPECT_EQ(grid.GetItemText(2, 2), QStringLiteral("材料"));
    // An opened chooser shows the row's name.
    ClickCell(grid, last, 1);
    ClickCell(grid, last, 1);
    EXPECT_EQ(chooser->currentText(), QStringLiteral("-FileName-"));
    QTest::keyClick(chooser, Qt::Key_Escape);

    ASSERT_TRUE(page->OnOK());
    // Ten built-in fields, the one picked from the list and the typed one.
    ASSERT_EQ(title.Fields.size(), 12u);
    EXPECT_EQ(title.Fields[2].Name, QStringLiteral("材质"));
    EXPECT_EQ(title.Fields[2].Label, QStringLiteral("材料"));
    const CQuorelField& fileName = title.Fields[10];
    EXPECT_EQ(fileName.Name, "-FileName-");
    EXPECT_EQ(fileName.Label, QStringLiteral("文件名"));
    // Choosing a listed system field sets FIELD_SYSTEM, while the typed name further down gets no
    // flag and takes its own name as label.
    EXPECT_EQ(fileName.Flag, FIELD_SYSTEM);
    EXPECT_EQ(fileName.Type, platform::VT_BSTR);
    EXPECT_EQ(title.Fields[11].Name, QStringLiteral("图样标记"));
    EXPECT_EQ(title.Fields[11].Label, QStringLiteral("图样标记"));
    EXPECT_EQ(title.Fields[11].Flag, 0);
}

TEST_F(TableSetupPage, AFieldInsertedBeforeTheThirdMovesTheOthersWithTheirFlagsAndPlaces)
{
    CQuorelTableConfig table = ListTable();
    // FIELD_HIDDEN has a column in the grid, FIELD_DECLARE has none. Both must travel with the
    // field when its row moves.
    table.Fields[3].Flag = FIELD_HIDDEN | FIELD_DECLARE;
    const CQuorelTableConfig original = table;
    const auto page = Page(&table);
    // Rows count from 0, so row 2 is the third field and the new one takes its place.
    GridCommand(*page->FieldGrid(), 2, CEditListCtrl::ID_INSERT_ITEM);
    EditCell(*page, 2, 3, "-15");
    EditCell(*page, 2, 4, "-5.5");
    // The old fourth field now stands in row 4. Its left edge is -100 + 3 * 20 = -40 and its right
    // edge -20, and the 1 in the third flag column is its hidden flag.
    EXPECT_EQ(Row(*page, 4), (QStringList{"列4", "列4", "-40", "-20", "2", "2", "1", "2"}));
    ASSERT_TRUE(page->OnOK());
    ASSERT_EQ(table.Fields.size(), 6u);
    // The inserted row brings a name of its own; it is compared with what the grid shows, so no
    // particular text is required.
    EXPECT_EQ(table.Fields[2].Name, page->FieldGrid()->GetItemText(2, 1));
    EXPECT_EQ(table.Fields[2].Rect.left, -15);
    EXPECT_EQ(table.Fields[2].Rect.right, -5.5);
    // The old fields 2, 3 and 4 are found one place further on, at 3, 4 and 5. Each must be equal
    // in full, with the flag that no column shows. If the flags went by row number instead of by
    // field, field 3 would fail here.
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(table.Fields[static_cast<std::size_t>(i) + 1].Compare(original.Fields[static_cast<std::size_t>(i)]), 0u) << i;
    EXPECT_EQ(table.Fields[1].Compare(original.Fields[1]), 0u);
}

TEST_F(TableSetupPage, SwitchingLayoutsShowsTheStoredBoundariesAndTheSegmentBoxFollowsItsRule)
{
    CQuorelTableConfig& title = builtIn.TableConfigs()[0];
    const auto page = Page(&title);
    auto* property = Get<QCheckBox>(*page, CTableSetDlg::IDC_PROPERTY_TABLE);
    auto* segments = Get<QCheckBox>(*page, CTableSetDlg::IDC_ALLOW_SEGMENTS);
    // Typed into the grid but not yet confirmed with OnOK, so the table still holds -50, 0 when
    // the layout changes.
    EditCell(*page, 0, 3, "-99, 99");

    property->click();
    EXPECT_FALSE(page->IsPropertyMode());
    EXPECT_EQ(Header(*page, 1), QStringLiteral("字段名"));
    EXPECT_EQ(page->FieldGrid()->GetItemText(0, 3), "-50");   // the typed corner gave way
    EXPECT_EQ(page->FieldGrid()->GetItemText(0, 4), "0");
    // The title block had no list kind stored, and the page falls back to the detail list.
    EXPECT_TRUE(Get<QRadioButton>(*page, CTableSetDlg::IDC_DETAIL_LIST)->isChecked());
    EXPECT_TRUE(Shown(*page, CTableSetDlg::IDC_ITEM_HEIGHT));
    // The segment rows box needs two things at once: the list layout and the ticked segment box.
    // The clicks that follow go through the combinations. The tick is kept while the property
    // layout hides the box, so the box returns with the list layout.
    EXPECT_FALSE(Shown(*page, CTableSetDlg::IDC_SEGMENT_ROWS));
    segments->click();
    EXPECT_TRUE(Shown(*page, CTableSetDlg::IDC_SEGMENT_ROWS));
    EXPECT_TRUE(Shown(*page, CTableSetDlg::IDC_SEGMENT_ROWS_LABEL));
    property->click();
    EXPECT_FALSE(Shown(*page, CTableSetDlg::IDC_SEGMENT_ROWS));
    EXPECT_EQ(page->FieldGrid()->GetItemText(0, 3), "-50, 0");
    property->click();
    EXPECT_TRUE(Shown(*page, CTableSetDlg::IDC_SEGMENT_ROWS));
    segments->click();
    EXPECT_FALSE(Shown(*page, CTableSetDlg::IDC_SEGMENT_ROWS));

    // As a list the columns give left and right; the rows' unused heights stay as stored.
    EditCell(*page, 1, 4, "-10");
    ASSERT_TRUE(page->OnOK());
    EXPECT_FALSE(title.IsPropertyTable());
    EXPECT_TRUE(title.IsDetailList());
    EXPECT_EQ(title.Fields[1].Rect.right, -10);
    EXPECT_EQ(title.Fields[1].Rect.top, 38);
    EXPECT_EQ(title.Fields[1].Rect.bottom, 18);
}

TEST_F(TableSetupPage, CornerTextsAreReadUpToTheFirstThingThatIsNoNumber)
{
    // The lower left text gives left and bottom, the upper right text gives right and top. In the
    // second case -12.5 and 3.25 come from the first text, 40 and 17 from the second, where blanks
    // are skipped and "mm" ends the number. In the third, "x, y" gives 0 and 0, and the part after
    // the second comma is ignored.
    const struct {
        const char* low;
        const char* high;
        ZPRect expected;   // left, top, right, bottom
    } cases[] = {
        {"25", "abc, 7", ZPRect(0, 7, 0, 25)},           // no comma: x 0, y the number
        {"-12.5, 3.25", " 40 , 17mm", ZPRect(-12.5, 17, 40, 3.25)},
        {"x, y", "1,2,3", ZPRect(0, 2, 1, 0)},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.low);
        CQuorelTableConfig title = builtIn.TableConfigs()[0];
        const auto page = Page(&title);
        // EditCell also checks that the cell keeps the text exactly as typed; the numbers appear
        // in the table after OnOK. A corner that cannot be read counts as 0 and does not stop
        // OnOK, unlike the number boxes.
        EditCell(*page, 3, 3, entry.low);
        EditCell(*page, 3, 4, entry.high);
        ASSERT_TRUE(page->OnOK());
        const ZPRect& rect = title.Fields[3].Rect;
        EXPECT_EQ((std::array{rect.left, rect.top, rect.right, rect.bottom}),
                  (std::array{entry.expected.left, entry.expected.top, entry.expected.right, entry.expected.bottom}));
    }
}

TEST_F(TableSetupPage, FractionalPlacesAreShownAndKept)
{
    CQuorelTableConfig table = ListTable();
    table.Fields[0].Rect = ZPRect(-42.5, 10, -37.125, 0);
    // 0.1 has no exact binary form. The box must show it short, and the shown text must still read
    // back to an equal value.
    table.XOffset = 0.1;
    const CQuorelTableConfig original = table;
    const auto page = Page(&table);
    EXPECT_EQ(page->FieldGrid()->GetItemText(0, 3), "-42.5");
    EXPECT_EQ(page->FieldGrid()->GetItemText(0, 4), "-37.125");
    EXPECT_EQ(Text(*page, CTableSetDlg::IDC_X_OFFSET), "0.1");
    ASSERT_TRUE(page->OnOK());
    EXPECT_EQ(table.Compare(original), 0u);
}

TEST_F(TableSetupPage, ANewTableStartsAsASwitchedOffPropertyTableAtTheLowerRight)
{
    const auto page = Page(nullptr);
    // Without a table the page creates one, and the defaults it shows are those that OnOK stores.
    ASSERT_TRUE(page->TableConfig());
    EXPECT_FALSE(Get<QAbstractButton>(*page, CTableSetDlg::IDC_ACTIVE)->isChecked());
    EXPECT_TRUE(Get<QAbstractButton>(*page, CTableSetDlg::IDC_PROPERTY_TABLE)->isChecked());
    EXPECT_TRUE(Get<QAbstractButton>(*page, CTableSetDlg::IDC_LOWER_RIGHT)->isChecked());
    EXPECT_TRUE(Get<QAbstractButton>(*page, CTableSetDlg::IDC_HORIZONTAL)->isChecked());
    EXPECT_EQ(page->FieldGrid()->rowCount(), 1);
    page->SetPageName(QStringLiteral("新配置表1"));
    ASSERT_TRUE(page->OnOK());
    const CQuorelTableConfig& table = *page->TableConfig();
    EXPECT_EQ(table.Name, QStringLiteral("新配置表1"));
    // ROWS_DOWNWARD is set from the start, though the control for the row direction is not shown
    // in the property layout.
    EXPECT_EQ(table.Flag, TABLE_SWITCHED_OFF | TABLE_PROPERTY | TABLE_ROWS_DOWNWARD);
    EXPECT_EQ(table.FixItemNum, -1);
    EXPECT_EQ(table.ItemHeight, 0);
    EXPECT_TRUE(table.Fields.empty());
}

TEST_F(TableSetupPage, DeletingEveryFieldStoresATableWithoutFields)
{
    CQuorelTableConfig& details = builtIn.TableConfigs()[1];
    const auto page = Page(&details);
    // Always the first row: after each deletion the next field moves up into it. The loop ends
    // because every command takes one field away, and the empty row for new fields remains.
    while (page->FieldCount() > 0)
        GridCommand(*page->FieldGrid(), 0, CEditListCtrl::ID_DELETE_ITEM);
    EXPECT_EQ(page->FieldGrid()->rowCount(), 1);
    ASSERT_TRUE(page->OnOK());
    EXPECT_TRUE(details.Fields.empty());
    // A field whose name was emptied is left out.
    CQuorelTableConfig title = builtIn.TableConfigs()[0];
    const auto other = Page(&title);
    // Writes the cell directly, without the name chooser. OnOK drops the nameless row, which
    // leaves nine of the ten fields.
    other->FieldGrid()->SetItemText(4, 1, QString());
    ASSERT_TRUE(other->OnOK());
    EXPECT_EQ(title.Fields.size(), 9u);
}

} // namespace
