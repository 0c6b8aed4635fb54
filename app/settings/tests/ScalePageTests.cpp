// The scale page and its scale dialog driven through their controls: scales added, edited, moved
// and deleted, saved with the set and handed to the process for the current set; the dialog's
// refusals (no name, a value that is no positive number, a name in use); restoring the built-in
// scales, written only when the page is confirmed.
#include "app/settings/CAllsetTabCtrl.h"
#include "app/settings/CBomAllSettingDlg.h"
#include "app/settings/CScaleEditDlg.h"
#include "app/settings/CScaleListEditDlg.h"
#include "app/settings/tests/SettingsTestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

using namespace settingstest;

namespace {

// Drives the scale page through simulated clicks inside the full settings dialog, and the scale
// dialog through its edits. The fixture opens the settings on the scale tab, while its scripted
// prompts answer the modal dialogs and message boxes that the clicks raise, so answers must be
// queued before the click that needs them. The tests then compare three places that have to agree:
// the lines of the list widget, the page's working copy and the list loaded back from the set.
// Changes stay in the page until the settings dialog is accepted.
constexpr int kScaleTab = 6;

class ScalePage : public SettingsTest {
protected:
    // Belongs to the fixture, so it outlives the dialogs that the test bodies hold as locals. Its
    // recorded titles and messages add up over a test unless they are cleared.
    ScriptedPrompts prompts;

    // The caller owns the dialog, and the page and list taken from it are valid only as long as it
    // lives. The tab is reached by a click on the centre of its rectangle, which is why the dialog
    // is shown first. The check is an EXPECT because a fatal ASSERT cannot be used in a function
    // that returns a value.
    std::unique_ptr<CBomAllSettingDlg> Open(const QString& set)
    {
        auto dialog = std::make_unique<CBomAllSettingDlg>(set);
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        QTabBar* bar = dialog->TabCtrl()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(kScaleTab).center());
        EXPECT_EQ(dialog->TabCtrl()->currentIndex(), kScaleTab);
        return dialog;
    }
    static QPushButton* Button(CScaleListEditDlg& page, int id) { return Control<QPushButton>(page, id); }
    static void Click(CScaleListEditDlg& page, int id) { QTest::mouseClick(Button(page, id), Qt::LeftButton); }
    static QString Description(CScaleListEditDlg& page)
    {
        return Control<QLabel>(page, CScaleListEditDlg::IDC_DESCRIPTION)->text();
    }
    static void ClickLine(QListWidget* list, int row, Qt::KeyboardModifiers keys = {})
    {
        // visualItemRect() is in viewport coordinates, so the click has to go to the viewport and
        // not to the list itself. Nothing scrolls here, so the row must already be in view.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, keys, list->visualItemRect(list->item(row)).center());
    }
    static QStringList Lines(QListWidget* list)
    {
        QStringList lines;
        for (int row = 0; row < list->count(); ++row)
            lines << list->item(row)->text();
        return lines;
    }
    static QStringList Names(const CProportionList& scales)
    {
        QStringList names;
        for (const CDrawingProportion& scale : scales.Proportions())
            names << scale.Name;
        return names;
    }
    // An answer for the scale dialog: the name into the edit of its mode, the two values, OK.
    static std::function<int(QDialog&)> Fill(const QString& name, const QString& paper, const QString& drawing,
                                             QString* shownName = nullptr)
    {
        // The strings are captured by value because the answer runs later, when the dialog opens.
        // Only the pointer shownName is copied, so the string it points to must still exist then.
        return [=](QDialog& dialog) {
            // The answer receives a plain QDialog, so the window title is what tells edit mode
            // from add mode and selects the matching name edit.
            auto* names = Control<QLineEdit>(dialog, dialog.windowTitle() == QStringLiteral("编辑比例")
                                                         ? CScaleEditDlg::IDC_EDIT_NAME
                                                         : CScaleEditDlg::IDC_NEW_NAME);
            // Read before setText() below overwrites the name that the dialog came up with.
            if (shownName)
                *shownName = names->text();
            names->setText(name);
            Control<QLineEdit>(dialog, CScaleEditDlg::IDC_PAPER)->setText(paper);
            Control<QLineEdit>(dialog, CScaleEditDlg::IDC_DRAWING)->setText(drawing);
            dialog.accept();
            // accept() can refuse and leave the dialog open, so the real result is returned
            // instead of a fixed Accepted.
            return dialog.result();
        };
    }
};

