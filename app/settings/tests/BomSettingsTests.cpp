// The summary-table page and its dialogs: BOM definitions made, edited, renamed and deleted on the
// page and saved only when the all-settings dialog commits; the table definition dialog with its
// field menus, the sum check and its repair; the classification and filter dialog and the
// comparison each entry stores. A definition made through the dialogs summarises the GB sample
// project. These tests also run under the address sanitizer.
#include "app/settings/CAllsetTabCtrl.h"
#include "app/settings/CBomAllSettingDlg.h"
#include "app/settings/CBomTableSetDlg.h"
#include "app/settings/CCustomDlg.h"
#include "app/settings/CRenameDlg.h"
#include "app/settings/CTableDefineDlg.h"
#include "app/settings/ConditionTypeChoices.h"
#include "app/settings/tests/SettingsTestSupport.h"
#include "app/settings/tests/TablePageDriver.h"
#include "app/shell/CQuorelDelvanDoc.h"
#include "app/testing/SampleDrawings.h"
#include "core/extraction/CBOMConfig.h"
#include "core/extraction/CBOMTable.h"
#include "core/extraction/CQuorelDelvanConfig.h"
#include "core/extraction/CScriptObject.h"
#include "core/model/CProductStructure.h"
#include "core/model/CQuorelProject.h"
#include "core/model/CSharedGlobals.h"
#include "host/CDelvanContex.h"
#include "platform/testing/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>

using namespace settingstest;

namespace {

class BomSettings : public SettingsTest {
protected:
    ScriptedPrompts prompts;
    TestFrame frame;

    void SetUp() override
    {
        SettingsTest::SetUp();
        MainUserPreference::m_cQuorelDelvanConfig.Initial(1);
        MainUserPreference::m_cBomConfig.Initial(1);
    }

    // The extraction configuration of the set with a weight column in the detail list, as the GB
    // sample drawings have one.
    static void SaveTablesWithWeight(const QString& set)
    {
        CQuorelDelvanConfig tables;
        tables.Initial(1);
        tables.GetQuorelTableConfig(QStringLiteral("明细表"))
            ->Fields.emplace_back(QStringLiteral("重量"), QString(), platform::VT_BSTR, 0, ZPRect(-42, 14, -20, 0));
        ASSERT_EQ(tables.Save(set), 1);
    }

    // The all-settings dialog of the set, shown, with the summary tab clicked.
    static std::unique_ptr<CBomAllSettingDlg> Open(const QString& set)
    {
        auto dialog = std::make_unique<CBomAllSettingDlg>(set);
        dialog->resize(1000, 700);
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        QTabBar* bar = dialog->TabCtrl()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
        EXPECT_TRUE(dialog->SummaryPage()->IsLoaded());
        QApplication::processEvents();
        return dialog;
    }

    static QStringList Entries(const QListWidget& list)
    {
        QStringList names;
        for (int i = 0; i < list.count(); ++i)
            names << list.item(i)->text();
        return names;
    }

    static void Click(const QWidget& parent, int id)
    {
        auto* button = Control<QAbstractButton>(parent, id);
        ASSERT_TRUE(button) << id;
        ASSERT_TRUE(button->isEnabled()) << id;
        // A check box or radio button takes clicks on its mark and its text only.
        const bool marked = qobject_cast<QRadioButton*>(button) || qobject_cast<QCheckBox*>(button);
        QTest::mouseClick(button, Qt::LeftButton, {}, marked ? QPoint(6, button->height() / 2) : button->rect().center());
    }

    static void ClickRow(QListWidget& list, int row)
    {
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(row)).center());
    }

    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->clear();
        edit->setFocus();
        TypeText(edit, text);
    }

    // Presses the dialog's OK or Cancel, and answers with the result.
    static int Press(QDialog& dialog, QDialogButtonBox::StandardButton which)
    {
        QPushButton* button = dialog.findChild<QDialogButtonBox*>()->button(which);
        QTest::mouseClick(button, Qt::LeftButton);
        return dialog.result();
    }

    // A scripted answer for a dialog of type T: shows it, lets `work` fill it, then presses OK (or
    // Cancel when `ok` is false).
    template <class T>
    static std::function<int(QDialog&)> Work(std::function<void(T&)> work, bool ok = true)
    {
        return [work, ok](QDialog& dialog) {
            T* typed = dynamic_cast<T*>(&dialog);
            EXPECT_TRUE(typed);
            if (!typed)
                return int(QDialog::Rejected);
            dialog.show();
            QApplication::processEvents();
            work(*typed);
            return Press(dialog, ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
        };
    }

    // Points at the submenu's item and clicks it, as the user opens a submenu.
    static void OpenSubmenu(QMenu& menu, QMenu& sub)
    {
        const QPoint at = menu.actionGeometry(sub.menuAction()).center();
        QTest::mouseMove(&menu, at);
        QTest::mouseClick(&menu, Qt::LeftButton, {}, at);
        ASSERT_TRUE(QTest::qWaitFor([&sub] { return sub.isVisible(); }, 2000));
    }

    // Chooses entry `index` of the list whose commands start at `first` from the menu of the "<<"
    // button, by mouse: the button, the submenu, the entry.
    static void Choose(CTableDefineDlg& dialog, int button, int first, int index)
    {
        Click(dialog, button);
        QMenu* menu = dialog.FieldMenu();
        ASSERT_TRUE(menu);
        QApplication::processEvents();
        ASSERT_TRUE(menu->isVisible());
        QMenu* sub = menu->findChild<QMenu*>(QString::number(first));
        ASSERT_TRUE(sub) << first;
        OpenSubmenu(*menu, *sub);
        ClickMenuItem(*sub, first + 1 + index);
        menu->hide();
    }
    static void ChooseNamed(CTableDefineDlg& dialog, int button, int first, const QStringList& list, const QString& entry)
    {
        const int index = static_cast<int>(list.indexOf(entry));
        ASSERT_GE(index, 0) << entry.toStdString();
        Choose(dialog, button, first, index);
    }

    // Fills row `row` of the classification dialog by keys.
    static void FillRow(CCustomDlg& dialog, int row, const QString& field, const QString& comparison, const QString& operand)
    {
        dialog.FieldBox(row)->setFocus();
        dialog.FieldBox(row)->clearEditText();
        TypeText(dialog.FieldBox(row)->lineEdit(), field);
        dialog.ComparisonBox(row)->clearEditText();
        TypeText(dialog.ComparisonBox(row)->lineEdit(), comparison);
        Type(dialog.OperandEdit(row), operand);
    }

    static std::unique_ptr<CBOMTable> Summarise(CInfoDelvanProject& project, CBomDefine& definition)
    {
        CDelvanContex contex;
        contex.SetProject(&project);
        contex.SetReport(std::make_unique<CReport>());
        auto table = std::make_unique<CBOMTable>();
        table->SetName(definition.Name);
        EXPECT_EQ(table->BeginSum(&definition, &contex), 1);
        EXPECT_EQ(table->AddDetail(&project.m_pProductStructure->m_cRootNode, 1, &contex), 1);
        EXPECT_EQ(table->EndSum(&contex), 1);
        EXPECT_EQ(contex.GetReport()->nRecords(), 0u);
        return table;
    }

    static QString BomFile(const QString& set, const QString& name)
    {
        return QDir(SetFolder(set)).filePath(QStringLiteral("BOMs/") + name + QStringLiteral(".xml"));
    }
};

