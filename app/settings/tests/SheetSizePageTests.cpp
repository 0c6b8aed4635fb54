// The sheet-size page driven through its list, in-place editors and buttons: forms added, edited,
// moved and deleted, saved with the set and shown again; binding margins set on the recognition
// page survive an edit here; restoring the built-in forms; and a form added here names the sheets
// of a drawing read afterwards.
#include "app/settings/CAllsetTabCtrl.h"
#include "app/settings/CBomAllSettingDlg.h"
#include "app/settings/CFrameListEditDlg.h"
#include "app/settings/CShowDWGSetDlg.h"
#include "app/settings/FrameSizeTable.h"
#include "app/settings/tests/SettingsTestSupport.h"
#include "core/model/CDrawingDoc.h"
#include "core/model/CViewPort.h"
#include "dwg/CDWGFileAcceptHelper.h"
#include "host/CDelvanContex.h"
#include "kit/db/Database.h"
#include "kit/db/Entities.h"
#include "kit/dxf/DxfWriter.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace settingstest;

namespace {

constexpr int kSheetSizeTab = 5;

class SheetSizePage : public SettingsTest {
protected:
    ScriptedPrompts prompts;

    static QTableWidget* Table(CFrameListEditDlg& page) { return page.FormTable(); }
    static QPushButton* Button(CFrameListEditDlg& page, int id) { return Control<QPushButton>(page, id); }
    static void Click(CFrameListEditDlg& page, int id) { QTest::mouseClick(Button(page, id), Qt::LeftButton); }
    static QPoint CellCentre(QTableWidget* table, int row, int column)
    {
        return table->visualItemRect(table->item(row, column)).center();
    }
    static void ClickCell(QTableWidget* table, int row, int column, Qt::KeyboardModifiers keys = {})
    {
        QTest::mouseClick(table->viewport(), Qt::LeftButton, keys, CellCentre(table, row, column));
    }
    static void DoubleClickCell(QTableWidget* table, int row, int column)
    {
        const QPoint at = CellCentre(table, row, column);
        QTest::mousePress(table->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
    }
    // Types over the open edit box's text.
    static void Type(CFrameListEditDlg& page, const QString& text)
    {
        QLineEdit* edit = page.TextEditor();
        ASSERT_TRUE(edit->isVisible());
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // The rows as "name|unit|length|width".
    static QStringList Rows(CFrameListEditDlg& page)
    {
        QStringList rows;
        QTableWidget* table = Table(page);
        for (int row = 0; row < table->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < 4; ++column)
                cells << table->item(row, column)->text();
            rows << cells.join(u'|');
        }
        return rows;
    }
    static QStringList Names(const CPredefineDrawingFormList& forms)
    {
        QStringList names;
        for (const CPredefineDrawingForm& form : forms.Forms())
            names << form.Name;
        return names;
    }
    static const CPredefineDrawingForm* Find(const CPredefineDrawingFormList& forms, const QString& name)
    {
        for (const CPredefineDrawingForm& form : forms.Forms())
            if (form.Name == name)
                return &form;
        return nullptr;
    }
    // The dialog over the set with the sheet-size page current.
    std::unique_ptr<CBomAllSettingDlg> Open(const QString& set)
    {
        auto dialog = std::make_unique<CBomAllSettingDlg>(set);
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        ClickTab(*dialog, kSheetSizeTab);
        return dialog;
    }
};

TEST_F(SheetSizePage, FormsAreAddedEditedMovedAndDeletedAndComeBackWithTheSet)
{
    auto dialog = Open("Mechanical");
    CFrameListEditDlg& page = *dialog->SheetSizePage();
    QTableWidget* table = Table(page);
    ASSERT_EQ(table->rowCount(), 10);
    EXPECT_EQ(Rows(page)[0], QStringLiteral("ISO A4|毫米|297|210"));
    EXPECT_EQ(Rows(page)[5], QStringLiteral("ANSI A|英寸|11|8.5"));
    for (int id : {CFrameListEditDlg::IDC_UP, CFrameListEditDlg::IDC_DOWN, CFrameListEditDlg::IDC_DELETE})
        EXPECT_FALSE(Button(page, id)->isEnabled()) << id;

    // Without a selection a new form goes first; with one, before the selected row. The first is
    // named without a number, the next ones count on.
    Click(page, CFrameListEditDlg::IDC_ADD);
    ClickCell(table, 2, 0);   // ISO A3
    Click(page, CFrameListEditDlg::IDC_ADD);
    EXPECT_EQ(Rows(page).mid(0, 4), (QStringList{"未知|毫米|420|297", "ISO A4|毫米|297|210", "未知1|毫米|420|297",
                                                 "ISO A3|毫米|420|297"}));
    EXPECT_EQ(Names(dialog->SharedForms()).mid(0, 4), (QStringList{"未知", "ISO A4", "未知1", "ISO A3"}));

    // A double click opens the name's editor; Tab walks through the unit, length and width.
    DoubleClickCell(table, 0, CFrameListEditDlg::kName);
    Type(page, "QD 500");
    QTest::keyClick(page.TextEditor(), Qt::Key_Tab);
    ASSERT_TRUE(page.UnitEditor()->isVisible());
    EXPECT_EQ(page.UnitEditor()->currentText(), QStringLiteral("毫米"));
    QTest::keyClick(page.UnitEditor(), Qt::Key_Tab);
    EXPECT_EQ(page.TextEditor()->text(), "420");
    Type(page, "500");
    QTest::keyClick(page.TextEditor(), Qt::Key_Tab);
    Type(page, "700");
    QTest::keyClick(page.TextEditor(), Qt::Key_Return);
    EXPECT_FALSE(page.TextEditor()->isVisible());
    EXPECT_EQ(Rows(page)[0], QStringLiteral("QD 500|毫米|500|700"));
    // The shared list holds the longer side as the length.
    const CPredefineDrawingForm& edited = dialog->SharedForms().Forms()[0];
    EXPECT_EQ(edited.Name, "QD 500");
    EXPECT_EQ(edited.Width, 500);
    EXPECT_EQ(edited.Length, 700);

    // A name another row carries is refused and the cell keeps its text.
    DoubleClickCell(table, 2, CFrameListEditDlg::kName);
    Type(page, "ISO A4");
    QTest::keyClick(page.TextEditor(), Qt::Key_Return);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("ISO A4为已存在的幅面.请重新输入不同的名称."));
    EXPECT_EQ(table->item(2, 0)->text(), QStringLiteral("未知1"));