TEST_F(ScalePage, ScalesAreAddedEditedMovedAndDeletedAndReachTheProcess)
{
    // The lower-case spelling is deliberate: the set is loaded back as "Mechanical" below, and
    // both spellings have to reach the same set.
    auto dialog = Open("mechanical");
    CScaleListEditDlg& page = *dialog->ScalePage();
    QListWidget* list = page.ScaleList();
    ASSERT_EQ(list->count(), 38);
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_TRUE(Description(page).startsWith(QStringLiteral("1图纸单位=1图形单位"))) << Description(page).toStdString();
    EXPECT_FALSE(Button(page, CScaleListEditDlg::IDC_UP)->isEnabled());
    EXPECT_TRUE(Button(page, CScaleListEditDlg::IDC_DOWN)->isEnabled());

    // A new scale lands after the focused line, which stays selected.
    ClickLine(list, 1);   // 1:2
    prompts.dialogAnswers.push_back(Fill("1:3", "1", "3"));
    Click(page, CScaleListEditDlg::IDC_ADD);
    ASSERT_EQ(prompts.dialogTitles.size(), 1u);
    EXPECT_EQ(prompts.dialogTitles[0], QStringLiteral("添加比例"));
    EXPECT_EQ(Lines(list).mid(0, 4), (QStringList{"1:1", "1:2", "1:3", "1:4"}));
    EXPECT_EQ(list->currentRow(), 1);

    // Editing shows the scale and renames it.
    ClickLine(list, 2);
    EXPECT_TRUE(Description(page).startsWith(QStringLiteral("1图纸单位=3图形单位")));
    QString shown;
    prompts.dialogAnswers.push_back(Fill("1:2.5", "1", "2.5", &shown));
    Click(page, CScaleListEditDlg::IDC_EDIT);
    EXPECT_EQ(prompts.dialogTitles.back(), QStringLiteral("编辑比例"));
    EXPECT_EQ(shown, "1:3");
    EXPECT_EQ(list->item(2)->text(), "1:2.5");
    EXPECT_TRUE(Description(page).startsWith(QStringLiteral("1图纸单位=2.5图形单位")));

    // Up one line.
    Click(page, CScaleListEditDlg::IDC_UP);
    // 1:2.5 moves from row 2 to row 1 and the current row follows it, so a further click on Up
    // would move the same scale again.
    EXPECT_EQ(Lines(list).mid(0, 3), (QStringList{"1:1", "1:2.5", "1:2"}));
    EXPECT_EQ(list->currentRow(), 1);

    // Two lines selected: no editing or moving, the description says several.
    ClickLine(list, 3, Qt::ControlModifier);
    EXPECT_FALSE(Button(page, CScaleListEditDlg::IDC_EDIT)->isEnabled());
    EXPECT_FALSE(Button(page, CScaleListEditDlg::IDC_UP)->isEnabled());
    EXPECT_FALSE(Button(page, CScaleListEditDlg::IDC_DOWN)->isEnabled());
    EXPECT_EQ(Description(page), QStringLiteral("多种:已选择多个比例!"));
    Click(page, CScaleListEditDlg::IDC_DELETE);
    EXPECT_EQ(Lines(list).mid(0, 3), (QStringList{"1:1", "1:2", "1:5"}));
    EXPECT_EQ(list->currentRow(), 0);
    // The widget and the working copy must stay in step through adding, renaming, moving and
    // deleting, order included.
    EXPECT_EQ(Names(page.WorkingCopy()), Lines(list));

    dialog->accept();
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    CProportionList saved;
    ASSERT_EQ(saved.Load("Mechanical"), 1);
    EXPECT_EQ(Names(saved), Lines(list));
    EXPECT_EQ(saved.Proportions()[1].Drawing, 2);
    // The set differs from the current one only in case: the program's scales change at once.
    EXPECT_EQ(MainUserPreference::m_cProportionList.Compare(saved), 0u);
    // 1:5 now stands at index 2, after 1:1 and 1:2. The deleted 1:4 no longer matches anything and
    // gives -1.
    EXPECT_EQ(MainUserPreference::m_cProportionList.Match(1 / 5.0, 1), 2);
    EXPECT_EQ(MainUserPreference::m_cProportionList.Match(1 / 4.0, 1), -1);

    auto again = Open("Mechanical");
    EXPECT_EQ(Lines(again->ScalePage()->ScaleList()), Names(saved));
}