// What each entry of a comparison box stores, and what the stored type tests.
TEST_F(BomSettings, ComparisonEntriesStoreTheTypesTheEvaluationReads)
{
    const struct {
        const char* text;
        int type;
        double below, at, above; // whether a value 1 below, at, 1 above the operand 10 passes
    } table[] = {
        {"<通配符>", JUDGE_WILDCARD, -1, -1, -1}, {"<正则表达式>", JUDGE_REGEX, -1, -1, -1},
        {">", JUDGE_GREATER, 0, 0, 1},           {">=", JUDGE_GREATER_EQUAL, 0, 1, 1},
        {"<", JUDGE_LESS, 1, 0, 0},              {"<=", JUDGE_LESS_EQUAL, 1, 1, 0},
        {"=", JUDGE_EQUAL, 0, 1, 0},
    };
    ASSERT_EQ(ConditionTypeChoices::Count(), int(std::size(table)));
    CTablePrototype prototype;
    prototype.emplace_back(QStringLiteral("重量"), QString(), platform::VT_BSTR, 0);
    for (int position = 0; position < int(std::size(table)); ++position) {
        SCOPED_TRACE(table[position].text);
        EXPECT_EQ(ConditionTypeChoices::Text(position), QString::fromUtf8(table[position].text));
        EXPECT_EQ(ConditionTypeChoices::TypeAt(position), table[position].type);
        EXPECT_EQ(ConditionTypeChoices::PositionOf(table[position].type), position);
        if (table[position].at < 0)
            continue;
        CConditionalStatement condition;
        condition.FieldName = QStringLiteral("[重量]");
        condition.JudgeType = ConditionTypeChoices::TypeAt(position);
        condition.Operand = QStringLiteral("10");
        const double expected[] = {table[position].below, table[position].at, table[position].above};
        for (int step = 0; step < 3; ++step) {
            CTableRecord row;
            row.push_back(platform::Variant(QString::number(9 + step)));
            EXPECT_EQ(condition.Judge(&prototype, &row), int(expected[step])) << step;
        }
    }
    EXPECT_EQ(ConditionTypeChoices::PositionOf(7), -1);
    EXPECT_EQ(ConditionTypeChoices::TypeAt(7), -1);
    EXPECT_TRUE(ConditionTypeChoices::Text(-1).isEmpty());
}

// The filter dialog shows each stored type as its entry and stores what it shows.
TEST_F(BomSettings, FilterDialogShowsAndStoresEveryComparison)
{
    CBomTableSetDlg page;
    page.LoadOnce();
    CBomDefine definition(QStringLiteral("过滤"));
    definition.DetailSourceName = QStringLiteral("明细表");
    for (int type : {JUDGE_EQUAL, JUDGE_GREATER, JUDGE_LESS_EQUAL, JUDGE_REGEX, JUDGE_GREATER_EQUAL}) {
        CConditionalStatement& condition = definition.Filter.DecisionStates.emplace_back();
        condition.FieldName = QStringLiteral("[数量]");
        condition.JudgeType = type;
        condition.Operand = QString::number(type);
    }
    definition.Filter.DecisionStates[3].JudgeOption = 3; // a stored option the dialog does not show
    CTableDefineDlg owner(&definition, &page, false);
    CBOMFilter filter = definition.Filter;
    CCustomDlg dialog(&owner, &filter, "过滤条件", "过滤器名称", "过滤判定表达式");
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("过滤条件"));
    const QStringList shown = {"=", ">", "<=", "<正则表达式>", ">="};
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(dialog.ComparisonBox(row)->currentText(), shown[row]) << row;
        EXPECT_EQ(dialog.FieldBox(row)->currentText(), QStringLiteral("[数量]"));
    }
    // The user turns row 2 from ">" into "<" by picking the entry.
    dialog.ComparisonBox(1)->setCurrentIndex(ConditionTypeChoices::PositionOf(JUDGE_LESS));
    dialog.accept();
    ASSERT_EQ(filter.DecisionStates.size(), 5u);
    const int stored[] = {JUDGE_EQUAL, JUDGE_LESS, JUDGE_LESS_EQUAL, JUDGE_REGEX, JUDGE_GREATER_EQUAL};
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(filter.DecisionStates[row].JudgeType, stored[row]) << row;
    EXPECT_EQ(filter.DecisionStates[3].JudgeOption, 3);
    EXPECT_EQ(filter.DecisionStates[0].JudgeOption, JUDGE_OPTION_WHOLE_MATCH);
}

