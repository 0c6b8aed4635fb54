// The extraction page inside the all-settings dialog: one tab per table and the "  +  " tab, the
// tab menu (new, copy, delete, rename) with names kept unique, the check of the BOM definitions'
// field names, what OK saves (and when it saves nothing), the process-wide tables replaced only
// while no extraction worker reads them, and the road from the page to extraction: a title-block
// field taught on the page comes out of the GB sample drawings, and a revision table ("更改栏")
// taught on the page returns the rows of a drawing that has one.
#include "app/settings/CAllsetTabCtrl.h"
#include "app/settings/CBomAllSettingDlg.h"
#include "app/settings/CBomTableSetDlg.h"
#include "app/settings/CCustomTabCtrl.h"
#include "app/settings/CDrawingSetDlg.h"
#include "app/settings/CEditListCtrl.h"
#include "app/settings/CShowDWGSetDlg.h"
#include "app/settings/CTableSetDlg.h"
#include "app/settings/tests/SettingsTestSupport.h"
#include "app/settings/tests/TablePageDriver.h"
#include "app/shell/CQuorelDelvanDoc.h"
#include "app/testing/SampleDrawings.h"
#include "core/extraction/CBOMConfig.h"
#include "core/extraction/CQuorelTable.h"
#include "core/model/CDrawingDoc.h"
#include "core/model/CViewPort.h"
#include "core/model/TextUtilities.h"
#include "kit/db/Database.h"
#include "kit/db/Entities.h"
#include "kit/dxf/DxfWriter.h"
#include "platform/testing/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QSet>
#include <QTabBar>

#include <atomic>
#include <chrono>
#include <thread>

using namespace settingstest;

namespace {

// Each test starts from the built-in tables in the process-wide configuration and works on the
// dialog that Open returns. The helpers send mouse, menu and key events, so edits take the same
// way through the widgets as a user's. Results are then read from the tabs, from the process-wide
// configuration, or from a configuration loaded afresh from disk.
class ExtractionPage : public SettingsTest {
protected:
    // Tests queue one entry in buttonAnswers for each question they expect and read what was asked
    // from messages, which keeps growing until a test clears it.
    ScriptedPrompts prompts;

    void SetUp() override
    {
        SettingsTest::SetUp();
        // This configuration is static and outlives a test, and an accepted dialog for
        // "Mechanical" replaces it. Without the reset, a test would start with the tables the one
        // before it left, such as the single table after the delete test.
        MainUserPreference::m_cQuorelDelvanConfig.Initial(1);
    }

    // The dialog of the set, shown, with the extraction tab clicked.
    static std::unique_ptr<CBomAllSettingDlg> Open(const QString& set)
    {
        auto dialog = std::make_unique<CBomAllSettingDlg>(set);
        dialog->resize(1100, 760);
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        QTabBar* bar = dialog->TabCtrl()->tabBar();
        // Tab 1 of the outer dialog is the extraction page. The page loads its tables when it is
        // first opened; one that was never opened saves nothing, so this click is a precondition
        // for the editing tests.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
        EXPECT_TRUE(dialog->ExtractionPage()->IsLoaded());
        // The page's tabs lay out, as they do before the user sees them.
        QApplication::processEvents();
        return dialog;
    }
    // Two tab controls are nested: the dialog's own, with one tab per settings page, and this one
    // inside the extraction page, with one tab per table.
    static CCustomTabCtrl& Tabs(const CBomAllSettingDlg& dialog) { return *dialog.ExtractionPage()->TabCtrl(); }
    // The "  +  " tab is counted too, so n tables give n + 1 labels.
    static QStringList Labels(const CBomAllSettingDlg& dialog)
    {
        QStringList labels;
        for (int i = 0; i < Tabs(dialog).count(); ++i)
            labels << Tabs(dialog).tabText(i);
        return labels;
    }
    // An index equal to the number of tables hits the "  +  " tab, which adds a table and selects
    // it instead of just switching.
    static void ClickTableTab(CBomAllSettingDlg& dialog, int index)
    {
        QTabBar* bar = Tabs(dialog).tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        // A table page that has just been added needs its layout before its cells can be hit by
        // position.
        QApplication::processEvents();
    }
    // Right-clicks the tab and triggers the command of the tab menu.
    static void TabCommand(CBomAllSettingDlg& dialog, int index, int command)
    {
        CDrawingSetDlg& page = *dialog.ExtractionPage();
        QTabBar* bar = Tabs(dialog).tabBar();
        const QPoint pos = bar->tabRect(index).center();
        QContextMenuEvent menu(QContextMenuEvent::Mouse, pos, bar->mapToGlobal(pos));
        // sendEvent delivers at once, so the menu already exists on the next line; a posted event
        // would need the event loop first.
        QApplication::sendEvent(bar, &menu);
        // A failed ASSERT returns from this helper only, and the calling test runs on.
        ASSERT_TRUE(page.TabMenu());
        ASSERT_TRUE(page.TabMenu()->isVisible());
        // The right click selects the tab first, so the command that follows acts on the tab under
        // the mouse.
        EXPECT_EQ(Tabs(dialog).currentIndex(), index);
        ClickMenuItem(*page.TabMenu(), command);
    }
    // Renames through the tab menu and the in-place editor. With Key_Escape as end the typed label
    // is dropped; with the default Return it is taken, numbered if another tab has it, or refused
    // if empty.
    static void Rename(CBomAllSettingDlg& dialog, int index, const QString& label, Qt::Key end = Qt::Key_Return)
    {
        TabCommand(dialog, index, CDrawingSetDlg::ID_RENAME_TABLE);
        QLineEdit* editor = Tabs(dialog).LabelEditor();
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->selectedText(), Tabs(dialog).tabText(index));
        // For an empty label there is nothing to type, so clearing the box is what makes the label
        // empty.
        editor->clear();
        TypeText(editor, label);
        QTest::keyClick(editor, end);
        // This holds for each ending, including the refused empty label: the editor closes and
        // does not wait for a better name.
        EXPECT_FALSE(Tabs(dialog).IsRenaming());
    }
    // Loads the set into a fresh configuration, so the names come from the file on disk and not
    // from what the dialog or the process holds in memory.
    static QStringList SavedNames(const QString& set)
    {
        CQuorelDelvanConfig saved;
        saved.Load(set);
        QStringList names;
        for (const CQuorelTableConfig& table : saved.TableConfigs())
            names << table.Name;
        return names;
    }
    // Opening a set does not create this file, so its existence tells whether the tables were
    // saved.
    QString ConfigFile(const QString& set) const { return QDir(SetFolder(set)).filePath("QuorelDelvanConfig.xml"); }

