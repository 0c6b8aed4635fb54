// The property panes on their real widgets: the drawing properties of one and of several
// windows, units, the edits handed to the sheet view (scale parsing with its message), the node
// properties with their title group, the information pane's table choice and columns, and keys
// that never mistake a new object for a freed one.
#include "app/shell/CDrawingPropGridCtrl.h"
#include "app/shell/CGeneralProperViewBar.h"
#include "app/shell/CPropertiesWnd.h"
#include "app/shell/CQuorelTableViewBar.h"
#include "app/shell/PaneKey.h"
#include "app/shell/PropertyGrid.h"
#include "app/shell/tests/PaneTestSupport.h"
#include "app/testing/ScriptedPrompts.h"
#include "core/config/CPrintSettingConfig.h"
#include "core/config/CProportionList.h"
#include "core/extraction/CTablePrototype.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/CSharedGlobals.h"
#include "core/model/CViewPort.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <new>

using namespace panetest;

namespace {

using Grid = CDrawingPropGridCtrl;

// Fixture for the drawing pane. Values travel from the selected windows through CommonProperties
// into the grid; edits travel the other way, from the grid through the host to the fake sheet
// view, which records them in edits. Members are destroyed in reverse order of declaration, so the
// pane goes before the host, view and document it was given pointers to.
class DrawingPropertiesTest : public PaneTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, since the pane made below depends on the lists it reads.
        PaneTest::SetUp();
        doc = std::make_unique<PaneTestDoc>();
        // The fake view holds on to the document it is given, so the document has to exist before
        // it.
        view = std::make_unique<FakeSheetView>(*doc);
        host.printView = view.get();
        // Made once the user's lists are read, as the program makes it.
        pane = std::make_unique<CPropertiesWnd>();
        pane->SetHost(&host);
        pane->resize(300, 360);
        pane->show();
        // A and C have the same size, and B differs from them in height alone. The tests pair A
        // with B for a mixed size and A with C for a shared one.
        windows = AddDrawing(*doc, QStringLiteral("/work/drawings/assembly.dwg"),
                             {{420, 297, QStringLiteral("A")}, {420, 250, QStringLiteral("B")}, {420, 297, QStringLiteral("C")}});
    }
    void TearDown() override
    {
        // Tests point the shared print settings at a local object that ends with the test body.
        // Clearing the pointer here keeps a later test from reading a dead object or starting in
        // inches.
        CSharedGlobals::SetCurrentPrintConfig(nullptr);
        PaneTest::TearDown();
    }

    Grid& grid() { return *pane->Grid(); }

    // Takes the path of a real selection: the common values are computed first, then handed to the
    // grid as a whole. Calling it again replaces what was shown, including the mark of an edited
    // property.
    void Show(const std::vector<CDrawingWindow*>& selection)
    {
        const DrawingPropValues values = CommonProperties(*doc, selection);
        grid().SetDrawingPropValues(&values);
    }

    // Walks the property numbers from file name to output scale, so it relies on them being
    // consecutive. There are seven: file, sheet, width, height, scale, output sheet, output scale.
    QStringList Values()
    {
        QStringList values;
        for (int data = Grid::PROP_FILE_NAME; data <= Grid::PROP_OUTPUT_SCALE; ++data)
            values << grid().Value(data);
        return values;
    }

    // Types the text into the property's editor and presses Enter, as the user does.
    void Type(int data, const QString& text)
    {
        // A failed ASSERT leaves this helper but not the calling test, which goes on to its own
        // checks.
        ASSERT_TRUE(grid().BeginEdit(data));
        QWidget* editor = grid().Editor();
        ASSERT_TRUE(editor);
        // The editor is a combo box or a plain line edit, depending on the property. setEditText
        // has an effect on an editable combo box alone, so a pure choice list can't be driven
        // through this helper.
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            combo->setEditText(text);
        else
            qobject_cast<QLineEdit*>(editor)->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The item view takes a line edit's text on its next turn.
        QCoreApplication::processEvents();
    }

    std::unique_ptr<PaneTestDoc> doc;
    std::unique_ptr<FakeSheetView> view;
    FakePaneHost host;
    std::unique_ptr<CPropertiesWnd> pane;
    std::vector<CDrawingWindow*> windows;
};