TEST_F(ScalePage, TheScaleDialogRefusesWhatIsNoScale)
{
    QListWidget lines;
    lines.addItems({"1:1", "1:2", "1:5"});
    struct Case {
        const char* what;
        CScaleEditDlg::Mode mode;
        const char* name;
        const char* paper;
        const char* drawing;
        const char16_t* message;   // null: accepted
    };
    const Case cases[] = {
        {"no name", CScaleEditDlg::kAdd, "", "1", "3", u"请输入此比例的名称!"},
        {"blanks only", CScaleEditDlg::kAdd, "   ", "1", "3", u"请输入此比例的名称!"},
        {"zero paper", CScaleEditDlg::kAdd, "0:1", "0", "1", u"Invalid scale number!"},
        {"zero drawing", CScaleEditDlg::kAdd, "1:0", "1", "0", u"Invalid scale number!"},
        {"negative", CScaleEditDlg::kAdd, "1:-2", "1", "-2", u"Invalid scale number!"},
        {"empty value", CScaleEditDlg::kAdd, "1:3", "", "3", u"Invalid scale number!"},
        {"no number", CScaleEditDlg::kAdd, "1:x", "1", "x", u"请输入一个数字。"},
        {"name in use", CScaleEditDlg::kAdd, "1:2", "1", "2", u"1:2为已存在且被引用的比例.请重新输入不同的名称."},
        {"trimmed name in use", CScaleEditDlg::kAdd, " 1:5 ", "1", "5", u"1:5为已存在且被引用的比例.请重新输入不同的名称."},
        {"another line's name", CScaleEditDlg::kEdit, "1:5", "1", "5", u"1:5为已存在且被引用的比例.请重新输入不同的名称."},
        {"its own name", CScaleEditDlg::kEdit, "1:2", "1", "2.0", nullptr},
        {"a new scale", CScaleEditDlg::kAdd, " 1:7 ", "1", "7", nullptr},
    };
    // The current line and the name given to SetScale() both point at 1:2, making it the scale
    // under edit. In edit mode 1:2 may therefore keep its name while 1:5 collides with another
    // line; in add mode 1:2 collides as well.
    lines.setCurrentRow(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one prompts object, so without this the count of one message per refusal
        // would include earlier cases.
        prompts.messages.clear();
        CScaleEditDlg dialog(c.mode, &lines);
        dialog.SetScale(c.mode == CScaleEditDlg::kEdit ? "1:2" : "", 1, 2);
        dialog.show();
        // A child widget reports itself visible only once its window is shown, so these checks
        // have to follow show().
        EXPECT_EQ(Control<QLineEdit>(dialog, CScaleEditDlg::IDC_EDIT_NAME)->isVisible(), c.mode == CScaleEditDlg::kEdit);
        EXPECT_EQ(Control<QLineEdit>(dialog, CScaleEditDlg::IDC_NEW_NAME)->isVisible(), c.mode == CScaleEditDlg::kAdd);
        Control<QLineEdit>(dialog, c.mode == CScaleEditDlg::kEdit ? CScaleEditDlg::IDC_EDIT_NAME : CScaleEditDlg::IDC_NEW_NAME)
            ->setText(QString::fromUtf8(c.name));
        Control<QLineEdit>(dialog, CScaleEditDlg::IDC_PAPER)->setText(QString::fromUtf8(c.paper));
        Control<QLineEdit>(dialog, CScaleEditDlg::IDC_DRAWING)->setText(QString::fromUtf8(c.drawing));
        dialog.accept();
        if (c.message) {
            // A refusal keeps the dialog open, with exactly one message, so the input can be
            // corrected.
            EXPECT_TRUE(dialog.isVisible());
            ASSERT_EQ(prompts.messages.size(), 1u);
            EXPECT_EQ(prompts.messages[0].text, QString::fromUtf16(c.message));
        } else {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_TRUE(prompts.messages.empty());
            // The name comes back trimmed: " 1:7 " is accepted as "1:7".
            EXPECT_EQ(dialog.Name(), QString::fromUtf8(c.name).trimmed());
            EXPECT_GT(dialog.Paper(), 0);
        }
    }
}

