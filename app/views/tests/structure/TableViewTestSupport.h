#pragma once
// The GB sample project (SampleDrawings) open in a project document whose sheet view has the real
// product-structure and summary-BOM pages, shown offscreen, with panes that record what the views
// tell them; helpers that click and type on a tree grid as a user does.
#include "app/shell/CGeneralProperViewBar.h"
#include "app/shell/CQuorelTableViewBar.h"
#include "app/shell/tests/ProjectTestSupport.h"
#include "app/testing/ScriptedPrompts.h"
#include "app/views/CProductStructureView.h"
#include "app/views/CQuorelDelvanView.h"
#include "app/views/CTreeGridCtrl.h"
#include "app/views/CUserBomView.h"
#include "app/views/TableViewPanes.h"

#include <QStringList>
#include <QWidget>

#include <memory>
#include <ostream>
#include <vector>

class CBomDefine;

// Texts in test failures as text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
class CDrawingWindow;

namespace tableviewtest {

class RecordingPanes : public TableViewPanes {
public:
    RecordingPanes() { Install(this); }
    ~RecordingPanes() override { Install(nullptr); }

    void PreviewDrawingWindow(CDrawingWindow* window) override { previews.push_back(window); }
    CGeneralProperViewBar* NodeProperties() const override { return properties.get(); }
    CQuorelTableViewBar* Information() const override { return information.get(); }
    CQuorelTableViewBar* VisibleInformation() const override { return information.get(); }
    void BatchPdf() override { ++pdfBatches; }
    void BatchPlt() override { ++pltBatches; }
    void DropFiles(const QStringList& paths) override { dropped << paths; }

    std::unique_ptr<CGeneralProperViewBar> properties = std::make_unique<CGeneralProperViewBar>();
    std::unique_ptr<CQuorelTableViewBar> information = std::make_unique<CQuorelTableViewBar>();
    std::vector<CDrawingWindow*> previews;
    int pdfBatches = 0;
    int pltBatches = 0;
    QStringList dropped;
};

// Texts of a grid column, top to bottom, of the data rows.
QStringList Column(const CTreeGridCtrl& grid, int col);
// Column col of each data row, indented by two blanks per tree level: the tree as the grid shows it.
QStringList Outline(const CTreeGridCtrl& grid, int col);
// The grid row whose column col shows text; -1 when none does.
int RowOf(const CTreeGridCtrl& grid, int col, const QString& text);
// The column headed by text; -1 when none is.
int ColumnOf(const CTreeGridCtrl& grid, const QString& header);
QPoint CellCentre(const CTreeGridCtrl& grid, int row, int col);
QPoint CheckCentre(const CTreeGridCtrl& grid, int row);
bool IsChecked(const CTreeGridCtrl& grid, int row);
// The checked rows' texts of column col.
QStringList CheckedTexts(const CTreeGridCtrl& grid, int col);
void ClickAt(CTreeGridCtrl& grid, const QPoint& point);

// A materials list of the GB detail lists: grouped by material, the quantities summed.
std::unique_ptr<CBomDefine> MaterialsDefinition();

class GbTableViewTest : public projecttest::ProjectTest {
protected:
    void SetUp() override;
    void TearDown() override;

    CTreeGridCtrl& Tree() const { return *structure->Grid(); }
    // Changes the new project (its extraction configuration, say) before the drawings are added.
    virtual void PrepareDocument(CQuorelDelvanDoc&) {}

public:
    // Saves the picture of a widget into the folder the test runs in, for looking at.
    static QString SavePictureOf(QWidget& widget, const QString& name);

protected:
    static QString SavePicture(QWidget& widget, const QString& name) { return SavePictureOf(widget, name); }

    projecttest::FakeMainFrame frame;
    ScriptedPrompts prompts;
    RecordingPanes panes;
    std::unique_ptr<CQuorelDelvanDoc> doc;
    std::unique_ptr<QWidget> host;
    CQuorelDelvanView* sheet = nullptr;
    CProductStructureView* structure = nullptr;
};

} // namespace tableviewtest