TEST_F(DrawingPropertiesTest, ShowsTheValuesOfOneWindowAndWhatSeveralShare)
{
    // Nothing selected: empty, and nothing can be edited.
    EXPECT_EQ(Values(), QStringList(7, QString()));
    // The file name is in the list to show that it is disabled here as well; it never becomes
    // editable, unlike the other three.
    for (int data : {Grid::PROP_SCALE, Grid::PROP_OUTPUT_SHEET, Grid::PROP_OUTPUT_SCALE, Grid::PROP_FILE_NAME})
        EXPECT_FALSE(grid().IsItemEnabled(data)) << data;

    Show({windows[0]});
    // Lengths and the output scale carry one decimal, while the drawing scale is written as a
    // ratio. 420 × 297 is recognised as the sheet ISO A3.
    EXPECT_EQ(Values(), (QStringList{QStringLiteral("/work/drawings/assembly.dwg"), QStringLiteral("ISO A3"),
                                     QStringLiteral("420.0"), QStringLiteral("297.0"), QStringLiteral("1:1"),
                                     QStringLiteral("ISO A3"), QStringLiteral("1.0")}));
    for (int data : {Grid::PROP_SCALE, Grid::PROP_OUTPUT_SHEET, Grid::PROP_OUTPUT_SCALE})
        EXPECT_TRUE(grid().IsItemEnabled(data)) << data;
    // Width is shown but stays read-only even with a single window selected.
    EXPECT_FALSE(grid().IsItemEnabled(Grid::PROP_WIDTH));

    // The same output scale, another height: the size is "*多种*".
    Show({windows[0], windows[1]});
    const QString various = QStringLiteral("*多种*");
    EXPECT_EQ(grid().Value(Grid::PROP_HEIGHT), various);
    // Both windows are 420 wide, yet the width reads as mixed too: width and height are compared
    // as one size, 420 × 297 against 420 × 250.
    EXPECT_EQ(grid().Value(Grid::PROP_WIDTH), various);
    EXPECT_EQ(grid().Value(Grid::PROP_OUTPUT_SCALE), QStringLiteral("1.0"));
    EXPECT_EQ(grid().Value(Grid::PROP_FILE_NAME), QStringLiteral("/work/drawings/assembly.dwg"));

    // Other scales of the drawing: no common scale.
    windows[2]->GetViewPort()->SetScaleNumerator(2.0);
    // 2:2 is the same ratio as 1:1, but it still counts as a different scale. The two numbers are
    // compared, not their quotient.
    windows[2]->GetViewPort()->SetScaleDenominator(2.0);
    Show({windows[0], windows[2]});
    EXPECT_EQ(grid().Value(Grid::PROP_SCALE), various);
    // A mixed scale leaves the size alone: both windows are 420 × 297, so the height is still
    // shown.
    EXPECT_EQ(grid().Value(Grid::PROP_HEIGHT), QStringLiteral("297.0"));

    // A null pointer means nothing is selected: it empties the values and disables editing, which
    // brings the grid back to its state at the start of the test.
    grid().SetDrawingPropValues(nullptr);
    EXPECT_EQ(Values(), QStringList(7, QString()));
    EXPECT_FALSE(grid().IsItemEnabled(Grid::PROP_SCALE));
}

// Feeds the grid hand-made values instead of a selection, to reach zeros that the windows of the
// fixture don't have.
TEST_F(DrawingPropertiesTest, NumbersFollowTheUnitsAndEmptyForNothing)
{
    DrawingPropValues values;
    // The mask says which members carry a value common to the selection; here four are set by
    // hand.
    values.mask = DrawingPropValues::Width | DrawingPropValues::Height | DrawingPropValues::Scale
                  | DrawingPropValues::OutputScale;
    values.width = 420.0;
    values.height = 0.0;
    // A zero on one side is enough to make the scale empty, although the other side is 2. Zero
    // stands for no value throughout, so it is never printed as "0.0".
    values.scalePaper = 0.0;
    values.scaleDrawing = 2.0;
    values.outputScale = 0.0;
    grid().SetDrawingPropValues(&values);
    EXPECT_EQ(grid().Value(Grid::PROP_WIDTH), QStringLiteral("420.0"));
    EXPECT_EQ(grid().Value(Grid::PROP_HEIGHT), QString());
    EXPECT_EQ(grid().Value(Grid::PROP_SCALE), QString());
    EXPECT_EQ(grid().Value(Grid::PROP_OUTPUT_SCALE), QString());

    CPrintSettingConfig inches;
    // Zero selects inches, and the grid picks the system up from the shared print settings.
    inches.UnitsSystem = 0;
    CSharedGlobals::SetCurrentPrintConfig(&inches);
    values.height = 297.0;
    grid().SetDrawingPropValues(&values);
    // The values handed over stay in millimetres and the grid converts them for display: 420 /
    // 25.4 = 16.54 gives "16.5", and 297 / 25.4 = 11.69 gives "11.7".
    EXPECT_EQ(grid().Value(Grid::PROP_WIDTH), QStringLiteral("16.5"));
    EXPECT_EQ(grid().Value(Grid::PROP_HEIGHT), QStringLiteral("11.7"));
}