    // Moving down and deleting.
    ClickCell(table, 2, 0);
    EXPECT_TRUE(Button(page, CFrameListEditDlg::IDC_UP)->isEnabled());
    Click(page, CFrameListEditDlg::IDC_DOWN);
    EXPECT_EQ(table->item(3, 0)->text(), QStringLiteral("未知1"));
    EXPECT_EQ(table->currentRow(), 3);
    EXPECT_EQ(Names(dialog->SharedForms())[3], QStringLiteral("未知1"));
    Click(page, CFrameListEditDlg::IDC_DELETE);
    EXPECT_EQ(table->rowCount(), 11);
    EXPECT_EQ(Find(dialog->SharedForms(), QStringLiteral("未知1")), nullptr);
    EXPECT_FALSE(Button(page, CFrameListEditDlg::IDC_DELETE)->isEnabled());

    // The summary base form.
    auto* base = Control<QComboBox>(page, CFrameListEditDlg::IDC_SUM_BASE);
    EXPECT_EQ(base->currentText(), "ISO A4");
    base->setCurrentIndex(base->findText("QD 500"));
    emit base->activated(base->currentIndex());
    EXPECT_EQ(dialog->SharedForms().BasePaperNameForSum, "QD 500");

    const QStringList expected = Names(dialog->SharedForms());
    dialog->accept();
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    CPredefineDrawingFormList saved;
    ASSERT_EQ(saved.Load("Mechanical"), 1);
    EXPECT_EQ(Names(saved), expected);
    EXPECT_EQ(saved.BasePaperNameForSum, "QD 500");
    EXPECT_EQ(saved.Compare(MainUserPreference::m_cPredefineDrawingFormList), 0u);