    // Every record of the table as texts in field order.
    static std::vector<QStringList> Rows(const CQuorelTable& table)
    {
        std::vector<QStringList> rows;
        for (const CTableRecord& record : table.Records) {
            QStringList row;
            // The prototype gives the field order and each record is asked by field name. The text
            // is new for each field, so a field without a value shows as empty and does not repeat
            // its neighbour's.
            for (const CDrawingInfoField& field : table.Prototype) {
                QString text;
                GetRecordFieldText(&table.Prototype, &record, field.Name, text);
                row << text;
            }
            rows.push_back(row);
        }
        return rows;
    }
};

TEST_F(ExtractionPage, EveryTableHasATabAndThePlusTabAddsNumberedTables)
{
    const auto dialog = Open("Mechanical");
    EXPECT_EQ(Labels(*dialog), (QStringList{"标题栏", "明细表", "  +  "}));
    EXPECT_EQ(Tabs(*dialog).currentIndex(), 0);

    // With two tables the "  +  " tab has index 2. The new table is put in front of it and pushes
    // it to index 3, which is why the next click goes there.
    ClickTableTab(*dialog, 2);
    ClickTableTab(*dialog, 3);
    EXPECT_EQ(Labels(*dialog), (QStringList{"标题栏", "明细表", "新配置表1", "新配置表2", "  +  "}));
    EXPECT_EQ(Tabs(*dialog).currentIndex(), 3);
    CTableSetDlg* added = Tabs(*dialog).ActiveTablePage();
    ASSERT_TRUE(added);
    // A new table starts inactive, as a property table, anchored at the lower right. The revision
    // table test further down clicks its boxes from exactly this state.
    EXPECT_FALSE(Control<QCheckBox>(*added, CTableSetDlg::IDC_ACTIVE)->isChecked());
    EXPECT_TRUE(Control<QCheckBox>(*added, CTableSetDlg::IDC_PROPERTY_TABLE)->isChecked());
    EXPECT_TRUE(Control<QRadioButton>(*added, CTableSetDlg::IDC_LOWER_RIGHT)->isChecked());

    // 新建 goes on counting; a name another tab has, in any letter case, takes the next number.
    Rename(*dialog, 0, QStringLiteral("新配置表3"));
    // Two tables were added, so number 3 would be next, but tab 0 has just taken that name and the
    // new table gets 4. It goes to the end, at index 4, although the menu was opened on tab 1.
    TabCommand(*dialog, 1, CDrawingSetDlg::ID_NEW_TABLE);
    EXPECT_EQ(Labels(*dialog), (QStringList{"新配置表3", "明细表", "新配置表1", "新配置表2", "新配置表4", "  +  "}));
    EXPECT_EQ(Tabs(*dialog).currentIndex(), 4);

    // No menu on the "  +  " tab or beside the tabs.
    QTabBar* bar = Tabs(*dialog).tabBar();
    // The menu is hidden first, so that the visibility check below can only see what the two
    // ShowTabMenu calls do.
    dialog->ExtractionPage()->TabMenu()->hide();
    // Five tables fill indexes 0 to 4, so index 5 is the "  +  " tab. The second point lies two
    // pixels from the right end of the bar, past the last tab.
    dialog->ExtractionPage()->ShowTabMenu(bar->tabRect(5).center());
    dialog->ExtractionPage()->ShowTabMenu(QPoint(bar->width() - 2, bar->height() / 2));
    EXPECT_FALSE(dialog->ExtractionPage()->TabMenu()->isVisible());
    EXPECT_EQ(Tabs(*dialog).currentIndex(), 4);

    dialog->accept();
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(SavedNames("Mechanical"), (QStringList{"新配置表3", "明细表", "新配置表1", "新配置表2", "新配置表4"}));
}