// Compares the choice lists before and after the switch of units, with the same window shown both
// times, so the units are the sole difference.
TEST_F(DrawingPropertiesTest, OptionsFollowTheUnitsSystem)
{
    Show({windows[0]});
    const QStringList metricScales = grid().Options(Grid::PROP_SCALE);
    const QStringList metricForms = grid().Options(Grid::PROP_OUTPUT_SHEET);
    ASSERT_FALSE(metricScales.isEmpty());
    EXPECT_TRUE(metricScales.contains(QStringLiteral("1:2")));
    EXPECT_TRUE(metricForms.contains(QStringLiteral("ISO A0")));
    // The list is joined because contains on a string list compares whole entries; the joined text
    // can be searched for part of a form's name.
    EXPECT_FALSE(metricForms.join(QString()).contains(QStringLiteral("ANSI")));
    // The current print settings in inches: inch scales and inch forms.
    CPrintSettingConfig inches;
    inches.UnitsSystem = 0;
    CSharedGlobals::SetCurrentPrintConfig(&inches);
    // The window is shown again after the switch, so that the lists are built under the new units.
    Show({windows[0]});
    // Checked before the loop, which would pass without testing anything if the list were empty.
    EXPECT_FALSE(grid().Options(Grid::PROP_SCALE).isEmpty());
    for (const QString& scale : grid().Options(Grid::PROP_SCALE))
        EXPECT_TRUE(scale.contains(QLatin1Char('='))) << scale.toStdString();
    EXPECT_TRUE(grid().Options(Grid::PROP_OUTPUT_SHEET).join(QString()).contains(QStringLiteral("ANSI")));
    EXPECT_FALSE(grid().Options(Grid::PROP_OUTPUT_SHEET).contains(QStringLiteral("ISO A0")));
}

// Follows edits from the editor to the sheet view. The fake view records an edit without changing
// the drawing, so a later Show brings back the drawing's own values.
TEST_F(DrawingPropertiesTest, EditsGoToTheSheetView)
{
    // Collects the messages that would otherwise open on screen; it has to exist before the first
    // edit that may raise one.
    ScriptedPrompts prompts;
    // A and C agree in scale and size, so the grid starts from plain values, not from the mark for
    // mixed ones.
    Show({windows[0], windows[2]});

    Type(Grid::PROP_SCALE, QStringLiteral("1:2"));
    ASSERT_EQ(view->edits.size(), 1u);
    // The mask has exactly one bit, so the receiver can tell the edited property from the ones it
    // must leave alone.
    EXPECT_EQ(view->edits[0].mask, unsigned(DrawingPropValues::Scale));
    // The number before the colon is the paper side and the one after it the drawing side: "1:2"
    // arrives as 1 and 2.
    EXPECT_DOUBLE_EQ(view->edits[0].scalePaper, 1.0);
    EXPECT_DOUBLE_EQ(view->edits[0].scaleDrawing, 2.0);
    // Until the sheet view shows the new values, the edited one is marked.
    EXPECT_TRUE(grid().IsModified(Grid::PROP_SCALE));
    Show({windows[0]});
    EXPECT_FALSE(grid().IsModified(Grid::PROP_SCALE));

    // A text that is no scale: the message, nothing handed on, the old value back.
    Type(Grid::PROP_SCALE, QStringLiteral("abc"));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("比例格式输入错误"));
    EXPECT_EQ(view->edits.size(), 1u);
    // 1:1 is what the last Show put there. The earlier edit to 1:2 was recorded by the fake but
    // never applied to the window.
    EXPECT_EQ(grid().Value(Grid::PROP_SCALE), QStringLiteral("1:1"));

    // The output scale is read as the number it starts with.
    Type(Grid::PROP_OUTPUT_SCALE, QStringLiteral("2.5 times"));
    ASSERT_EQ(view->edits.size(), 2u);
    EXPECT_EQ(view->edits[1].mask, unsigned(DrawingPropValues::OutputScale));
    // Reading stops at the first character that can't belong to the number, so "2.5 times" gives
    // 2.5 and raises no message, unlike a malformed drawing scale.
    EXPECT_DOUBLE_EQ(view->edits[1].outputScale, 2.5);

    // The output sheet is chosen from the list.
    ASSERT_TRUE(grid().BeginEdit(Grid::PROP_OUTPUT_SHEET));
    auto* combo = qobject_cast<QComboBox*>(grid().Editor());
    ASSERT_TRUE(combo);
    // Not editable, so a sheet name outside the list can't be entered.
    EXPECT_FALSE(combo->isEditable());
    const int a2 = combo->findText(QStringLiteral("ISO A2"));
    // findText answers -1 for a missing entry; stopping here keeps that index out of the selection
    // below.
    ASSERT_GE(a2, 0);
    combo->setCurrentIndex(a2);
    // Qt sends activated for a user's choice and not for setCurrentIndex, so the test sends it
    // itself to complete the choice.
    emit combo->activated(a2);
    ASSERT_EQ(view->edits.size(), 3u);
    EXPECT_EQ(view->edits[2].mask, unsigned(DrawingPropValues::OutputSheet));
    EXPECT_EQ(view->edits[2].outputSheet, QStringLiteral("ISO A2"));

    // Without a sheet view an edit goes nowhere.
    host.printView = nullptr;
    // The host was given to the pane long before, yet clearing its view takes effect at once: the
    // view is asked for at the time of the edit, not remembered.
    Type(Grid::PROP_OUTPUT_SCALE, QStringLiteral("3"));
    EXPECT_EQ(view->edits.size(), 3u);
    // Still the one message from the bad scale: a missing view is passed over silently.
    EXPECT_TRUE(prompts.messages.size() == 1u);
}

