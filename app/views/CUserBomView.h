#pragma once
// A summary-BOM page of the sheet view: one generated bill of materials (the subtotals of a
// CBOMTable summed under one CBomDefine), one row per subtotal in a tree grid whose columns are
// the summary fields. Sorting by any column (the definition's sort dictionary ranks the texts of
// its default sort field first), check marks, report output and summing again into the same
// table. Selecting a row shows the subtotal's bills in the information pane.
#include "app/shell/UserBomViewInterface.h"
#include "app/views/GridListener.h"
#include "app/views/TableViewSupport.h"
#include "app/views/TableViewWidget.h"
#include "core/extraction/CQuorelTable.h"

#include <QStringList>
#include <QWidget>

class CQuorelDelvanDoc;
class CSubtotal;
class CTreeGridCtrl;
class QMenu;

class CUserBomView : public TableViewWidget, public UserBomViewInterface, public GridListener {
    Q_OBJECT
public:
    enum : int {
        ID_SORT_ASCENDING = 426,
        ID_SORT_DESCENDING = 427,
        ID_SELECT_ALL = 428,
        ID_SELECT_NONE = 429,
        ID_REPORT_OUTPUT = 431,
        ID_RESUMMARISE = 437,
        ID_MODIFY_CONFIG = 368,
        ID_SORT_FIELD = 20055,       // + column: sort by that column
        ID_SORT_FIELD_LAST = 20075,  // the last column id the view handles
    };
    static constexpr int kGridId = 101;

    explicit CUserBomView(CQuorelDelvanDoc& document, QWidget* parent = nullptr);
    ~CUserBomView() override;

    CQuorelDelvanDoc* Document() const;
    CTreeGridCtrl* Grid() const override { return m_pGrid; }
    CBomDefine* BomDefine() const { return m_pDefine; }
    CBOMTable* BomTable() const { return m_pTable; }

    // ---- UserBomViewInterface
    QString BomTableName() const override;
    void SetBomDefine(CBomDefine* definition) override { m_pDefine = definition; }
    void SetBomTable(CBOMTable* table) override { m_pTable = table; }
    // Sums the table over the checked rows of the product-structure view (every node when none
    // is checked) and shows it: 1, or 0 when the sum could not begin or a detail failed.
    int Summarise() override;
    void Resummarise() override { OnResummarise(); }
    void OnInitialUpdate() override;
    bool OnCommand(int id) override;
    bool UpdateCommandUI(int id, CommandState& state) override;

    // Rebuilds the rows from the BOM table and sorts them.
    void OnUpdate();
    void Sort();
    int SortColumn() const { return m_nSortColumn; }
    bool IsAscending() const { return m_bAscending; }
    // Sums the table again under the view's definition, in place: the same table and tab.
    void OnResummarise();
    void OnSelectionUpdate(int row);
    void OnActivateView(bool activate) override;
    QMenu* ContextMenuAt(const QPoint& point) override;
    const CQuorelTable& SubtotalTable() const { return m_cSubtotalTable; }
    CSubtotal* CurrentSubtotal() const { return m_pCurrentSubtotal; }

    // The dictionary comparison of the default sort field: texts ranked by the longest entry of
    // dictionary they start with (no entry: after all), ranks kept in dictionary order in both
    // directions; equal ranks by number, then natural order.
    static int DictionaryCompare(const QString& a, const QString& b, const QStringList& dictionary, bool ascending);

    // ---- GridListener
    int OnGridNotify(GridCtrl& grid, int code, int row, int column) override;
    void OnGridSort(GridCtrl& grid, int column, int ascending) override;

private:
    // The view's comparison for column, or none for the grid's own.
    std::function<int(const QString&, const QString&)> CompareFor(int column) const;
    void OnSortField(int id);
    void OnReportOutput();

    CTreeGridCtrl* m_pGrid = nullptr;
    QMenu* m_pRowMenu = nullptr;
    QMenu* m_pHeaderMenu = nullptr;
    CBomDefine* m_pDefine = nullptr;
    CBOMTable* m_pTable = nullptr;
    int m_nSortColumn = 0;
    bool m_bAscending = true;
    SortFieldMap m_cSortFields;
    CQuorelTable m_cSubtotalTable;
    CSubtotal* m_pCurrentSubtotal = nullptr;
    bool m_bAlternate = false;
};