TEST_F(ExtractionPage, ANewOrRenamedNameNeverEqualsAnotherTabsName)
{
    // self is the index of the tab being named, and its own label does not count as a clash. A
    // trailing number is raised as a whole (表19 to 表20); a name without one gets a 1. In the bump
    // case 表1 clashes with tab 1 and becomes 表2, which tab 0 holds, so the result is 表3; a single
    // pass over the tabs would stop at 表2.
    const struct {
        QStringList labels;
        int self;
        const char* name;
        const char* unique;   // empty: the name is free
    } cases[] = {
        {{"名称", "x"}, 1, "名称", "名称1"},
        {{"表2", "x"}, 1, "表2", "表3"},
        {{"表19", "x"}, 1, "表19", "表20"},
        {{"表11", "x"}, 1, "表11", "表12"},
        {{"表2", "表3", "x"}, 2, "表2", "表4"},
        // An earlier tab is looked at again after a bump.
        {{"表2", "表1", "x"}, 2, "表1", "表3"},
        {{"Title", "x"}, 1, "TITLE", "TITLE1"},
        {{"  +  ", "x"}, 1, "  +  ", "  +  1"},
        {{"名称", "名称"}, 1, "名称", "名称1"},
        {{"名称", "x"}, 0, "名称", ""},
        {{"a", "b"}, 1, "c", ""},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        // The result is empty when the name can stay as it is, so a caller must keep its own name
        // then and not use the returned text.
        EXPECT_EQ(CCustomTabCtrl::MakeUniqueName(entry.labels, entry.self, QString::fromUtf8(entry.name)),
                  QString::fromUtf8(entry.unique));
    }
}

TEST_F(ExtractionPage, RenamingATab)
{
    const auto dialog = Open("Mechanical");
    // Tab 0 already has this name, so the label becomes 标题栏1 without a question; the empty message
    // list further down confirms that.
    Rename(*dialog, 1, QStringLiteral("标题栏"));
    EXPECT_EQ(Labels(*dialog), (QStringList{"标题栏", "标题栏1", "  +  "}));
    Rename(*dialog, 1, QStringLiteral("明细表"));
    EXPECT_EQ(Tabs(*dialog).tabText(1), QStringLiteral("明细表"));
    // Escape keeps the label; an empty label is refused and the old one comes back.
    Rename(*dialog, 1, QStringLiteral("零件表"), Qt::Key_Escape);
    EXPECT_EQ(Tabs(*dialog).tabText(1), QStringLiteral("明细表"));
    EXPECT_TRUE(prompts.messages.empty());
    Rename(*dialog, 1, QString());
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages.front().text, QStringLiteral("名称不能为空"));
    EXPECT_EQ(Tabs(*dialog).tabText(1), QStringLiteral("明细表"));
    // Leaving the editor for another tab commits the label.
    TabCommand(*dialog, 1, CDrawingSetDlg::ID_RENAME_TABLE);
    // Neither Return nor Escape is sent here; the click on the other tab alone has to end the
    // rename and keep the text.
    Tabs(*dialog).LabelEditor()->setText(QStringLiteral("零件表"));
    ClickTableTab(*dialog, 0);
    EXPECT_FALSE(Tabs(*dialog).IsRenaming());
    EXPECT_EQ(Labels(*dialog), (QStringList{"标题栏", "零件表", "  +  "}));

    dialog->accept();
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(SavedNames("Mechanical"), (QStringList{"标题栏", "零件表"}));
}

TEST_F(ExtractionPage, CopyingATableTakesItAsThePageShowsIt)
{
    const auto dialog = Open("Mechanical");
    // The edit exists only in the page's grid at this point. The copy must therefore be taken from
    // the widgets, not from the configuration the dialog was loaded from.
    EditCell(*Tabs(*dialog).TablePage(0), 1, 2, QStringLiteral("图样名称"));
    TabCommand(*dialog, 0, CDrawingSetDlg::ID_COPY_TABLE);
    // A copy is placed right behind its original, whereas a new table goes to the end.
    EXPECT_EQ(Labels(*dialog), (QStringList{"标题栏", "标题栏1", "明细表", "  +  "}));
    EXPECT_EQ(Tabs(*dialog).currentIndex(), 1);
    // The copy is a table of its own.
    EditCell(*Tabs(*dialog).TablePage(1), 0, 2, QStringLiteral("图号"));
    // Copying 标题栏1 clashes with the tab itself, so the trailing number is raised and the name is
    // 标题栏2, not 标题栏11.
    TabCommand(*dialog, 1, CDrawingSetDlg::ID_COPY_TABLE);
    EXPECT_EQ(Tabs(*dialog).tabText(2), QStringLiteral("标题栏2"));

    dialog->accept();
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    CQuorelDelvanConfig saved;
    ASSERT_EQ(saved.Load("Mechanical"), 1);
    ASSERT_EQ(saved.GetTableConfigsCount(), 4);
    CQuorelDelvanConfig builtIn;
    builtIn.Initial(1);
    // The expected table starts as the built-in one and takes the same edits as the tabs, step by
    // step. The changes add up: the third comparison expects both labels, because the second copy
    // was made from the already edited first copy. Compare gives 0 for equal tables.
    CQuorelTableConfig expected = builtIn.TableConfigs()[0];
    expected.Fields[1].Label = QStringLiteral("图样名称");
    EXPECT_EQ(saved.TableConfigs()[0].Compare(expected), 0u);
    expected.Name = QStringLiteral("标题栏1");
    expected.Fields[0].Label = QStringLiteral("图号");
    EXPECT_EQ(saved.TableConfigs()[1].Compare(expected), 0u);
    expected.Name = QStringLiteral("标题栏2");
    EXPECT_EQ(saved.TableConfigs()[2].Compare(expected), 0u);
    // The detail list was only moved from index 1 to index 3 by the two copies and must be
    // unchanged.
    EXPECT_EQ(saved.TableConfigs()[3].Compare(builtIn.TableConfigs()[1]), 0u);
}