// A refused BeginEdit answers false and leaves no editor behind, so a caller can rely on either
// sign.
TEST_F(DrawingPropertiesTest, ReadOnlyPropertiesOpenNoEditor)
{
    Show({windows[0]});
    EXPECT_FALSE(grid().BeginEdit(Grid::PROP_FILE_NAME));
    EXPECT_FALSE(grid().BeginEdit(Grid::PROP_WIDTH));
    EXPECT_EQ(grid().Editor(), nullptr);
}

// ---------------------------------------------------------------------------------------------

class NodePropertiesTest : public PaneTest {
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        pane.resize(300, 400);
        pane.show();
        // The three fields cover both ways of naming a row: the first has a label besides its
        // name, the other two have an empty one. The last is numeric, the others text.
        prototype.push_back(CDrawingInfoField(QStringLiteral("代号"), QStringLiteral("图号"), platform::VT_BSTR, 0));
        prototype.push_back(CDrawingInfoField(QStringLiteral("名称"), QString(), platform::VT_BSTR, 0));
        prototype.push_back(CDrawingInfoField(QStringLiteral("重量"), QString(), platform::VT_R8, 0));
    }

    QStringList Names(int group)
    {
        QStringList names;
        for (int data : pane.Grid()->Children(group))
            names << pane.Grid()->Name(data);
        return names;
    }
    QStringList Values(int group)
    {
        QStringList values;
        for (int data : pane.Grid()->Children(group))
            values << pane.Grid()->Value(data);
        return values;
    }

    CGeneralProperViewBar pane;
    CTablePrototype prototype;
    // These objects hold no data for the pane; they serve as identities from which the keys are
    // made.
    QObject project;
    QObject otherProject;
};

TEST_F(NodePropertiesTest, GeneralGroupAndTitleGroupByPrototype)
{
    // The general group and its five rows exist from construction, while the title group appears
    // once a prototype is shown.
    EXPECT_EQ(Names(CGeneralProperViewBar::GROUP_GENERAL),
              (QStringList{QStringLiteral("文件全名"), QStringLiteral("原始幅面"), QStringLiteral("图框宽度"),
                           QStringLiteral("图框高度"), QStringLiteral("绘图比例")}));
    EXPECT_FALSE(pane.Grid()->HasItem(CGeneralProperViewBar::GROUP_TITLE));
    pane.ShowTitleProperties(&prototype, PaneKey::Of(&project, 7));
    // A field without a label is named by its name.
    EXPECT_EQ(Names(CGeneralProperViewBar::GROUP_TITLE),
              (QStringList{QStringLiteral("图号"), QStringLiteral("名称"), QStringLiteral("重量")}));
    // Title rows are numbered from 21 in the order of the prototype's fields, and values are later
    // matched to them by that order.
    EXPECT_EQ(pane.Grid()->Children(CGeneralProperViewBar::GROUP_TITLE), (std::vector<int>{21, 22, 23}));
    EXPECT_FALSE(pane.Grid()->IsItemEnabled(21));

    // The same key builds nothing again; another key does.
    CTablePrototype other;
    other.push_back(CDrawingInfoField(QStringLiteral("材料"), QString(), platform::VT_BSTR, 0));
    // The prototype is a different one, but the key is the same, so the three old rows stay.
    // Callers must change the key when they change the fields.
    pane.ShowTitleProperties(&other, PaneKey::Of(&project, 7));
    EXPECT_EQ(Names(CGeneralProperViewBar::GROUP_TITLE).size(), 3);
    // The number is still 7 and the object differs, which is enough for a new key; the group is
    // rebuilt with the single field.
    pane.ShowTitleProperties(&other, PaneKey::Of(&otherProject, 7));
    EXPECT_EQ(Names(CGeneralProperViewBar::GROUP_TITLE), QStringList{QStringLiteral("材料")});
    // A null prototype removes the group itself, not just its values.
    pane.ShowTitleProperties(nullptr, PaneKey::Of(&project, 7));
    EXPECT_FALSE(pane.Grid()->HasItem(CGeneralProperViewBar::GROUP_TITLE));
}