    auto again = Open("Mechanical");
    EXPECT_EQ(Rows(*again->SheetSizePage())[0], QStringLiteral("QD 500|毫米|700|500"));
    EXPECT_EQ(Table(*again->SheetSizePage())->rowCount(), 11);
}

TEST_F(SheetSizePage, MarginsStayWithTheirFormsAndNewFormsTakeTheirUnitsDefault)
{
    auto dialog = Open("Mechanical");
    // A margin set on the recognition page (ISO A3 is the second metric pair).
    ClickTab(*dialog, 0);
    auto* sizes = Control<FrameSizeTable>(*dialog->DwgPage(), CShowDWGSetDlg::IDC_FRAME_SIZES);
    ASSERT_TRUE(sizes->OpenEditor(0, 3));
    auto* margin = qobject_cast<QComboBox*>(sizes->OpenEditorWidget());
    ASSERT_TRUE(margin);
    margin->setEditText("15");
    QTest::keyClick(margin->lineEdit(), Qt::Key_Return);
    // Enter commits the margin and leaves the dialog open.
    EXPECT_TRUE(dialog->isVisible());
    QApplication::processEvents();
    EXPECT_FALSE(sizes->OpenEditorWidget());
    ClickTab(*dialog, kSheetSizeTab);
    CFrameListEditDlg& page = *dialog->SheetSizePage();
    QTableWidget* table = Table(page);

    // Renaming and lengthening the form keeps its margin.
    DoubleClickCell(table, 1, CFrameListEditDlg::kName);
    Type(page, "ISO A3 long");
    QTest::keyClick(page.TextEditor(), Qt::Key_Return);
    DoubleClickCell(table, 1, CFrameListEditDlg::kLength);
    Type(page, "630");
    QTest::keyClick(page.TextEditor(), Qt::Key_Return);
    const CPredefineDrawingForm* lengthened = Find(dialog->SharedForms(), "ISO A3 long");
    ASSERT_TRUE(lengthened);
    EXPECT_EQ(lengthened->StaplingMargin, 15);
    EXPECT_EQ(lengthened->Length, 630);

    // Another unit: the arrows switch the unit editor; the form takes the inch margin.
    DoubleClickCell(table, 1, CFrameListEditDlg::kUnit);
    ASSERT_TRUE(page.UnitEditor()->isVisible());
    QTest::keyClick(page.UnitEditor(), Qt::Key_Down);
    EXPECT_EQ(page.UnitEditor()->currentText(), QStringLiteral("英寸"));
    QTest::keyClick(page.UnitEditor(), Qt::Key_Return);
    EXPECT_EQ(table->item(1, 1)->text(), QStringLiteral("英寸"));
    const CPredefineDrawingForm* inch = Find(dialog->SharedForms(), "ISO A3 long");
    ASSERT_TRUE(inch);
    EXPECT_EQ(inch->Unit, PAPER_INCH);
    EXPECT_EQ(inch->StaplingMargin, 1);
    // Back to millimetres, chosen from the editor's list: committed at once, the millimetre margin.
    DoubleClickCell(table, 1, CFrameListEditDlg::kUnit);
    ASSERT_TRUE(page.UnitEditor()->isVisible());
    page.UnitEditor()->setCurrentIndex(0);
    emit page.UnitEditor()->activated(0);
    EXPECT_FALSE(page.UnitEditor()->isVisible());
    EXPECT_EQ(table->item(1, 1)->text(), QStringLiteral("毫米"));
    EXPECT_EQ(Find(dialog->SharedForms(), "ISO A3 long")->StaplingMargin, 25);

    // New forms follow the units system, margin included.
    struct Case {
        int unitsSystem;
        const char* row;
        EPaperUnits unit;
        double margin;
    };
    const Case cases[] = {
        {1, "未知|毫米|420|297", PAPER_MILLIMETER, 25},
        {0, "未知1|英寸|17|11", PAPER_INCH, 1},
    };
    for (const Case& c : cases) {
        MainUserPreference::m_cPrintSettingConfig.UnitsSystem = c.unitsSystem;
        table->clearSelection();
        Click(page, CFrameListEditDlg::IDC_ADD);
        EXPECT_EQ(Rows(page)[0], QString::fromUtf8(c.row));
        const CPredefineDrawingForm& added = dialog->SharedForms().Forms()[0];
        EXPECT_EQ(added.Unit, c.unit) << c.row;
        EXPECT_EQ(added.StaplingMargin, c.margin) << c.row;
    }

    dialog->accept();
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    CPredefineDrawingFormList saved;
    ASSERT_EQ(saved.Load("Mechanical"), 1);
    ASSERT_TRUE(Find(saved, QStringLiteral("未知1")));
    EXPECT_EQ(Find(saved, QStringLiteral("未知1"))->StaplingMargin, 1);
    EXPECT_EQ(Find(saved, "ISO A3 long")->StaplingMargin, 25);
}

TEST_F(SheetSizePage, RestoringTheBuiltInFormsAndTheEdgesOfMovingAndDeleting)
{
    CPredefineDrawingFormList forms;
    forms.Forms() = {CPredefineDrawingForm("A", 100, 100, 25, PAPER_MILLIMETER),
                     CPredefineDrawingForm("B", 200, 200, 25, PAPER_MILLIMETER),
                     CPredefineDrawingForm("A", 300, 300, 25, PAPER_MILLIMETER),
                     CPredefineDrawingForm("A", 400, 400, 25, PAPER_MILLIMETER)};
    ASSERT_EQ(forms.Save("Mechanical"), 1);
    auto dialog = Open("Mechanical");
    CFrameListEditDlg& page = *dialog->SheetSizePage();
    QTableWidget* table = Table(page);

    // Two selected rows named A: the first two rows of that name go.
    ClickCell(table, 2, 0);
    ClickCell(table, 3, 0, Qt::ControlModifier);
    ASSERT_EQ(table->selectionModel()->selectedRows().size(), 2);
    EXPECT_FALSE(Button(page, CFrameListEditDlg::IDC_UP)->isEnabled());
    Click(page, CFrameListEditDlg::IDC_DELETE);
    EXPECT_EQ(Rows(page), (QStringList{"B|毫米|200|200", "A|毫米|400|400"}));
    EXPECT_EQ(Names(dialog->SharedForms()), (QStringList{"B", "A"}));
    EXPECT_EQ(dialog->SharedForms().Forms()[1].Length, 400);

    // A single row: moving down is offered and does nothing.
    ClickCell(table, 1, 0);
    Click(page, CFrameListEditDlg::IDC_DELETE);
    ClickCell(table, 0, 0);
    EXPECT_TRUE(Button(page, CFrameListEditDlg::IDC_DOWN)->isEnabled());
    EXPECT_FALSE(Button(page, CFrameListEditDlg::IDC_UP)->isEnabled());
    Click(page, CFrameListEditDlg::IDC_DOWN);
    EXPECT_EQ(Rows(page), (QStringList{"B|毫米|200|200"}));

    // A first click on a row only selects it; a second opens the editor of the clicked column.
    ClickCell(table, 0, CFrameListEditDlg::kWidth);
    EXPECT_TRUE(page.TextEditor()->isVisible());   // the row was already the edited one
    Type(page, "999");
    // Escape drops the edit and leaves the dialog open.
    QTest::keyClick(page.TextEditor(), Qt::Key_Escape);
    EXPECT_FALSE(page.TextEditor()->isVisible());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Rows(page), (QStringList{"B|毫米|200|200"}));
    Click(page, CFrameListEditDlg::IDC_ADD);
    ClickCell(table, 1, CFrameListEditDlg::kLength);
    EXPECT_FALSE(page.TextEditor()->isVisible());
    ClickCell(table, 1, CFrameListEditDlg::kLength);
    ASSERT_TRUE(page.TextEditor()->isVisible());
    EXPECT_EQ(page.TextEditor()->text(), "200");
    Type(page, "250");
    // Leaving the editor commits it.
    ClickCell(table, 0, CFrameListEditDlg::kName);
    EXPECT_FALSE(page.TextEditor()->isVisible());
    EXPECT_EQ(Rows(page), (QStringList{"未知|毫米|420|297", "B|毫米|250|200"}));
    ClickCell(table, 0, 0);
    Click(page, CFrameListEditDlg::IDC_DELETE);