TEST_F(ExtractionPage, DeletingATableAsksFirst)
{
    const auto dialog = Open("Mechanical");
    // The first pass cancels, and the tabs must stay as they were; the second confirms the same
    // question.
    prompts.buttonAnswers = {QMessageBox::Cancel};
    TabCommand(*dialog, 1, CDrawingSetDlg::ID_DELETE_TABLE);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("确定要删除 “明细表” 配置吗？注：此选项不可恢复！"));
    EXPECT_EQ(prompts.messages[0].buttons, QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(Labels(*dialog), (QStringList{"标题栏", "明细表", "  +  "}));

    prompts.buttonAnswers = {QMessageBox::Ok};
    TabCommand(*dialog, 1, CDrawingSetDlg::ID_DELETE_TABLE);
    EXPECT_EQ(Labels(*dialog), (QStringList{"标题栏", "  +  "}));
    EXPECT_EQ(Tabs(*dialog).currentIndex(), 0);

    // The built-in BOM definitions sum the detail list's 数量: the check names it, the user saves.
    dialog->accept();
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    // The messages add up over the whole test: the cancelled question, the confirmed one, and the
    // warning about the BOM definitions.
    ASSERT_EQ(prompts.messages.size(), 3u);
    EXPECT_EQ(prompts.messages[2].text,
              QStringLiteral("汇总表配置中 材料清单:数量   标准件清单:数量   通用件清单:数量  包含错误或不存在,点击确定保存"));
    EXPECT_EQ(SavedNames("Mechanical"), (QStringList{"标题栏"}));
    // "Mechanical" is the set the process is using, so OK replaces the process-wide tables as well
    // as the file.
    EXPECT_EQ(MainUserPreference::m_cQuorelDelvanConfig.GetTableConfigsCount(), 1);
}

TEST_F(ExtractionPage, WithNoTableLeftNothingIsSavedButTheOtherPagesAre)
{
    MakeSets({"Civil"});
    const auto dialog = Open("Civil");
    prompts.buttonAnswers = {QMessageBox::Ok, QMessageBox::Ok};
    // Deleting from the back keeps index 0 valid for the second command.
    TabCommand(*dialog, 1, CDrawingSetDlg::ID_DELETE_TABLE);
    TabCommand(*dialog, 0, CDrawingSetDlg::ID_DELETE_TABLE);
    EXPECT_EQ(Labels(*dialog), (QStringList{"  +  "}));
    dialog->accept();
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    // Both messages are the delete questions. With no table left there is no warning about the BOM
    // definitions, although the fields they name are now defined nowhere.
    EXPECT_EQ(prompts.messages.size(), 2u);
    EXPECT_FALSE(QFileInfo::exists(ConfigFile("Civil")));
    // This file belongs to another page of the dialog, which is saved regardless of the extraction
    // page.
    EXPECT_TRUE(QFileInfo::exists(QDir(SetFolder("Civil")).filePath("DwgSettingConfig.xml")));
}

TEST_F(ExtractionPage, ANumberBoxWithoutANumberKeepsTheDialogOpenAndWritesNothing)
{
    MakeSets({"Mechanical"});
    // A snapshot of the set's folder, compared at the end, catches a partial save by any page and
    // not just by this one.
    const auto before = TreeOf(SetFolder("Mechanical"));
    const auto dialog = Open("Mechanical");
    ClickTableTab(*dialog, 1);
    Control<QLineEdit>(*Tabs(*dialog).TablePage(1), CTableSetDlg::IDC_ITEM_HEIGHT)->setText("7mm");
    // The bad number is left on a tab that is not showing, so the dialog has to bring that tab
    // back by itself.
    ClickTableTab(*dialog, 0);
    dialog->accept();
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("请输入一个数字。"));
    // Both levels must lead to the bad box: the extraction page in the dialog, and table tab 1
    // within it.
    EXPECT_EQ(dialog->TabCtrl()->currentWidget(), dialog->ExtractionPage());
    EXPECT_EQ(Tabs(*dialog).currentIndex(), 1);
    EXPECT_EQ(TreeOf(SetFolder("Mechanical")), before);
}