TEST_F(NodePropertiesTest, ValuesFillTheirGroupInOrder)
{
    pane.ShowTitleProperties(&prototype, PaneKey::Of(&project));
    CTableRecord title;
    title.push_back(platform::Variant(QStringLiteral("QD-100-00")));
    title.push_back(platform::Variant(QStringLiteral("减速器")));
    title.push_back(platform::Variant(12.5));
    // Values are matched to rows by position, not by name, so the record has to follow the order
    // of the prototype. The number 12.5 is shown as its plain text.
    pane.SetTitleValues(&title);
    EXPECT_EQ(Values(CGeneralProperViewBar::GROUP_TITLE),
              (QStringList{QStringLiteral("QD-100-00"), QStringLiteral("减速器"), QStringLiteral("12.5")}));
    // Fewer values leave the rest as they were; a value without a text form shows empty.
    CTableRecord shorter;
    shorter.push_back(platform::Variant::Null());
    // One value for three rows: the null empties the first, and the second and third keep their
    // texts.
    pane.SetTitleValues(&shorter);
    EXPECT_EQ(Values(CGeneralProperViewBar::GROUP_TITLE),
              (QStringList{QString(), QStringLiteral("减速器"), QStringLiteral("12.5")}));
    CTableRecord none;
    // An empty record is a case of its own. It clears the whole group, where a short one leaves
    // the remaining rows untouched.
    pane.SetTitleValues(&none);
    EXPECT_EQ(Values(CGeneralProperViewBar::GROUP_TITLE), QStringList(3, QString()));

    CTableRecord general;
    for (const char* value : {"/d/a.dwg", "ISO A3", "420", "297", "1:1"})
        general.push_back(platform::Variant(value));
    pane.SetGeneralValues(&general);
    EXPECT_EQ(Values(CGeneralProperViewBar::GROUP_GENERAL),
              (QStringList{QStringLiteral("/d/a.dwg"), QStringLiteral("ISO A3"), QStringLiteral("420"),
                           QStringLiteral("297"), QStringLiteral("1:1")}));
    // Clearing treats the groups differently: the general rows stay and lose their values, while
    // the title group is removed.
    pane.ClearProperties();
    EXPECT_EQ(Values(CGeneralProperViewBar::GROUP_GENERAL), QStringList(5, QString()));
    EXPECT_FALSE(pane.Grid()->HasItem(CGeneralProperViewBar::GROUP_TITLE));
}

// Reads the colours from a picture of the list, since what counts is how the rows are drawn, not
// which flags they carry.
TEST_F(NodePropertiesTest, ReadOnlyValuesAreDrawnInTheNormalTextColour)
{
    pane.ShowTitleProperties(&prototype, PaneKey::Of(&project));
    CTableRecord title;
    title.push_back(platform::Variant(QStringLiteral("QD-100-00")));
    pane.SetTitleValues(&title);
    pane.resize(360, 300);
    pane.show();
    // The window must be on screen and laid out before its rows have their final places in the
    // picture.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    QTreeWidget* tree = pane.Grid()->Tree();
    QTreeWidgetItem* item = pane.Grid()->Item(CGeneralProperViewBar::PROP_TITLE_FIRST);
    ASSERT_FALSE(pane.Grid()->IsItemEnabled(CGeneralProperViewBar::PROP_TITLE_FIRST)) << "read-only";
    // The viewport is grabbed, not the tree, because the item and header positions used below are
    // in viewport coordinates.
    const QImage picture = tree->viewport()->grab().toImage();
    // The darkest pixel of a cell is its text's colour.
    const auto darkest = [&](int column) {
        // visualItemRect covers the whole row, so it is cut down to the column's section to keep
        // the name's pixels apart from the value's.
        const QRect cell = tree->visualItemRect(item).intersected(
            QRect(tree->header()->sectionViewportPosition(column), 0, tree->header()->sectionSize(column), picture.height()));
        // Starts at white and keeps the lowest grey found. QRect's bottom and right are inclusive,
        // hence the <= in the loops.
        int value = 255;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                value = std::min(value, qGray(picture.pixel(x, y)));
        return value;
    };
    const int text = qGray(tree->palette().color(QPalette::Active, QPalette::Text).rgb());
    const int disabled = qGray(tree->palette().color(QPalette::Disabled, QPalette::Text).rgb());
    // The colours must lie more than 40 grey levels apart, otherwise the tolerance of 30 below
    // couldn't tell them from each other.
    ASSERT_GT(disabled - text, 40) << "the style draws disabled text lighter";
    // The tolerance allows for smoothed glyphs, whose darkest pixel may not reach the full colour.
    // With text at 0, a value cell may be up to 30, while the name cell has to be lighter than
    // that.
    EXPECT_LE(darkest(1), text + 30) << "the value in the normal text colour";
    EXPECT_GT(darkest(0), text + 30) << "the name muted";
}