TEST_F(ScalePage, RestoringTheBuiltInScalesIsWrittenOnlyWhenThePageIsConfirmed)
{
    CProportionList mine;
    mine.Proportions() = {CDrawingProportion("1:3", 1, 3), CDrawingProportion("1:6", 1, 6)};
    ASSERT_EQ(mine.Save("Mechanical"), 1);
    // Taken after saving the two custom scales, so any later write that changes the set's folder
    // shows up as a difference.
    const auto before = TreeOf(SetFolder("Mechanical"));
    {
        auto dialog = Open("Mechanical");
        CScaleListEditDlg& page = *dialog->ScalePage();
        // The first click on reset is declined and must leave 1:3 and 1:6 in place; the second is
        // confirmed and brings the 38 built-in scales.
        prompts.buttonAnswers = {QMessageBox::No, QMessageBox::Yes};
        Click(page, CScaleListEditDlg::IDC_RESET);
        EXPECT_EQ(Lines(page.ScaleList()), (QStringList{"1:3", "1:6"}));
        Click(page, CScaleListEditDlg::IDC_RESET);
        ASSERT_EQ(prompts.messages.size(), 2u);
        EXPECT_EQ(prompts.messages[1].buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(page.ScaleList()->count(), 38);
        EXPECT_EQ(page.ScaleList()->currentRow(), 0);
        // The list already shows the built-in scales, yet the folder is unchanged, both now and
        // after the dialog is rejected.
        EXPECT_EQ(TreeOf(SetFolder("Mechanical")), before);
        dialog->reject();
        EXPECT_EQ(TreeOf(SetFolder("Mechanical")), before);
    }
    auto dialog = Open("Mechanical");
    prompts.buttonAnswers = {QMessageBox::Yes};
    Click(*dialog->ScalePage(), CScaleListEditDlg::IDC_RESET);
    // Deleting every line leaves nothing to delete.
    QListWidget* list = dialog->ScalePage()->ScaleList();
    list->selectAll();
    Click(*dialog->ScalePage(), CScaleListEditDlg::IDC_DELETE);
    EXPECT_EQ(list->count(), 0);
    EXPECT_FALSE(Button(*dialog->ScalePage(), CScaleListEditDlg::IDC_DELETE)->isEnabled());
    // The text for several scales also appears when nothing is selected, as here with an empty
    // list.
    EXPECT_EQ(Description(*dialog->ScalePage()), QStringLiteral("多种:已选择多个比例!"));
    // Resetting must also work from an empty list; accepting afterwards writes the built-in scales
    // over the two custom ones.
    prompts.buttonAnswers = {QMessageBox::Yes};
    Click(*dialog->ScalePage(), CScaleListEditDlg::IDC_RESET);
    dialog->accept();
    CProportionList saved;
    ASSERT_EQ(saved.Load("Mechanical"), 1);
    CProportionList builtIn;
    // Fills a separate list with the built-in scales, so the saved set is compared with their
    // source and not with what the page displayed.
    builtIn.Initial();
    EXPECT_EQ(saved.Compare(builtIn), 0u);
}

} // namespace
