#pragma once
// A project document with drawing windows of the library's own kind (no drawing file behind them)
// and its sheet view in a window of its own, the print-mode panes recording what the view tells
// them, and helpers that click, drag and type on the view's sheets as a user does.
#include "app/shell/tests/ProjectTestSupport.h"
#include "app/testing/ScriptedPrompts.h"
#include "app/views/CQuorelDelvanView.h"
#include "app/views/DrawingPropValues.h"
#include "app/views/SheetViewPanes.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class CDrawingWindow;
class CPrintSettingConfig;

namespace sheettest {

class FakePanes : public SheetViewPanes {
public:
    FakePanes() { Install(this); }
    ~FakePanes() override { Install(nullptr); }

    void FillDrawingList(CQuorelDelvanDoc* document) override
    {
        ++fills;
        filled = document;
    }
    void CheckDrawingWindow(bool check, CDrawingWindow* window) override { checks.emplace_back(check, window); }
    void CheckAllDrawings(bool check) override { allChecks.push_back(check); }
    bool IsDrawingListVisible() const override { return listVisible; }
    void ShowDrawingList(bool show) override { listVisible = show; }
    void SetDrawingPropValues(const DrawingPropValues* shown) override
    {
        ++valueUpdates;
        values = shown ? std::optional<DrawingPropValues>(*shown) : std::nullopt;
    }

    int fills = 0;
    CQuorelDelvanDoc* filled = nullptr;
    std::vector<std::pair<bool, CDrawingWindow*>> checks;
    std::vector<bool> allChecks;
    bool listVisible = true;
    int valueUpdates = 0;
    std::optional<DrawingPropValues> values;
};

// A project of n drawings, one window each (420 x 297), shown by a sheet view in a window of
// 900 x 700 pixels, in the printer output mode with every window on the sheet list.
class SheetViewTest : public projecttest::ProjectTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the project and the view; call once, from the test.
    void Open(int drawings = 6);
    // Every window goes on the sheet list and the view into the output mode.
    void EnterPrintMode(int outputMode = CQuorelDelvanView::OUTPUT_PRINTER);

    CPrintSettingConfig& Print();
    std::vector<CDrawingWindow*> Windows() const;
    CDrawingWindow* Window(int i) const { return Windows()[static_cast<std::size_t>(i)]; }
    const std::vector<CDrawingWindow*>& Selection() const { return doc->m_cSelection; }
    // Where a window is on the canvas's viewport (device pixels).
    QRect OnScreen(const CDrawingWindow* window) const;
    QPoint CentreOf(const CDrawingWindow* window) const { return OnScreen(window).center(); }

    // User actions on the sheets, in device pixels of the canvas's viewport.
    void Click(const QPoint& point, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void Drag(const QPoint& from, const QPoint& to, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void Hover(const QPoint& point);
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    QWidget* Surface() const;
    // The canvas as it shows now.
    QImage Picture() const;

    projecttest::FakeMainFrame frame;
    ScriptedPrompts prompts;
    FakePanes panes;
    std::unique_ptr<CQuorelDelvanDoc> doc;
    std::unique_ptr<QWidget> host;
    CQuorelDelvanView* view = nullptr;
};

} // namespace sheettest