// The key decides whether the list is refilled, so a change of units alone has no effect until the
// project is forgotten through a null list.
TEST_F(NodePropertiesTest, ScaleOptionsComeFromTheProjectsListOncePerProject)
{
    CProportionList list;
    list.Initial();
    // The last argument is the units system: 1 gives scales such as "1:2", 0 gives inch scales
    // written with "=".
    pane.FillFieldOptions(PaneKey::Of(&project), &list, 1);
    const QStringList metric = pane.Grid()->Options(CGeneralProperViewBar::PROP_SCALE);
    ASSERT_FALSE(metric.isEmpty());
    for (const QString& name : metric)
        EXPECT_TRUE(name.contains(QLatin1Char(':'))) << name.toStdString();
    // The same project again: nothing is refilled, whatever the units.
    pane.FillFieldOptions(PaneKey::Of(&project), &list, 0);
    // Comparing with the metric list proves that the call was skipped, as inch scales would
    // contain "=" instead of ":".
    EXPECT_EQ(pane.Grid()->Options(CGeneralProperViewBar::PROP_SCALE), metric);
    // A null list forgets the project, so the next call fills again.
    pane.FillFieldOptions(PaneKey::Of(&project), nullptr, 0);
    pane.FillFieldOptions(PaneKey::Of(&project), &list, 0);
    const QStringList inch = pane.Grid()->Options(CGeneralProperViewBar::PROP_SCALE);
    ASSERT_FALSE(inch.isEmpty());
    for (const QString& name : inch)
        EXPECT_TRUE(name.contains(QLatin1Char('='))) << name.toStdString();
    // The scale accepts typing and offers the list.
    ASSERT_TRUE(pane.Grid()->BeginEdit(CGeneralProperViewBar::PROP_SCALE));
    auto* combo = qobject_cast<QComboBox*>(pane.Grid()->Editor());
    ASSERT_TRUE(combo);
    EXPECT_TRUE(combo->isEditable());
    // The editor offers exactly the options of the last fill, with no extra entry for the current
    // value.
    EXPECT_EQ(combo->count(), inch.size());
}

TEST(PaneKeyTest, ANewObjectInAFreedObjectsPlaceHasAnotherKey)
{
    // Raw storage with the alignment of a QObject lets the test put two objects at one address by
    // choice, which the heap would do by chance.
    alignas(QObject) unsigned char place[sizeof(QObject)];
    auto* first = new (place) QObject;
    const PaneKey firstKey = PaneKey::Of(first, 100);
    EXPECT_EQ(PaneKey::Of(first, 100), firstKey);
    EXPECT_FALSE(PaneKey::Of(first, 101) == firstKey);
    // Ends the object's life but keeps its storage, so the next one can be built in the same
    // place.
    first->~QObject();
    auto* second = new (place) QObject;
    // Without the same address the comparison below would prove nothing, since different addresses
    // give different keys anyway.
    ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(first));
    EXPECT_FALSE(PaneKey::Of(second, 100) == firstKey);
    // Objects built by placement new have to be destroyed by hand; the array itself frees nothing
    // but bytes.
    second->~QObject();
    // Without an object the number doesn't matter: the key is null and equals a default-made one.
    EXPECT_TRUE(PaneKey::Of(nullptr, 100).IsNull());
    EXPECT_TRUE(PaneKey() == PaneKey::Of(nullptr));
}

// ---------------------------------------------------------------------------------------------

CQuorelTable Table(const QString& name, const QStringList& fields, const std::vector<QStringList>& rows)
{
    CQuorelTable table;
    table.Name = name;
    // The fields get no label, so the list titles its columns with the names given here. Cells are
    // text even where they look like numbers.
    for (const QString& field : fields)
        table.Prototype.push_back(CDrawingInfoField(field, QString(), platform::VT_BSTR, 0));
    for (const QStringList& row : rows) {
        CTableRecord record;
        for (const QString& value : row)
            record.push_back(platform::Variant(value));
        table.Records.push_back(record);
    }
    return table;
}

// Fixture for the information pane. The three tables differ in name and column count, 3, 2 and 1,
// so a table left over from an earlier call shows up in the headers as well as in the choice.
class InformationPaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pane.resize(360, 300);
        pane.show();
        details = Table(QStringLiteral("明细表"), {QStringLiteral("序号"), QStringLiteral("代号"), QStringLiteral("数量")},
                        {{QStringLiteral("1"), QStringLiteral("QD-100-01"), QStringLiteral("2")},
                         {QStringLiteral("2"), QStringLiteral("GB/T 5782"), QStringLiteral("8")}});
        changes = Table(QStringLiteral("更改栏"), {QStringLiteral("标记"), QStringLiteral("日期")},
                        {{QStringLiteral("A"), QStringLiteral("2024-05-01")}});
        parts = Table(QStringLiteral("零件表"), {QStringLiteral("名称")}, {{QStringLiteral("轴")}});
    }

    QStringList Combo() const
    {
        QStringList names;
        for (int i = 0; i < pane.Combo()->count(); ++i)
            names << pane.Combo()->itemText(i);
        return names;
    }
    QStringList Headers() const
    {
        QStringList titles;
        for (int i = 0; i < pane.List()->columnCount(); ++i)
            titles << pane.List()->headerItem()->text(i);
        return titles;
    }
    // Reads the list as the user sees it, one string per row with cells parted by "|", so a
    // missing or shifted cell changes the text.
    QStringList Rows() const
    {
        QStringList rows;
        for (int r = 0; r < pane.List()->topLevelItemCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < pane.List()->columnCount(); ++c)
                cells << pane.List()->topLevelItem(r)->text(c);
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }

    // Declared first and so destroyed last: the tables below end before the pane, which works
    // because it shows copies of them.
    CQuorelTableViewBar pane;
    CQuorelTable details;
    CQuorelTable changes;
    CQuorelTable parts;
    QObject productView;
    QObject bomView;
    QObject node;
};