TEST_F(ExtractionPage, BomDefinitionsAreCheckedForFieldsNoTableDefines)
{
    CQuorelDelvanConfig tables;
    tables.Initial(1);   // 名称, 代号, 数量, 材料, 重量 ... but no 图号
    // In displayFields only the names behind the slash are looked up; they are split at commas and
    // trimmed. Names such as -Sum1- pass without a table field, and so does a group with no name
    // behind the slash. In the sum and the classify field the bracketed names are looked up.
    // Example: "[代号/ 图号 , 代号 ,规格]" gives 图号, 代号 and 规格; 代号 is known, so "图号 规格" is missing.
    const struct {
        const char* displayFields;
        const char* sum;
        const char* classify;
        const char* missing;   // empty: passes
    } cases[] = {
        {"[数量/-Sum1-],[名称/名称]", "", "", ""},
        {"[代号/代号,图号]", "", "", "图号"},
        {"[代号/ 图号 , 代号 ,规格]", "", "", "图号 规格"},
        {"[文件/-FileName-],[类型/-Type2-],[备注/],[备注]", "", "", ""},
        {"", "[重量]*[件数]", "[材质]", "件数 材质"},
        // Each name stands once, where it was last met.
        {"[a/图号],[b/规格]", "[图号]", "", "规格 图号"},
        {"[名称/NAME]", "", "", "NAME"},   // names compare with letter case
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.displayFields);
        CBOMConfig boms;
        auto bom = std::make_unique<CBomDefine>(QStringLiteral("零件表"));
        bom->TableFields = QString::fromUtf8(entry.displayFields);
        // An empty sum adds no expression at all, so those cases run with an empty list and not
        // with an empty expression.
        if (*entry.sum)
            bom->SumExpressionDefines.emplace_back(QString::fromUtf8(entry.sum));
        bom->ClassifyField = QString::fromUtf8(entry.classify);
        boms.AddBomDefine(std::move(bom));
        QString text;
        const bool passed = CDrawingSetDlg::CheckBomReferences(tables, boms, text);
        EXPECT_EQ(passed, !*entry.missing);
        // The heading is in the text even when the check passes, so the return value decides and
        // not whether the text is empty. Each faulty definition adds its name, a colon, its
        // missing fields and two spaces.
        EXPECT_EQ(text, passed ? QStringLiteral("汇总表配置中")
                               : QStringLiteral("汇总表配置中 零件表:") + QString::fromUtf8(entry.missing) + QStringLiteral("  "));
    }
    // Without any known name nothing is missing.
    CBOMConfig boms;
    boms.Initial(1);
    QString text;
    // A configuration without tables passes although the built-in definitions name many fields;
    // otherwise each of them would be reported.
    EXPECT_TRUE(CDrawingSetDlg::CheckBomReferences(CQuorelDelvanConfig(), boms, text));
}

TEST_F(ExtractionPage, CancelAtTheBomWarningKeepsTheStoredTablesAndSavesTheOtherPages)
{
    CBOMConfig boms;
    auto bom = std::make_unique<CBomDefine>(QStringLiteral("零件表"));
    // None of the built-in tables defines 图号, so this stored definition alone is enough to bring
    // up the warning.
    bom->TableFields = QStringLiteral("[图号/图号]");
    boms.AddBomDefine(std::move(bom));
    ASSERT_EQ(boms.Save("Mechanical"), 1);

    {
        // Never opened: nothing is saved, but the stored tables are checked.
        CBomAllSettingDlg dialog("Mechanical");
        dialog.show();
        dialog.accept();
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].text, QStringLiteral("汇总表配置中 零件表:图号  包含错误或不存在,点击确定保存"));
        EXPECT_FALSE(QFileInfo::exists(ConfigFile("Mechanical")));
    }
    prompts.messages.clear();
    // The list was cleared so that the count below covers this dialog only, and the single answer
    // is meant for the warning.
    prompts.buttonAnswers = {QMessageBox::Cancel};
    const auto dialog = Open("Mechanical");
    // Adds a third table, so that there is a change to be dropped. The check box on the drawing
    // page is the change that must survive.
    ClickTableTab(*dialog, 2);
    Control<QCheckBox>(*dialog->DwgPage(), CShowDWGSetDlg::IDC_EXPLODE_PROXIES)->setChecked(false);
    dialog->accept();
    // Cancel at the warning does not keep the dialog open; it leaves out the tables and lets the
    // other pages save.
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(prompts.messages.size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(ConfigFile("Mechanical")));
    // The process-wide tables stay at two as well, so file and process do not drift apart.
    EXPECT_EQ(MainUserPreference::m_cQuorelDelvanConfig.GetTableConfigsCount(), 2);
    CDwgSettingConfig dwg;
    ASSERT_EQ(dwg.Load("Mechanical"), 1);
    EXPECT_EQ(dwg.ExplodeProxyEnt, 0);

    // A field 图号 in some table satisfies the check.
    prompts.messages.clear();
    const auto again = Open("Mechanical");
    // Renames the first title-block field from 代号 to 图号. The stored definition asks for nothing
    // else, so no warning appears and the file is written for the first time.
    ChooseName(*Tabs(*again).TablePage(0), 0, QStringLiteral("图号"));
    again->accept();
    ASSERT_EQ(again->result(), QDialog::Accepted);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_TRUE(QFileInfo::exists(ConfigFile("Mechanical")));
}

TEST_F(ExtractionPage, TheProcessWideTablesAreReplacedOnlyWhileNoWorkerReadsThem)
{
    const auto dialog = Open("Mechanical");
    ClickTableTab(*dialog, 2);   // a third table

    std::atomic<bool> reading{false};
    std::atomic<int> tablesSeenAtEnd{-1};
    std::thread worker([&] {
        // The use lasts as long as this named object, to the end of the lambda. Written as an
        // unnamed temporary it would end at once and protect nothing.
        const MainUserPreference::ConfigurationUse use;
        reading = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Read as the last step while the use is still held: if the dialog replaced the tables
        // during the 300 ms, this would see three.
        tablesSeenAtEnd = MainUserPreference::m_cQuorelDelvanConfig.GetTableConfigsCount();
    });
    // The dialog may be accepted only after the worker holds its use. Otherwise the tables could
    // be replaced first and the worker would count three.
    while (!reading)
        std::this_thread::yield();
    dialog->accept();
    worker.join();
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(tablesSeenAtEnd, 2);
    EXPECT_EQ(MainUserPreference::m_cQuorelDelvanConfig.GetTableConfigsCount(), 3);

    // Another set leaves the process-wide tables alone.
    MakeSets({"Civil"});
    const auto other = Open("Civil");
    ClickTableTab(*other, 2);
    ClickTableTab(*other, 3);
    other->accept();
    // Two built-in tables and two added ones go to the file of "Civil", while the process keeps
    // the three tables of "Mechanical".
    EXPECT_EQ(SavedNames("Civil").size(), 4);
    EXPECT_EQ(MainUserPreference::m_cQuorelDelvanConfig.GetTableConfigsCount(), 3);
}