// A material summary made by mouse and keys in the dialogs, saved, read again and summed over the
// GB sample project: the rows lighter than 1 stay out, the rest are summed per material.
TEST_F(BomSettings, MaterialSummaryMadeInTheDialogsSummarisesTheGbProject)
{
    QD_REQUIRE_SHARED_DATA();
    SaveTablesWithWeight("Mechanical");
    const auto dialog = Open("Mechanical");
    CBomTableSetDlg& page = *dialog->SummaryPage();
    ASSERT_EQ(Entries(*page.TableList()), (QStringList{"图纸清单", "材料清单", "标准件清单", "通用件清单"}));

    prompts.dialogAnswers.push_back(Work<CTableDefineDlg>([this](CTableDefineDlg& define) {
        Type(Control<QLineEdit>(define, CTableDefineDlg::IDC_NAME), QStringLiteral("按材料汇总"));
        auto* source = Control<QComboBox>(define, CTableDefineDlg::IDC_SOURCE);
        source->setFocus();
        // The detail list is the second table: one key down from the title block.
        ASSERT_EQ(source->currentText(), QStringLiteral("标题栏"));
        QTest::keyClick(source, Qt::Key_Down);
        ASSERT_EQ(define.SourceTableName(), QStringLiteral("明细表"));
        EXPECT_EQ(define.UserFields(), (QStringList{"序号", "代号", "名称", "数量", "材料", "备注", "重量"}));

        // The filter: 条件1, the weight greater than 1.
        prompts.dialogAnswers.push_front(Work<CCustomDlg>([](CCustomDlg& filter) {
            EXPECT_EQ(filter.FieldBox(0)->findText(QStringLiteral("[重量]")), 6);
            EXPECT_EQ(filter.FieldBox(0)->itemText(7), QStringLiteral("[-FileDate-]"));
            FillRow(filter, 0, QStringLiteral("[重量]"), QStringLiteral(">"), QStringLiteral("1"));
            Type(filter.ExpressionEdit(), QStringLiteral("条件1"));
        }));
        Click(define, CTableDefineDlg::IDC_FILTER);
        ASSERT_EQ(define.WorkingFilter().DecisionStates.size(), 1u);

        // Grouped by the material, summing weight times quantity, shown with the material.
        Choose(define, CTableDefineDlg::IDC_CLASSIFY_MENU, CTableDefineDlg::ID_USER_FIELD, 4);
        EXPECT_EQ(Control<QLineEdit>(define, CTableDefineDlg::IDC_CLASSIFY_FIELD)->text(), QStringLiteral("[材料]"));
        ChooseNamed(define, CTableDefineDlg::IDC_SUM1_MENU, CTableDefineDlg::ID_USER_FIELD, define.UserFields(), "重量");
        ChooseNamed(define, CTableDefineDlg::IDC_SUM1_MENU, CTableDefineDlg::ID_OPERATOR, define.Operators(), "*");
        ChooseNamed(define, CTableDefineDlg::IDC_SUM1_MENU, CTableDefineDlg::ID_USER_FIELD, define.UserFields(), "数量");
        EXPECT_EQ(define.SumBox(1)->text(), QStringLiteral("[重量]*[数量]"));
        ChooseNamed(define, CTableDefineDlg::IDC_TABLE_FIELDS_MENU, CTableDefineDlg::ID_USER_FIELD, define.UserFields(), "材料");
        ChooseNamed(define, CTableDefineDlg::IDC_TABLE_FIELDS_MENU, CTableDefineDlg::ID_SUM_FIELD, define.SumFields(), "-Sum1-");
        EXPECT_EQ(Control<QLineEdit>(define, CTableDefineDlg::IDC_TABLE_FIELDS)->text(), QStringLiteral("[材料/材料],[Sum1/-Sum1-]"));
    }));
    Click(page, CBomTableSetDlg::IDC_NEW);
    ASSERT_TRUE(prompts.dialogAnswers.empty());
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(Entries(*page.TableList()).last(), QStringLiteral("按材料汇总"));
    EXPECT_EQ(page.TableList()->currentRow(), 4);
    // Nothing is written before the dialog's OK.
    EXPECT_FALSE(QFileInfo::exists(BomFile("Mechanical", "按材料汇总")));

    Press(*dialog, QDialogButtonBox::Ok);
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    // The file keeps the evaluation's number for "greater than".
    const QString stored = QString::fromUtf8(ReadAll(BomFile("Mechanical", "按材料汇总")));
    EXPECT_TRUE(stored.contains(QRegularExpression(QStringLiteral(
        "<FieldName>\\[重量\\]</FieldName>\\s*<JudgeType>3</JudgeType>\\s*<Operand>1</Operand>"))))
        << stored.toStdString();
    ASSERT_TRUE(MainUserPreference::m_cBomConfig.GetBomDefineFromName(QStringLiteral("按材料汇总")));

    // A project of the set reads the definition back and sums the GB drawings with it.
    CQuorelDelvanDoc doc;
    doc.SetTitle("gb.bom");
    ASSERT_TRUE(doc.OnNewDocument());
    for (const QString& path : SampleDrawings::Gb(platform::testing::SharedDataDir())) {
        QString error;
        ASSERT_TRUE(SampleDrawings::AddTo(doc, path, &error)) << error.toStdString();
    }
    CInfoDelvanProject& project = doc.GetProject();
    CBomDefine* definition = project.m_cBomConfig.GetBomDefineFromName(QStringLiteral("按材料汇总"));
    ASSERT_TRUE(definition);
    EXPECT_EQ(definition->Filter.DecisionStates.at(0).JudgeType, JUDGE_GREATER);
    const std::unique_ptr<CBOMTable> table = Summarise(project, *definition);
    // Detail rows heavier than 1: 箱体 12.5, 箱盖 8.2, 底座 20.1 of HT200; 输入轴 2.1, 立柱 6.3 of 45.
    QStringList sums;
    for (int i = 0; i < table->GetSubtotalCount(); ++i) {
        const CSubtotal& subtotal = *table->GetSubtotalAt(i);
        sums << subtotal.Name + u'=' + subtotal.TotalResult.at(1).ToString();
    }
    EXPECT_EQ(sums, (QStringList{"HT200=40.8", "45=8.4"}));
}