TEST_F(InformationPaneTest, ShowsTheCurrentTablesRowsUnderItsFields)
{
    // The null in the middle is skipped and leaves no gap, so the second entry of the choice is
    // the third table given.
    pane.SetQuorelTables(PaneKey::Of(&node), {&details, nullptr, &changes});
    EXPECT_EQ(Combo(), (QStringList{QStringLiteral("明细表"), QStringLiteral("更改栏")}));
    EXPECT_EQ(pane.CurrentIndex(), 0);
    EXPECT_EQ(Headers(), (QStringList{QStringLiteral("序号"), QStringLiteral("代号"), QStringLiteral("数量")}));
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("1|QD-100-01|2"), QStringLiteral("2|GB/T 5782|8")}));

    // The user chooses the other table.
    pane.Combo()->setCurrentIndex(1);
    EXPECT_EQ(pane.CurrentIndex(), 1);
    EXPECT_EQ(Headers(), (QStringList{QStringLiteral("标记"), QStringLiteral("日期")}));
    EXPECT_EQ(Rows(), QStringList{QStringLiteral("A|2024-05-01")});

    // No tables: no rows, no current table.
    pane.SetQuorelTables(PaneKey(), {nullptr, nullptr});
    // With nothing but nulls there is no table to choose, and the index is -1 instead of 0.
    EXPECT_EQ(pane.CurrentIndex(), -1);
    EXPECT_TRUE(Rows().isEmpty());
}

TEST_F(InformationPaneTest, TheChoiceFollowsTheTablesGiven)
{
    pane.SetQuorelTables(PaneKey::Of(&node), {&details, &changes});
    // Another view's tables: the choice offers them, not the tables of before.
    pane.SetQuorelTables(PaneKey::Of(&node, 2), {&parts});
    EXPECT_EQ(Combo(), QStringList{QStringLiteral("零件表")});
    EXPECT_EQ(Headers(), QStringList{QStringLiteral("名称")});
    EXPECT_EQ(Rows(), QStringList{QStringLiteral("轴")});
    // The tables shown are copies: the pane does not depend on the originals living on.
    { CQuorelTable gone = parts; pane.SetQuorelTables(PaneKey::Of(&node, 3), {&gone}); }
    pane.Combo()->setCurrentIndex(0);
    EXPECT_EQ(Rows(), QStringList{QStringLiteral("轴")});
}

TEST_F(InformationPaneTest, PrototypesOfAViewOncePerView)
{
    // Prototypes bring the columns of a table without its rows, even though the details given here
    // have two.
    pane.SetTablePrototypes({&details, &changes}, PaneKey::Of(&productView));
    EXPECT_EQ(Combo(), (QStringList{QStringLiteral("明细表"), QStringLiteral("更改栏")}));
    EXPECT_EQ(Headers().size(), 3);
    EXPECT_TRUE(Rows().isEmpty());
    // The same view again, or no tables: nothing changes.
    pane.SetTablePrototypes({&parts}, PaneKey::Of(&productView));
    // The empty call must not use up its key: the next call carries the same key with a table and
    // takes effect.
    pane.SetTablePrototypes({}, PaneKey::Of(&bomView));
    EXPECT_EQ(Combo().size(), 2);
    pane.SetTablePrototypes({&parts}, PaneKey::Of(&bomView));
    EXPECT_EQ(Combo(), QStringList{QStringLiteral("零件表")});
    EXPECT_EQ(Headers(), QStringList{QStringLiteral("名称")});
}