TEST_F(ExtractionPage, TheCheckReadsTheBomDefinitionsTheSummaryPageIsAboutToSave)
{
    const auto dialog = Open("Mechanical");
    dialog->TabCtrl()->setCurrentWidget(dialog->SummaryPage());
    ASSERT_TRUE(dialog->SummaryPage()->IsLoaded());
    // The change is made in the summary page's working copy and is not on disk yet, so the warning
    // can only come from a check that reads this copy.
    dialog->SummaryPage()->WorkingCopy().GetBomDefineAt(0)->TableFields = QStringLiteral("[图号/图号]");
    dialog->accept();
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("汇总表配置中 图纸清单:图号  包含错误或不存在,点击确定保存"));
}

TEST_F(ExtractionPage, OutsideTheDialogThePageEditsACopyOfTheProcessWideTables)
{
    CDrawingSetDlg page;
    page.resize(1000, 700);
    page.show();
    // Inside the dialog, opening the tab loads the page; standing alone it must be loaded by hand
    // before its tables exist.
    page.LoadOnce();
    QApplication::processEvents();
    // TableCount leaves out the "  +  " tab, unlike count().
    ASSERT_EQ(page.TabCtrl()->TableCount(), 2);
    EditCell(*page.TabCtrl()->TablePage(0), 0, 2, QStringLiteral("图号"));
    // The order is Validate, SaveInto, Publish. The first two leave the process-wide tables alone,
    // as the next line checks for Validate; only Publish replaces them.
    ASSERT_EQ(page.Validate(), SettingsPage::Check::Save);
    EXPECT_TRUE(MainUserPreference::m_cQuorelDelvanConfig.TableConfigs()[0].Fields[0].Label.isEmpty());
    QString error;
    ASSERT_TRUE(page.SaveInto(page.EditedSet(), &error));
    {
        // Publish runs under a ConfigurationChange, the counterpart of the ConfigurationUse a
        // reader holds. The inner scope ends it before the results are read.
        const MainUserPreference::ConfigurationChange change;
        page.Publish();
    }
    EXPECT_EQ(MainUserPreference::m_cQuorelDelvanConfig.TableConfigs()[0].Fields[0].Label, QStringLiteral("图号"));
    CQuorelDelvanConfig saved;
    ASSERT_EQ(saved.Load("Mechanical"), 1);
    EXPECT_EQ(saved.Compare(MainUserPreference::m_cQuorelDelvanConfig), 0u);
}

TEST_F(ExtractionPage, ATitleBlockFieldTaughtOnThePageComesOutOfTheGbSamples)
{
    QD_REQUIRE_SHARED_DATA();
    {
        const auto dialog = Open("Mechanical");
        CTableSetDlg& title = *Tabs(*dialog).TablePage(0);
        // The last row of the grid is the empty one. Naming it turns it into a field and adds a
        // new empty row below, which is why the second field goes to last + 1.
        const int last = title.FieldGrid()->rowCount() - 1;
        // The drawing's file name, and the label of the "设计" row of the signature area.
        ClickCell(*title.FieldGrid(), last, 1);
        // This entry sets two cells at once: the part before the slash becomes the label, the part
        // after it the field name.
        title.FieldChooser()->setCurrentIndex(title.FieldChooser()->findText(QStringLiteral("文件名/-FileName-")));
        QTest::keyClick(title.FieldChooser(), Qt::Key_Return);
        ChooseName(title, last + 1, QStringLiteral("设计栏"));
        EditCell(title, last + 1, 3, "-180, 21");
        EditCell(title, last + 1, 4, "-168, 28");
        dialog->accept();
        ASSERT_EQ(dialog->result(), QDialog::Accepted);
    }
    // Reloaded, the page shows both fields; the process took them too.
    const auto reloaded = Open("Mechanical");
    const CEditListCtrl& grid = *Tabs(*reloaded).TablePage(0)->FieldGrid();
    // Ten built-in fields, the two taught ones and the empty last row.
    ASSERT_EQ(grid.rowCount(), 13);
    EXPECT_EQ(grid.GetItemText(10, 1), "-FileName-");
    EXPECT_EQ(grid.GetItemText(10, 2), QStringLiteral("文件名"));
    EXPECT_EQ(grid.GetItemText(11, 1), QStringLiteral("设计栏"));
    EXPECT_EQ(grid.GetItemText(11, 3), "-180, 21");
    EXPECT_EQ(grid.GetItemText(11, 4), "-168, 28");
    // Closed without saving, so the drawings below are read with what the first dialog stored.
    reloaded->reject();
    ASSERT_EQ(MainUserPreference::m_cQuorelDelvanConfig.GetTableConfigsCount(), 2);
    EXPECT_EQ(MainUserPreference::m_cQuorelDelvanConfig.TableConfigs()[0].Fields.size(), 12u);

    CQuorelDelvanDoc doc;
    doc.SetTitle("gb.bom");
    ASSERT_TRUE(doc.OnNewDocument());
    int sheets = 0;
    for (const QString& path : SampleDrawings::Gb(platform::testing::SharedDataDir())) {
        QString error;
        ASSERT_TRUE(SampleDrawings::AddTo(doc, path, &error)) << error.toStdString();
    }
    for (const auto& drawing : doc.GetProject().m_cDrawingDocs) {
        const QString fileName = QFileInfo(drawing->GetFileName()).fileName();
        for (const std::unique_ptr<CViewPort>& viewport : *drawing->GetViewPorts()) {
            SCOPED_TRACE(fileName.toStdString());
            const CQuorelTable* title = viewport->GetQuorelTableFromName(QStringLiteral("标题栏"));
            ASSERT_TRUE(title);
            // The title block is a property table and gives one record per sheet, so the fields
            // can be read from record 0.
            ASSERT_EQ(title->Records.size(), 1u);
            QString value;
            // A result of 1 means that the record has the field, not that the field holds text:
            // the block-drawn sheet also gives 1 for 设计栏, with an empty value.
            ASSERT_EQ(GetRecordFieldText(&title->Prototype, &title->Records[0], "-FileName-", value), 1);
            EXPECT_EQ(value, fileName);
            // The block-drawn sheet has attributes for the values and no label texts.
            ASSERT_EQ(GetRecordFieldText(&title->Prototype, &title->Records[0], QStringLiteral("设计栏"), value), 1);
            EXPECT_EQ(value, fileName.startsWith("fixture_blocks") ? QString() : QStringLiteral("设计"));
            ++sheets;
        }
    }
    // Without this total the test would pass even if no drawing or viewport had been looped over.
    EXPECT_EQ(sheets, 6);
}