// Delete and rename change the working list only: Cancel leaves the set's files; OK writes the
// renamed definition, removes the old and the deleted files.
TEST_F(BomSettings, DeleteAndRenameReachTheFilesOnlyOnOk)
{
    CBOMConfig boms;
    boms.Initial(1);
    ASSERT_EQ(boms.Save("Mechanical"), 1);
    const auto before = TreeOf(SetFolder("Mechanical"));

    for (bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        const auto dialog = Open("Mechanical");
        CBomTableSetDlg& page = *dialog->SummaryPage();
        QListWidget& list = *page.TableList();
        ClickRow(list, 1);
        prompts.buttonAnswers = {QMessageBox::Ok};
        Click(page, CBomTableSetDlg::IDC_DELETE);
        ASSERT_EQ(prompts.messages.back().text, QStringLiteral("确定要删除 材料清单 配置吗？注：此选项不可恢复！"));
        EXPECT_EQ(list.currentRow(), 0);
        ClickRow(list, 1);
        prompts.dialogAnswers.push_back(Work<CRenameDlg>([](CRenameDlg& rename) {
            EXPECT_EQ(rename.NameEdit()->text(), QStringLiteral("标准件清单"));
            Type(rename.NameEdit(), QStringLiteral("标准件汇总"));
        }));
        Click(page, CBomTableSetDlg::IDC_RENAME);
        // Renamed in the definition dialog too.
        ClickRow(list, 2);
        prompts.dialogAnswers.push_back(Work<CTableDefineDlg>([](CTableDefineDlg& define) {
            Type(Control<QLineEdit>(define, CTableDefineDlg::IDC_NAME), QStringLiteral("通用件汇总"));
        }));
        Click(page, CBomTableSetDlg::IDC_MODIFY);
        ASSERT_EQ(Entries(list), (QStringList{"图纸清单", "标准件汇总", "通用件汇总"}));
        EXPECT_EQ(TreeOf(SetFolder("Mechanical")), before);

        Press(*dialog, accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
        if (!accept) {
            EXPECT_EQ(TreeOf(SetFolder("Mechanical")), before);
            EXPECT_EQ(MainUserPreference::m_cBomConfig.GetBomDefineCount(), 4);
        }
    }
    const QStringList files = QDir(SetFolder("Mechanical") + "/BOMs").entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(files, (QStringList{"图纸清单.xml", "标准件汇总.xml", "通用件汇总.xml"}));
    CBOMConfig reloaded;
    reloaded.Load("Mechanical");
    ASSERT_EQ(reloaded.GetBomDefineCount(), 3);
    EXPECT_EQ(reloaded.GetBomDefineFromName(QStringLiteral("标准件汇总"))->Filter.DecisionStates.at(0).Operand, "GB*");
    EXPECT_EQ(MainUserPreference::m_cBomConfig.GetBomDefineCount(), 3);
}

// A definition whose name holds a dot is deleted with its file; all deleted, the set falls back
// to the built-in definitions.
TEST_F(BomSettings, DeletingEveryDefinitionLeavesTheBuiltInOnes)
{
    CBOMConfig boms;
    boms.Initial(1);
    boms.AddBomDefine(std::make_unique<CBomDefine>(QStringLiteral("A.B")));
    ASSERT_EQ(boms.Save("Mechanical"), 1);
    const auto dialog = Open("Mechanical");
    CBomTableSetDlg& page = *dialog->SummaryPage();
    ASSERT_EQ(page.TableList()->count(), 5);
    for (int i = 0; i < 5; ++i) {
        prompts.buttonAnswers = {QMessageBox::Ok};
        Click(page, CBomTableSetDlg::IDC_DELETE);
    }
    EXPECT_EQ(page.TableList()->count(), 0);
    for (int id : {CBomTableSetDlg::IDC_MODIFY, CBomTableSetDlg::IDC_RENAME, CBomTableSetDlg::IDC_DELETE})
        EXPECT_FALSE(page.Button(id)->isEnabled()) << id;
    Press(*dialog, QDialogButtonBox::Ok);
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(QDir(SetFolder("Mechanical") + "/BOMs").entryList(QDir::Files).isEmpty());
    CBOMConfig reloaded;
    reloaded.Load("Mechanical");
    EXPECT_EQ(reloaded.GetBomDefineCount(), 4);
}

// Names that cannot stand as a definition's file name or that another definition has are refused,
// by the rename prompt and by the definition dialog alike.
TEST_F(BomSettings, DefinitionNamesArePlainAndUnique)
{
    const auto dialog = Open("Mechanical");
    CBomTableSetDlg& page = *dialog->SummaryPage();
    const struct {
        const char* name;
        const char* message; // empty: accepted
    } cases[] = {
        {"", "名称不能为空"},
        {"../材料", "“../材料”不是有效的配置名称"},
        {"a\\b", "“a\\b”不是有效的配置名称"},
        {"..", "“..”不是有效的配置名称"},
        {"标准件清单", "标准件清单  已经存在"},
        {"通用件清单", "通用件清单  已经存在"},
        {"材料清单", ""},     // its own name
        {"材料", ""},         // begins like another
    };
    for (bool renaming : {true, false}) {
        for (const auto& entry : cases) {
            const QString name = QString::fromUtf8(entry.name);
            SCOPED_TRACE((renaming ? "rename " : "edit ") + name.toStdString());
            ClickRow(*page.TableList(), 1);
            prompts.messages.clear();
            if (renaming) {
                prompts.dialogAnswers.push_back(Work<CRenameDlg>([name](CRenameDlg& rename) { Type(rename.NameEdit(), name); }));
                Click(page, CBomTableSetDlg::IDC_RENAME);
            } else {
                prompts.dialogAnswers.push_back([name](QDialog& d) {
                    auto& define = dynamic_cast<CTableDefineDlg&>(d);
                    Type(Control<QLineEdit>(define, CTableDefineDlg::IDC_NAME), name);
                    Press(define, QDialogButtonBox::Ok);
                    // A refusal keeps the dialog open; the test leaves it.
                    if (define.result() != QDialog::Accepted)
                        Press(define, QDialogButtonBox::Cancel);
                    return define.result();
                });
                Click(page, CBomTableSetDlg::IDC_MODIFY);
            }
            const QString expected = QString::fromUtf8(entry.message);
            if (expected.isEmpty()) {
                EXPECT_TRUE(prompts.messages.empty());
                EXPECT_EQ(page.TableList()->item(1)->text(), name);
                EXPECT_EQ(page.WorkingCopy().GetBomDefineAt(1)->Name, name);
            } else {
                ASSERT_EQ(prompts.messages.size(), 1u);
                EXPECT_EQ(prompts.messages[0].text, expected);
                EXPECT_NE(page.TableList()->item(1)->text(), name);
            }
        }
        // Back to its name for the other way.
        page.WorkingCopy().GetBomDefineAt(1)->Name = QStringLiteral("材料清单");
        page.TableList()->item(1)->setText(QStringLiteral("材料清单"));
    }
    // A new definition may not take a name in any letter case.
    prompts.messages.clear();
    prompts.dialogAnswers.push_back([](QDialog& d) {
        auto& define = dynamic_cast<CTableDefineDlg&>(d);
        Type(Control<QLineEdit>(define, CTableDefineDlg::IDC_NAME), QStringLiteral("图纸清单"));
        Press(define, QDialogButtonBox::Ok);
        return Press(define, QDialogButtonBox::Cancel);
    });
    Click(page, CBomTableSetDlg::IDC_NEW);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("图纸清单  已经存在"));
    EXPECT_EQ(page.TableList()->count(), 4);
    EXPECT_EQ(page.WorkingCopy().GetBomDefineCount(), 4);
}