TEST_F(InformationPaneTest, ColumnsShareTheListsWidth)
{
    // An even share with the remainder spread from the left, one pixel a column: 100 = 3 × 33 + 1
    // widens the first column, 101 = 3 × 33 + 2 the first two.
    EXPECT_EQ(CQuorelTableViewBar::ColumnWidths(100, 3), (std::vector<int>{34, 33, 33}));
    EXPECT_EQ(CQuorelTableViewBar::ColumnWidths(101, 3), (std::vector<int>{34, 34, 33}));
    EXPECT_EQ(CQuorelTableViewBar::ColumnWidths(99, 3), (std::vector<int>{33, 33, 33}));
    // No columns give an empty result, so a list without fields never divides by zero.
    EXPECT_TRUE(CQuorelTableViewBar::ColumnWidths(100, 0).empty());
    // On the list itself: a viewport 100 pixels wide.
    const int frame = pane.List()->width() - pane.List()->viewport()->width();
    // The fixed width includes the frame, so the frame is added to leave the viewport exactly 100
    // pixels, the number used in the shares above.
    pane.List()->setFixedWidth(100 + frame);
    ASSERT_EQ(pane.List()->viewport()->width(), 100);
    // Texts that fit their shares (wider texts widen their columns: the test below).
    const CQuorelTable shortTexts = Table(QStringLiteral("明细表"), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
                                          {{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}});
    pane.SetQuorelTables(PaneKey::Of(&node), {&shortTexts});
    EXPECT_EQ(pane.List()->columnWidth(0), 34);
    EXPECT_EQ(pane.List()->columnWidth(1), 33);
    EXPECT_EQ(pane.List()->columnWidth(2), 33);

    // Tables shown while the pane was narrow get their shares once it is wide, unless the user
    // has resized a column meanwhile.
    pane.show();
    pane.List()->setFixedWidth(400 + frame);
    // 400 = 3 × 133 + 1, so the first column gets the extra pixel.
    EXPECT_EQ(pane.List()->columnWidth(0), 134);
    EXPECT_EQ(pane.List()->columnWidth(1), 133);
    // Stands for the user dragging the column. The even share of the next width, 200, would be 67,
    // so a kept 50 shows that the refit was skipped.
    pane.List()->setColumnWidth(0, 50);
    pane.List()->setFixedWidth(200 + frame);
    EXPECT_EQ(pane.List()->columnWidth(0), 50);
}

TEST_F(InformationPaneTest, ColumnsAreAtLeastAsWideAsTheirTextsInTheFirstRows)
{
    // Long codes and names in a narrow pane, the widest of one column only past the rows measured.
    std::vector<QStringList> rows;
    // Six rows more than are measured, so the last ones lie beyond the part that decides the
    // widths.
    for (int i = 0; i < CQuorelTableViewBar::kMeasuredRows + 6; ++i)
        rows.push_back({QString::number(i + 1), QStringLiteral("GB/T 70.1-2008 M8×25"), QStringLiteral("内六角圆柱头螺钉 %1").arg(i)});
    // The longest code is put among the measured rows and the longest name in the last row, past
    // them, where widestMeasured doesn't look.
    rows[5][1] = QStringLiteral("GB/T 5782-2016 M12×120 8.8 级 热浸镀锌");
    rows.back()[2] = QStringLiteral("不计入测量的一个非常非常非常非常非常长的名称");
    const CQuorelTable bolts = Table(QStringLiteral("明细表"), {QStringLiteral("序号"), QStringLiteral("代号"), QStringLiteral("名称")}, rows);
    // At 240 pixels an even share is at most 80 a column, less than the codes need, so the widths
    // have to come from the texts.
    pane.List()->setFixedWidth(240);
    pane.SetQuorelTables(PaneKey::Of(&node), {&bolts});

    const QFontMetrics metrics(pane.List()->font());
    // Works out the expected minimum on its own, from the list's font and the texts it shows, over
    // the same number of rows as the pane measures.
    auto widestMeasured = [&](int column) {
        int widest = 0;
        for (int r = 0; r < CQuorelTableViewBar::kMeasuredRows; ++r)
            widest = std::max(widest, metrics.horizontalAdvance(pane.List()->topLevelItem(r)->text(column)));
        return widest;
    };
    for (int column = 0; column < 3; ++column) {
        SCOPED_TRACE(column);
        EXPECT_GE(pane.List()->columnWidth(column), widestMeasured(column));
        // The header's title must fit as well, which matters where a title is wider than the cells
        // below it.
        EXPECT_GE(pane.List()->columnWidth(column), pane.List()->header()->sectionSizeHint(column));
    }
    // The number column is not given more than its even share.
    EXPECT_LE(pane.List()->columnWidth(0), pane.List()->columnWidth(1));

    // Another drawing's rows under the same columns: fitted again, unless the user sized them.
    const CQuorelTable shortRows = Table(QStringLiteral("明细表"), {QStringLiteral("序号"), QStringLiteral("代号"), QStringLiteral("名称")},
                                         {{QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("轴")}});
    // A new key with the same column names: the widths fitted to the long codes must shrink again,
    // as the next checks show.
    pane.SetQuorelTables(PaneKey::Of(&node, 2), {&shortRows});
    const int fitted = pane.List()->columnWidth(1);
    EXPECT_LT(fitted, metrics.horizontalAdvance(rows[5][1]));
    // Seven pixels off the fitted width, so a kept width can't be confused with one that was
    // fitted again.
    pane.List()->setColumnWidth(1, fitted + 7);
    pane.SetQuorelTables(PaneKey::Of(&node, 3), {&bolts});
    // The long codes are back and would need far more room, but a width set by the user outranks
    // the fit, even for another key.
    EXPECT_EQ(pane.List()->columnWidth(1), fitted + 7);
}

} // namespace