// An A3 sheet drawn as offices draw GB sheets, whose title block holds a revision block (更改栏) of
// two entries above its header row, written with the kit's DXF writer.
bool WriteRevisedSheet(const QString& path)
{
    auto database = kit::Database::createDefault();
    database->header.version = QStringLiteral("AC1032");
    kit::BlockRecord& model = *database->modelSpace();
    const auto line = [&](double x1, double y1, double x2, double y2) {
        auto entity = std::make_unique<kit::Line>();
        entity->start = {x1, y1, 0};
        entity->end = {x2, y2, 0};
        database->appendEntity(model, std::move(entity));
    };
    const auto text = [&](double x, double y, double height, const QString& value) {
        auto entity = std::make_unique<kit::Text>();
        entity->text = value;
        // Centred DXF text is placed by its alignment point and not by its insertion point, so
        // both are set to the same spot.
        entity->position = entity->alignmentPoint = {x, y, 0};
        entity->height = height;
        entity->horizontalMode = kit::Text::kCenter;
        entity->verticalMode = kit::Text::kVMiddle;
        database->appendEntity(model, std::move(entity));
    };
    // Outer border, inner border with the binding margin, the title block's outline.
    for (const auto& [x1, y1, x2, y2] : std::initializer_list<std::array<double, 4>>{
             {0, 0, 420, 0}, {420, 0, 420, 297}, {420, 297, 0, 297}, {0, 297, 0, 0}, {25, 5, 415, 5}, {415, 5, 415, 292},
             {415, 292, 25, 292}, {25, 292, 25, 5}, {235, 61, 415, 61}, {235, 5, 235, 61}, {315, 5, 315, 61},
             {315, 33, 415, 33}, {365, 5, 365, 61}, {315, 23, 365, 23}, {365, 23, 415, 23}})
        line(x1, y1, x2, y2);
    // The left part: signature rows below, the revision block (header 33 to 40, entries above).
    for (double y : {12, 19, 26, 33, 40, 47, 54})
        line(235, y, 315, y);
    // Seven edges make six columns. Measured from the inner border's right edge at 415 they are
    // -180, -168, -156, -140, -128, -116 and -100, the numbers typed into the page in the test
    // below.
    constexpr double kColumns[] = {235, 247, 259, 275, 287, 299, 315};
    for (double x : kColumns)
        line(x, 5, x, 61);
    const QStringList rows[] = {
        {"标记", "处数", "分区", "更改文件号", "签名", "年月日"},
        {"A", "1", "C3", "QD-G01", "李工", "24.05.10"},
        {"B", "2", "D5", "QD-G02", "赵工", "24.06.02"},
    };
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 6; ++column)
            text((kColumns[column] + kColumns[column + 1]) / 2, 36.5 + 7 * row, 2.5, rows[row][column]);
    for (const auto& [x, y, value] : std::initializer_list<std::tuple<double, double, const char*>>{
             {241, 29.5, "设计"}, {241, 15.5, "审核"}, {390, 14, "QD-200-00"}, {390, 33, "支架"}, {359, 18.5, "1:1"}})
        text(x, y, 3.5, QString::fromUtf8(value));
    kit::Error error;
    return kit::DxfWriter::writeFile(*database, path, &error);
}

