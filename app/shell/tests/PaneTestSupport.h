#pragma once
// What the pane tests share: a main frame and a sheet view as the panes see them (PaneHost,
// SheetSelectionInterface), a project document that counts its arrangements, and drawings of the
// library's own kind built in memory, one sheet per frame, whose windows go into the sheet list.
#include "app/shell/CQuorelDelvanDoc.h"
#include "app/shell/PaneHost.h"
#include "app/shell/SheetSelectionInterface.h"
#include "app/shell/tests/ProjectTestSupport.h"
#include "app/views/DrawingPropValues.h"

#include <QPoint>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <ostream>
#include <vector>

class CDrawingDoc;
class CDrawingWindow;

// Texts in test failures as text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace panetest {

// The project document; ArrangeDrawings only counts.
class PaneTestDoc : public CQuorelDelvanDoc {
public:
    PaneTestDoc();
    int arranges = 0;
    void ArrangeDrawings(CReport*) override { ++arranges; }
};

// A sheet view that keeps the document's selection as the real one does and writes down what it
// was asked, one line a call.
class FakeSheetView : public SheetSelectionInterface {
public:
    explicit FakeSheetView(CQuorelDelvanDoc& doc) : m_doc(doc) {}

    QStringList calls;
    std::vector<QPoint> scrolls;
    std::vector<DrawingPropValues> edits;
    int removes = 0;
    bool treeDriven = false;

    CQuorelDelvanDoc* SheetDocument() const override { return &m_doc; }
    void SelectWindow(CDrawingWindow* window, bool clearOthers) override;
    void DeselectWindow(CDrawingWindow* window) override;
    void SelectAll() override;
    void ClearSelection() override;
    void SelectWindowsOfDrawing(CDrawingDoc* drawing, bool select) override;
    void RefreshSelectionProperties() override { calls << QStringLiteral("refresh"); }
    void SetTreeDriven(bool driven) override { treeDriven = driven; }
    void ScrollToPoint(const QPoint& point) override { scrolls.push_back(point); }
    void OnRemoveDrawing() override;
    void ApplyEditedProperties(const DrawingPropValues& values) override { edits.push_back(values); }

    bool IsSelected(const CDrawingWindow* window) const;

private:
    CQuorelDelvanDoc& m_doc;
};

class FakePaneHost : public PaneHost {
public:
    SheetSelectionInterface* printView = nullptr;
    CQuorelDelvanDoc* document = nullptr;
    bool productViewActive = false;
    CDrawingWindow* productSelection = nullptr;
    mutable int documentQueries = 0;

    SheetSelectionInterface* ActivePrintView() const override { return printView; }
    CQuorelDelvanDoc* ActiveDocument() const override
    {
        ++documentQueries;
        return document;
    }
    bool ProductStructureSelection(CDrawingWindow*& window) const override
    {
        window = productSelection;
        return productViewActive;
    }
};

struct SheetSpec {
    double width;
    double height;
    QString key;
};

// A drawing file of the given sheets; its windows (key set, in sheet order) are appended to the
// project and to the document's sheet list.
std::vector<CDrawingWindow*> AddDrawing(CQuorelDelvanDoc& doc, const QString& path, const std::vector<SheetSpec>& sheets);

// One output page: its candidate paper (-1: none) and its windows in one band.
struct PageSpec {
    int paperIndex;
    std::vector<CDrawingWindow*> windows;
};
// The document's output sheets become these pages.
void SetPages(CQuorelDelvanDoc& doc, const std::vector<PageSpec>& pages);

// The selection's common properties as the sheet view finds them.
DrawingPropValues CommonProperties(CQuorelDelvanDoc& doc, const std::vector<CDrawingWindow*>& selection);

// Libraries started, an empty configuration folder, the user's lists read (built-in scales and
// sheet forms).
class PaneTest : public projecttest::ProjectTest {
protected:
    void SetUp() override;
};

} // namespace panetest