    // Restore: Cancel keeps the rows, OK brings the ten built-in forms.
    prompts.buttonAnswers = {QMessageBox::Cancel, QMessageBox::Ok};
    Click(page, CFrameListEditDlg::IDC_RESET);
    EXPECT_EQ(Rows(page), (QStringList{"B|毫米|250|200"}));
    Click(page, CFrameListEditDlg::IDC_RESET);
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("此操作将恢复为默认的幅面,自定义的幅面将被移除.恢复默认幅面吗?"));
    CPredefineDrawingFormList builtIn;
    builtIn.Initial();
    EXPECT_EQ(Names(dialog->SharedForms()), Names(builtIn));
    EXPECT_EQ(table->rowCount(), 10);
    EXPECT_EQ(table->currentRow(), 0);
    EXPECT_FALSE(Button(page, CFrameListEditDlg::IDC_UP)->isEnabled());
    EXPECT_TRUE(Button(page, CFrameListEditDlg::IDC_DOWN)->isEnabled());
    EXPECT_TRUE(Button(page, CFrameListEditDlg::IDC_DELETE)->isEnabled());
}

// A drawing of one sheet drawn with lines at 1:1: the outer border w x h with its lower-left
// corner at the origin, the inner border with the binding margin and a title block.
bool WriteSheet(const QString& path, double w, double h)
{
    auto database = kit::Database::createDefault();
    kit::BlockRecord& model = *database->modelSpace();
    auto line = [&](double x1, double y1, double x2, double y2) {
        auto entity = std::make_unique<kit::Line>();
        entity->start = {x1, y1, 0};
        entity->end = {x2, y2, 0};
        database->appendEntity(model, std::move(entity));
    };
    auto rectangle = [&](double left, double bottom, double right, double top) {
        line(left, bottom, right, bottom);
        line(right, bottom, right, top);
        line(right, top, left, top);
        line(left, top, left, bottom);
    };
    rectangle(0, 0, w, h);
    rectangle(25, 10, w - 10, h - 10);
    line(w - 190, 10, w - 190, 66);
    line(w - 190, 66, w - 10, 66);
    kit::Error error;
    return kit::DxfWriter::writeFile(*database, path, &error);
}