TEST_F(ExtractionPage, ARevisionTableTaughtOnThePageReturnsTheRowsOfTheDrawing)
{
    const QString drawing = QDir(platform::testing::TestHomeDir()).filePath("revised_a3.dxf");
    ASSERT_TRUE(WriteRevisedSheet(drawing));
    {
        const auto dialog = Open("Mechanical");
        ClickTableTab(*dialog, 2);
        // The name matters beyond the tab: the viewport's table is looked up by it after
        // extraction.
        Rename(*dialog, 2, QStringLiteral("更改栏"));
        CTableSetDlg& page = *Tabs(*dialog).TablePage(2);
        // An active list table whose entries stand above its header.
        for (int id : {CTableSetDlg::IDC_ACTIVE, CTableSetDlg::IDC_PROPERTY_TABLE, CTableSetDlg::IDC_OTHER_TABLE,
                       CTableSetDlg::IDC_REVERSED})
            Control<QAbstractButton>(page, id)->click();
        // click() toggles a box and does nothing on a disabled one, so the order of the clicks
        // counts. Starting from the state of a new table, they turn active on and the property
        // table off.
        ASSERT_TRUE(Control<QCheckBox>(page, CTableSetDlg::IDC_REVERSED)->isChecked());
        for (const auto& [id, value] : std::initializer_list<std::pair<int, const char*>>{
                 {CTableSetDlg::IDC_Y_OFFSET, "28"}, {CTableSetDlg::IDC_TITLE_HEIGHT, "7"}, {CTableSetDlg::IDC_ITEM_HEIGHT, "7"}}) {
            QLineEdit* box = Control<QLineEdit>(page, id);
            // The box already holds a number; selecting it makes the typed digits replace it. The
            // offset of 28 above the border at y = 5 gives 33, the lower line of the header, and
            // the height of 7 reaches its upper line at 40.
            box->selectAll();
            QTest::keyClicks(box, value);
        }
        // A list table needs only the left and right edge of each column, so single numbers stand
        // where the title block has x, y pairs. Example: 标记 runs from 235 - 415 = -180 to 247 -
        // 415 = -168.
        const struct {
            const char* name;
            const char* left;
            const char* right;
        } fields[] = {{"标记", "-180", "-168"},     {"处数", "-168", "-156"}, {"分区", "-156", "-140"},
                      {"更改文件号", "-140", "-128"}, {"签名", "-128", "-116"}, {"年月日", "-116", "-100"}};
        for (int row = 0; row < 6; ++row) {
            // The name is chosen before the edges are filled in, since naming the empty last row
            // is what makes it a field.
            ChooseName(page, row, QString::fromUtf8(fields[row].name));
            EditCell(page, row, 3, fields[row].left);
            EditCell(page, row, 4, fields[row].right);
        }
        dialog->accept();
        ASSERT_EQ(dialog->result(), QDialog::Accepted);
    }
    EXPECT_EQ(SavedNames("Mechanical"), (QStringList{"标题栏", "明细表", "更改栏"}));

    CQuorelDelvanDoc doc;
    doc.SetTitle("revised.bom");
    ASSERT_TRUE(doc.OnNewDocument());
    QString error;
    ASSERT_TRUE(SampleDrawings::AddTo(doc, drawing, &error)) << error.toStdString();
    ASSERT_EQ(doc.GetProject().m_cDrawingDocs.size(), 1u);
    const auto& viewports = *doc.GetProject().m_cDrawingDocs.front()->GetViewPorts();
    // The file holds one sheet and must give one viewport; more would make the front one an
    // arbitrary choice.
    ASSERT_EQ(viewports.size(), 1u);
    const CQuorelTable* revisions = viewports.front()->GetQuorelTableFromName(QStringLiteral("更改栏"));
    ASSERT_TRUE(revisions);
    // The records come in reading order from the header upwards, A before B, and the header row
    // itself is not among them.
    EXPECT_EQ(Rows(*revisions), (std::vector<QStringList>{{"A", "1", "C3", "QD-G01", "李工", "24.05.10"},
                                                          {"B", "2", "D5", "QD-G02", "赵工", "24.06.02"}}));
    // The title block is read as before.
    const CQuorelTable* title = viewports.front()->GetQuorelTableFromName(QStringLiteral("标题栏"));
    ASSERT_TRUE(title);
    QString number;
    // at() throws when there is no record, so a title block that was not read fails the test here.
    // The number was drawn at (390, 14).
    GetRecordFieldText(&title->Prototype, &title->Records.at(0), QStringLiteral("代号"), number);
    EXPECT_EQ(number, "QD-200-00");
}

TEST_F(ExtractionPage, PicturesOfThePages)
{
    const auto dialog = Open("Mechanical");
    // Takes a picture of the whole dialog, checks that it is not blank and saves it under the
    // given name. Every third pixel in both directions is sampled, and more than three colours
    // must turn up; the layout itself is not judged.
    const auto grab = [&](const QString& name) {
        QApplication::processEvents();
        const QImage picture = dialog->grab().toImage();
        ASSERT_FALSE(picture.isNull());
        QSet<QRgb> colours;
        for (int y = 0; y < picture.height(); y += 3)
            for (int x = 0; x < picture.width(); x += 3)
                colours.insert(picture.pixel(x, y));
        EXPECT_GT(colours.size(), 3) << name.toStdString();
        const QString target = GrabFolder();
        EXPECT_TRUE(picture.save(QDir(target).filePath(name + ".png")));
    };
    grab("extraction-title-block");
    // Opens the edit box on a coordinate cell, so the next picture shows the grid in the middle of
    // an edit.
    DoubleClickCell(*Tabs(*dialog).TablePage(0)->FieldGrid(), 1, 3);
    grab("extraction-editing");
    ClickTableTab(*dialog, 1);
    CTableSetDlg& details = *Tabs(*dialog).TablePage(1);
    // A click on the name cell of the empty last row opens the field chooser, which is then in the
    // picture.
    ClickCell(*details.FieldGrid(), details.FieldGrid()->rowCount() - 1, 1);
    grab("extraction-detail-list");
    TabCommand(*dialog, 1, CDrawingSetDlg::ID_RENAME_TABLE);
    grab("extraction-renaming");
    // Ends the rename without taking a label, so the dialog is not destroyed with an open editor.
    Tabs(*dialog).CancelRename();
}

} // namespace