// The field menus append what each box needs (every field of a wide table is offered).
TEST_F(BomSettings, FieldMenusAppendInTheFormOfTheirBox)
{
    CQuorelTableConfig wide(QStringLiteral("宽表"));
    for (int i = 1; i <= 25; ++i)
        wide.Fields.emplace_back(QStringLiteral("字段%1").arg(i), QString(), platform::VT_BSTR, 0, ZPRect());
    wide.Fields.emplace_back(QStringLiteral("-FileName-"), QString(), platform::VT_BSTR, 0, ZPRect());
    MainUserPreference::m_cQuorelDelvanConfig.TableConfigs().push_back(wide);
    MainUserPreference::m_cQuorelDelvanConfig.GetQuorelTableConfig(QStringLiteral("明细表"))
        ->Fields.emplace_back(QStringLiteral("重量"), QString(), platform::VT_BSTR, 0, ZPRect());
    CQuorelTableConfig ignored(QStringLiteral("忽略"));
    ignored.Flag = 1;
    MainUserPreference::m_cQuorelDelvanConfig.TableConfigs().push_back(ignored);

    CBomTableSetDlg page;
    page.LoadOnce();
    CBomDefine definition(QStringLiteral("菜单"));
    definition.DetailSourceName = QStringLiteral("明细表");
    CTableDefineDlg dialog(&definition, &page, true);
    dialog.show();
    auto* source = Control<QComboBox>(dialog, CTableDefineDlg::IDC_SOURCE);
    EXPECT_EQ(source->count(), 3);
    EXPECT_EQ(source->currentText(), QStringLiteral("明细表"));
    EXPECT_EQ(dialog.SysFields().first(), QStringLiteral("更新日期/-FileDate-"));
    EXPECT_EQ(dialog.SysFields().last(), QStringLiteral("签字/-Signed-"));

    enum Kind { User, Sys, Sum, Op };
    const struct {
        int button;
        Kind kind;
        const char* entry;
        const char* before;
        const char* after;
    } steps[] = {
        {CTableDefineDlg::IDC_SUM1_MENU, User, "重量", "", "[重量]"},
        {CTableDefineDlg::IDC_SUM1_MENU, Op, "*", "[重量]", "[重量]*"},
        {CTableDefineDlg::IDC_SUM1_MENU, User, "数量", "[重量]*", "[重量]*[数量]"},
        {CTableDefineDlg::IDC_SUM1_MENU, User, "数量", "[重量]*[数量]", "[重量]*[数量]"},
        {CTableDefineDlg::IDC_SUM2_MENU, Op, "Mod", "", ""},
        {CTableDefineDlg::IDC_SUM2_MENU, User, "数量", "[重量]", "[重量],[数量]"},
        {CTableDefineDlg::IDC_SUM2_MENU + 3, Sys, "文件名/-FileName-", "", "[-FileName-]"},
        {CTableDefineDlg::IDC_TABLE_FIELDS_MENU, User, "代号", "", "[代号/代号]"},
        {CTableDefineDlg::IDC_TABLE_FIELDS_MENU, User, "代号", "[代号/代号]", "[代号/代号],[代号/代号]"},
        {CTableDefineDlg::IDC_TABLE_FIELDS_MENU, Sum, "-Type-", "[名称/名称]", "[名称/名称],[Type/-Type-]"},
        {CTableDefineDlg::IDC_TABLE_FIELDS_MENU, Sum, "-Sum2-", "[Sum2/-Sum2-]", "[Sum2/-Sum2-],[Sum2/-Sum2-]"},
        {CTableDefineDlg::IDC_TABLE_FIELDS_MENU, Sys, "文件名/-FileName-", "", "[文件名/-FileName-]"},
        {CTableDefineDlg::IDC_CLASSIFY_MENU, User, "代号", "[名称]", "[名称],[代号]"},
        {CTableDefineDlg::IDC_CLASSIFY_MENU, Sys, "文件名/-FileName-", "[-FileName-]", "[-FileName-]"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.entry) + " into " + step.before);
        const int target = step.button == CTableDefineDlg::IDC_CLASSIFY_MENU       ? CTableDefineDlg::kClassifyField
                           : step.button == CTableDefineDlg::IDC_TABLE_FIELDS_MENU ? CTableDefineDlg::kTableFields
                           : step.button == CTableDefineDlg::IDC_SUM1_MENU         ? 1
                                                                                   : step.button - CTableDefineDlg::IDC_SUM2_MENU + 2;
        QLineEdit* box = dialog.TargetBox(target);
        box->setText(QString::fromUtf8(step.before));
        const QString entry = QString::fromUtf8(step.entry);
        switch (step.kind) {
        case User: ChooseNamed(dialog, step.button, CTableDefineDlg::ID_USER_FIELD, dialog.UserFields(), entry); break;
        case Sys: ChooseNamed(dialog, step.button, CTableDefineDlg::ID_SYS_FIELD, dialog.SysFields(), entry); break;
        case Sum: ChooseNamed(dialog, step.button, CTableDefineDlg::ID_SUM_FIELD, dialog.SumFields(), entry); break;
        case Op: ChooseNamed(dialog, step.button, CTableDefineDlg::ID_OPERATOR, dialog.Operators(), entry); break;
        }
        EXPECT_EQ(dialog.MenuTarget(), target);
        EXPECT_EQ(box->text(), QString::fromUtf8(step.after));
    }
    // The menus offer what their box takes.
    Click(dialog, CTableDefineDlg::IDC_CLASSIFY_MENU);
    EXPECT_EQ(dialog.FieldMenu()->objectName(), "433");
    EXPECT_EQ(dialog.FieldMenu()->actions().size(), 2);
    dialog.FieldMenu()->hide();
    Click(dialog, CTableDefineDlg::IDC_TABLE_FIELDS_MENU);
    EXPECT_TRUE(dialog.FieldMenu()->findChild<QMenu*>(QString::number(CTableDefineDlg::ID_SUM_FIELD)));
    dialog.FieldMenu()->hide();

    // A source table of 25 fields offers all 25 (the system field is not among them).
    source->setFocus();
    QTest::keyClick(source, Qt::Key_Down);
    ASSERT_EQ(dialog.SourceTableName(), QStringLiteral("宽表"));
    ASSERT_EQ(dialog.UserFields().size(), 25);
    dialog.SumBox(1)->clear();
    Choose(dialog, CTableDefineDlg::IDC_SUM1_MENU, CTableDefineDlg::ID_USER_FIELD, 24);
    EXPECT_EQ(dialog.SumBox(1)->text(), QStringLiteral("[字段25]"));
    EXPECT_EQ(dialog.FieldMenu()->findChild<QMenu*>(QString::number(CTableDefineDlg::ID_USER_FIELD))->actions().size(), 25);
}