// The form names of the sheets the DWG module finds in the drawing, with the process-wide lists.
QStringList FormsOfSheets(const QString& path)
{
    CDelvanContex contex;
    contex.SetReport(std::make_unique<CReport>());
    CDWGFileAcceptHelper helper;
    std::unique_ptr<CDrawingDoc> drawing = helper.AcceptFile(path, &contex);
    QStringList names;
    if (!drawing)
        return {"unreadable"};
    for (const auto& viewport : *drawing->GetViewPorts())
        names << viewport->FormSizeText(&contex) + u' ' + viewport->GetScaleName();
    return names;
}

TEST_F(SheetSizePage, ANewFormNamesTheSheetsOfADrawing)
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath("sheet-500x350.dxf");
    ASSERT_TRUE(WriteSheet(path, 500, 350));
    MainUserPreference::m_cPredefineDrawingFormList.Initial();
    const QStringList before = FormsOfSheets(path);
    ASSERT_EQ(before.size(), 1);
    EXPECT_FALSE(before[0].startsWith("QD 500")) << before[0].toStdString();

    // The form added and sized on the page of the current set.
    auto dialog = Open("Mechanical");
    CFrameListEditDlg& page = *dialog->SheetSizePage();
    Click(page, CFrameListEditDlg::IDC_ADD);
    DoubleClickCell(Table(page), 0, CFrameListEditDlg::kName);
    Type(page, "QD 500");
    QTest::keyClick(page.TextEditor(), Qt::Key_Tab);
    QTest::keyClick(page.UnitEditor(), Qt::Key_Tab);
    Type(page, "500");
    QTest::keyClick(page.TextEditor(), Qt::Key_Tab);
    Type(page, "350");
    QTest::keyClick(page.TextEditor(), Qt::Key_Return);
    dialog->accept();
    ASSERT_EQ(dialog->result(), QDialog::Accepted);

    EXPECT_EQ(FormsOfSheets(path), QStringList{"QD 500 1:1"});
}

} // namespace