// A display field naming an empty sum box: the question, the repair, and what is stored.
TEST_F(BomSettings, SumReferencesAreCheckedRepairedAndRenumbered)
{
    CBomTableSetDlg page;
    page.LoadOnce();
    const struct {
        const char* fields;
        const char* sum1;
        const char* sum2;
        QMessageBox::StandardButton answer; // NoButton: no question expected
        const char* question;
        const char* shownAfter; // the display fields after the first OK
        bool accepted;
        const char* stored;     // TableFields stored after OK (a second OK when the first repaired)
        int expressions;
    } cases[] = {
        {"[数量/-Sum1-]", "", "[数量]", QMessageBox::Ok, "汇总表显示字段中-Sum1-没有匹配的汇总表达式，是否需要系统自动匹配？",
         "[Sum2/-Sum2-]", false, "[Sum2/-Sum1-]", 1},
        {"[数量/-Sum1-]", "", "[数量]", QMessageBox::Cancel, "汇总表显示字段中-Sum1-没有匹配的汇总表达式，是否需要系统自动匹配？",
         "[数量/-Sum1-]", true, "[数量/-Sum2-]", 1},
        // An item without a label names the sum by itself.
        {"[-Sum1-]", "", "[数量]", QMessageBox::Ok, "汇总表显示字段中-Sum1-没有匹配的汇总表达式，是否需要系统自动匹配？",
         "[Sum2/-Sum2-]", false, "[Sum2/-Sum1-]", 1},
        // No box empty: an item without a digit never asks.
        {"[名称/名称],[总 质 量/-Sum-]", "[重量]", "", QMessageBox::NoButton, "", "[名称/名称],[总 质 量/-Sum-]", true,
         "[名称/名称],[总 质 量/-Sum-]", 1},
        // Another name asks: the digitless item goes with the repair.
        {"[总 质 量/-Sum-],[名称/名称],[数/-Sum3-]", "[重量]", "", QMessageBox::Ok, "汇总表显示字段中-Sum3-没有匹配的汇总表达式，是否需要系统自动匹配？",
         "[名称/名称],[Sum1/-Sum1-]", false, "[名称/名称],[Sum1/-Sum1-]", 1},
        // The empty second box between two expressions: the third moves up, names follow it.
        {"[a/-Sum1-],[c/-Sum3-]", "[重量]", "", QMessageBox::NoButton, "", "[a/-Sum1-],[c/-Sum3-]", true,
         "[a/-Sum1-],[c/-Sum2-]", 2},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.fields);
        CBomDefine definition(QStringLiteral("检查"));
        definition.TableFields = QString::fromUtf8(entry.fields);
        CTableDefineDlg dialog(&definition, &page, true);
        dialog.show();
        dialog.SumBox(1)->setText(QString::fromUtf8(entry.sum1));
        dialog.SumBox(2)->setText(QString::fromUtf8(entry.sum2));
        if (entry.expressions == 2)
            dialog.SumBox(3)->setText(QStringLiteral("[数量]"));
        prompts.messages.clear();
        prompts.buttonAnswers = {entry.answer};
        Press(dialog, QDialogButtonBox::Ok);
        if (entry.answer == QMessageBox::NoButton) {
            EXPECT_TRUE(prompts.messages.empty());
        } else {
            ASSERT_EQ(prompts.messages.size(), 1u);
            EXPECT_EQ(prompts.messages[0].text, QString::fromUtf8(entry.question));
        }
        EXPECT_EQ(Control<QLineEdit>(dialog, CTableDefineDlg::IDC_TABLE_FIELDS)->text(), QString::fromUtf8(entry.shownAfter));
        EXPECT_EQ(dialog.result() == QDialog::Accepted, entry.accepted);
        // The definition is not written while the dialog stays open.
        EXPECT_EQ(definition.TableFields, entry.accepted ? QString::fromUtf8(entry.stored) : QString::fromUtf8(entry.fields));
        if (!entry.accepted) {
            prompts.buttonAnswers = {QMessageBox::Ok};
            Press(dialog, QDialogButtonBox::Ok);
            ASSERT_EQ(dialog.result(), QDialog::Accepted);
        }
        EXPECT_EQ(definition.TableFields, QString::fromUtf8(entry.stored));
        ASSERT_EQ(int(definition.SumExpressionDefines.size()), entry.expressions);
        // Opened again, the expressions fill the boxes from the first on, as the names now say.
        CTableDefineDlg again(&definition, &page, false);
        EXPECT_FALSE(again.SumBox(1)->text().isEmpty());
        EXPECT_EQ(again.SumBox(2)->text().isEmpty(), entry.expressions < 2);
    }
}

// OK compiles every expression (without running it) and refuses one that does not compile,
// showing the script engine's message; nothing is written then.
TEST_F(BomSettings, ExpressionsThatDoNotCompileAreRefusedOnOk)
{
    CBomTableSetDlg page;
    page.LoadOnce();
    const struct {
        const char* sum1;
        const char* sum2;
        const char* decision; // the filter's
        const char* message;  // empty: accepted
    } cases[] = {
        {"CSng([重量])*[数量]", "Round(CDbl([重量])*[数量], 2)", "条件1 Or Not 条件1", ""},
        {"[数量]", "Sgnn([重量])*[数量]", "",
         "汇总表达式 Sum2“Sgnn([重量])*[数量]”有错误：\n"
         "子程序或函数未定义 (Sub or Function not defined, 35): 'Sgnn'; 函数 SumExp0, 第 1 行, 在 'Sgnn' 处"},
        {"[重量] *", "", "",
         "汇总表达式 Sum1“[重量] *”有错误：\n缺少表达式 (Expected expression, 1023); 函数 SumExp0, 第 1 行, 在 ':' 处"},
        {"Left([名称])", "", "", "汇总表达式 Sum1“Left([名称])”有错误：\n"
         "错误的参数个数或无效的参数属性值 (Wrong number of arguments or invalid property assignment, 450): 'Left'; "
         "函数 SumExp0, 第 1 行, 在 'Left' 处"},
        {"[数量]", "", "条件1 And", "过滤判定表达式“条件1 And”有错误：\n"
         "缺少表达式 (Expected expression, 1023); 函数 FilterJudge0, 第 1 行, 在 ':' 处"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.sum1 + std::string(" / ") + entry.sum2 + " / " + entry.decision);
        CBomDefine definition(QStringLiteral("检查"));
        definition.DetailSourceName = QStringLiteral("明细表");
        definition.Filter.DecisionStates.emplace_back().FieldName = QStringLiteral("[代号]");
        definition.Filter.Decision = QString::fromUtf8(entry.decision);
        const int before = CSharedGlobals::GetScriptObject()->GetMethodsCount();
        CTableDefineDlg dialog(&definition, &page, true);
        dialog.show();
        Control<QLineEdit>(dialog, CTableDefineDlg::IDC_NAME)->setText(QStringLiteral("重量汇总"));
        dialog.SumBox(1)->setText(QString::fromUtf8(entry.sum1));
        dialog.SumBox(2)->setText(QString::fromUtf8(entry.sum2));
        prompts.messages.clear();
        Press(dialog, QDialogButtonBox::Ok);
        const QString message = QString::fromUtf8(entry.message);
        EXPECT_EQ(dialog.result() == QDialog::Accepted, message.isEmpty());
        if (message.isEmpty()) {
            EXPECT_TRUE(prompts.messages.empty());
            EXPECT_EQ(definition.Name, QStringLiteral("重量汇总"));
        } else {
            ASSERT_EQ(prompts.messages.size(), 1u);
            EXPECT_EQ(prompts.messages[0].text, message);
            EXPECT_EQ(definition.Name, QStringLiteral("检查")) << "nothing written";
            EXPECT_TRUE(definition.SumExpressionDefines.empty());
        }
        // Checking ran nothing and added nothing to the script engine.
        EXPECT_EQ(CSharedGlobals::GetScriptObject()->GetMethodsCount(), before);
    }
}

// Cancel leaves the definition as it was, whatever the filter and classification dialogs did.
TEST_F(BomSettings, CancelUndoesTheSubDialogsEdits)
{
    const auto dialog = Open("Mechanical");
    CBomTableSetDlg& page = *dialog->SummaryPage();
    ClickRow(*page.TableList(), 2);
    const CBomDefine before = *page.WorkingCopy().GetBomDefineAt(2);

    prompts.dialogAnswers.push_back(Work<CTableDefineDlg>(
        [this](CTableDefineDlg& define) {
            prompts.dialogAnswers.push_front(Work<CCustomDlg>([](CCustomDlg& filter) {
                FillRow(filter, 0, QStringLiteral("[名称]"), QStringLiteral("="), QStringLiteral("螺栓"));
            }));
            Click(define, CTableDefineDlg::IDC_FILTER);
            Click(define, CTableDefineDlg::IDC_CUSTOM);
            prompts.dialogAnswers.push_front(Work<CCustomDlg>([](CCustomDlg& classify) {
                Type(classify.NameEdit(), QStringLiteral("螺栓类"));
                FillRow(classify, 0, QStringLiteral("[名称]"), QStringLiteral("<通配符>"), QStringLiteral("螺栓*"));
            }));
            Click(define, CTableDefineDlg::IDC_NEW_CLASSIFY);
            EXPECT_EQ(define.WorkingClasses().size(), 1u);
            EXPECT_EQ(define.WorkingFilter().DecisionStates.at(0).Operand, QStringLiteral("螺栓"));
            Type(Control<QLineEdit>(define, CTableDefineDlg::IDC_NAME), QStringLiteral("改名"));
        },
        false));
    Click(page, CBomTableSetDlg::IDC_MODIFY);
    ASSERT_TRUE(prompts.dialogAnswers.empty());
    EXPECT_EQ(page.WorkingCopy().GetBomDefineAt(2)->Compare(before), 0u);
    EXPECT_EQ(page.TableList()->item(2)->text(), QStringLiteral("标准件清单"));

    // A new definition cancelled is let go of; the list is as it was.
    prompts.dialogAnswers.push_back(Work<CTableDefineDlg>([](CTableDefineDlg&) {}, false));
    Click(page, CBomTableSetDlg::IDC_NEW);
    EXPECT_EQ(page.WorkingCopy().GetBomDefineCount(), 4);
    Press(*dialog, QDialogButtonBox::Cancel);
    EXPECT_FALSE(QFileInfo::exists(SetFolder("Mechanical") + "/BOMs"));
}

// The classification dialog: five rows of conditions, rows without operand left out, names
// unique in the definition's list in any letter case, a typed field name kept.
TEST_F(BomSettings, ClassificationDialogEditsTheClassesOfTheDefinition)
{
    CBomTableSetDlg page;
    page.LoadOnce();
    CBomDefine definition(QStringLiteral("分类"));
    definition.DetailSourceName = QStringLiteral("明细表");
    definition.SubClassifyMode = 1;
    CUserClassifyDefine standard(QStringLiteral("标准件"));
    for (int i = 1; i <= 7; ++i) {
        CConditionalStatement& condition = standard.DecisionStates.emplace_back();
        condition.FieldName = i == 1 ? QStringLiteral("[手填字段]") : QStringLiteral("[代号]");
        condition.JudgeType = JUDGE_WILDCARD;
        condition.Operand = QStringLiteral("GB%1*").arg(i);
    }
    standard.Decision = QStringLiteral("条件1 Or 条件2");
    definition.UserClassifyDefines.push_back(standard);
    definition.UserClassifyDefines.emplace_back(QStringLiteral("外购件"));

    CTableDefineDlg define(&definition, &page, false);
    define.show();
    auto* list = Control<QListWidget>(define, CTableDefineDlg::IDC_CLASSIFY_LIST);
    ASSERT_EQ(Entries(*list), (QStringList{"标准件", "外购件"}));
    EXPECT_FALSE(Control<QWidget>(define, CTableDefineDlg::IDC_CLASSIFY_FIELD)->isEnabled());
    EXPECT_TRUE(Control<QWidget>(define, CTableDefineDlg::IDC_EDIT_CLASSIFY)->isEnabled());

    // Editing the first: seven conditions show as five, the typed field name kept; one row emptied.
    prompts.dialogAnswers.push_back(Work<CCustomDlg>([](CCustomDlg& classify) {
        EXPECT_EQ(classify.NameEdit()->text(), QStringLiteral("标准件"));
        EXPECT_EQ(classify.FieldBox(0)->currentText(), QStringLiteral("[手填字段]"));
        EXPECT_EQ(classify.FieldBox(1)->currentText(), QStringLiteral("[代号]"));
        EXPECT_EQ(classify.OperandEdit(4)->text(), QStringLiteral("GB5*"));
        EXPECT_EQ(classify.ComparisonPosition(4), 0);
        classify.OperandEdit(2)->clear();
    }));
    ClickRow(*list, 0);
    Click(define, CTableDefineDlg::IDC_EDIT_CLASSIFY);
    const CUserClassifyDefine& edited = define.WorkingClasses()[0];
    ASSERT_EQ(edited.DecisionStates.size(), 4u);
    EXPECT_EQ(edited.DecisionStates[2].Operand, QStringLiteral("GB4*"));
    EXPECT_EQ(edited.Name, QStringLiteral("标准件"));

    // New classes: a name of the list in another case is refused, one that only begins like one
    // is taken.
    prompts.dialogAnswers.push_back([](QDialog& d) {
        auto& classify = dynamic_cast<CCustomDlg&>(d);
        Type(classify.NameEdit(), QStringLiteral("外购件"));
        Press(classify, QDialogButtonBox::Ok);
        EXPECT_NE(classify.result(), QDialog::Accepted);
        Type(classify.NameEdit(), QStringLiteral("标准"));
        return Press(classify, QDialogButtonBox::Ok);
    });
    Click(define, CTableDefineDlg::IDC_NEW_CLASSIFY);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("外购件  已经存在"));
    ASSERT_EQ(Entries(*list), (QStringList{"标准件", "外购件", "标准"}));
    EXPECT_EQ(list->currentRow(), 2);

    // Renaming: refused for another's name in any case, taken otherwise.
    prompts.messages.clear();
    prompts.dialogAnswers.push_back(Work<CRenameDlg>([](CRenameDlg& rename) { Type(rename.NameEdit(), QStringLiteral("标准件")); }));
    Click(define, CTableDefineDlg::IDC_RENAME_CLASSIFY);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("标准件  已经存在"));
    prompts.dialogAnswers.push_back(Work<CRenameDlg>([](CRenameDlg& rename) { Type(rename.NameEdit(), QStringLiteral("常用件")); }));
    Click(define, CTableDefineDlg::IDC_RENAME_CLASSIFY);
    EXPECT_EQ(Entries(*list), (QStringList{"标准件", "外购件", "常用件"}));

    // Deleting the second selects the first; the class leaves the definition on OK only.
    ClickRow(*list, 1);
    prompts.buttonAnswers = {QMessageBox::Ok};
    Click(define, CTableDefineDlg::IDC_DELETE_CLASSIFY);
    EXPECT_EQ(Entries(*list), (QStringList{"标准件", "常用件"}));
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(definition.UserClassifyDefines.size(), 2u);
    Press(define, QDialogButtonBox::Ok);
    ASSERT_EQ(define.result(), QDialog::Accepted);
    ASSERT_EQ(definition.UserClassifyDefines.size(), 2u);
    EXPECT_EQ(definition.UserClassifyDefines[1].Name, QStringLiteral("常用件"));
    EXPECT_EQ(definition.UserClassifyDefines[0].DecisionStates.size(), 4u);
    EXPECT_EQ(definition.UserClassifyDefines[0].Decision, QStringLiteral("条件1 Or 条件2"));
    EXPECT_EQ(definition.SubClassifyMode, 1);
}

// The page and its dialogs, as the user sees them.
TEST_F(BomSettings, Pictures)
{
    const QString target = GrabFolder();
    const auto save = [&target](QWidget& widget, const char* name) {
        widget.show();
        QApplication::processEvents();
        const QImage picture = widget.grab().toImage();
        ASSERT_FALSE(picture.isNull()) << name;
        EXPECT_TRUE(picture.save(QDir(target).filePath(QString::fromUtf8(name) + ".png"))) << name;
    };
    const auto dialog = Open("Mechanical");
    save(*dialog, "bom-page");
    CBomTableSetDlg& page = *dialog->SummaryPage();
    CBomDefine* materials = page.WorkingCopy().GetBomDefineAt(1);
    materials->SubClassifyMode = 0;
    CTableDefineDlg define(materials, &page, false);
    save(define, "bom-definition");
    CCustomDlg filter(&define, &materials->Filter, "过滤条件", "过滤器名称", "过滤判定表达式");
    save(filter, "bom-filter");
    Click(define, CTableDefineDlg::IDC_SUM1_MENU);
    QMenu* menu = define.FieldMenu();
    QMenu* sub = menu->findChild<QMenu*>(QString::number(CTableDefineDlg::ID_USER_FIELD));
    OpenSubmenu(*menu, *sub);
    save(*menu, "bom-menu");
    save(*sub, "bom-menu-user-fields");
    menu->hide();
}

} // namespace
