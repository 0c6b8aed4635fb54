#pragma once
// The product-structure page of the sheet view: the project's product structure as a tree grid,
// one row per structure node in tree order, one column per visible property field. The tree
// column (1) carries a check box; column 0 numbers the rows. From here the user sorts the tree,
// checks rows, deletes parts and assemblies, writes reports and starts batch output; selecting a
// row shows its drawing in the browser pane and its values in the node-properties and information
// panes (through TableViewPanes).
#include "app/shell/ProductStructureViewInterface.h"
#include "app/views/GridListener.h"
#include "app/views/TableViewSupport.h"
#include "app/views/TableViewWidget.h"

#include <QSet>
#include <QWidget>

#include <unordered_map>

#include <vector>

class CProductStructure;
class CProductStructureNode;
class CQuorelDelvanDoc;
class CTreeGridCtrl;
class CTablePrototype;
class CTreeNode;
class QMenu;

class CProductStructureView : public TableViewWidget, public ProductStructureViewInterface, public GridListener {
    Q_OBJECT
public:
    // The view's commands (menu "树状结构控制").
    enum : int {
        ID_SORT_FIELD = 20030,          // + column: sort by that column
        ID_SORT_FIELD_LAST = 20050,     // the last column id the view handles
        ID_SORT_ASCENDING = 422,
        ID_SORT_DESCENDING = 423,
        ID_ADD_NEW_PART = 362,
        ID_ADD_NEW_ASSEMBLY = 363,
        ID_ADD_EXISTING = 364,
        ID_DELETE = 365,
        ID_SIGN = 366,                  // signing is the main frame's: disabled in the view's menu
        ID_MODIFY_CONFIG = 368,
        ID_OUTPUT_PDF = 369,
        ID_OUTPUT_PLT = 370,
        ID_SELECT_ALL = 418,
        ID_SELECT_NONE = 424,
        ID_REPORT_OUTPUT = 1474,
    };
    static constexpr int kGridId = 100;

    explicit CProductStructureView(CQuorelDelvanDoc& document, QWidget* parent = nullptr);
    ~CProductStructureView() override;

    CQuorelDelvanDoc* Document() const;
    CTreeGridCtrl* Grid() const override { return m_pGrid; }

    // ---- ProductStructureViewInterface
    void ResetTree() override;
    void UpdateStructure() override { OnUpdate(); }
    std::vector<CDrawingWindow*> CheckedDesignWindows() const override;
    CDrawingWindow* GetSelectedDrawingWindow() const override;
    void OnInitialUpdate() override;
    bool OnCommand(int id) override;
    bool UpdateCommandUI(int id, CommandState& state) override;

    // Rebuilds every row from the structure and sorts again.
    void OnUpdate();
    // The nodes of the checked rows, top row first.
    std::vector<CProductStructureNode*> GetCheckedNodes() const;
    // Sorts the tree by the checked sort field in the direction (1 ascending, 0 descending) and
    // numbers the rows again.
    void Sort(int direction);
    int SortColumn() const { return m_nSortColumn; }
    int SortDirection() const { return m_nSortDirection; }
    const SortFieldMap& SortFields() const { return m_cSortFields; }
    // The rows after a selection change: panes and browser show the row's node.
    void OnSelectionUpdate(int row);
    void OnActivateView(bool activate) override;
    // The context menu for a point of the grid's viewport, or null when the point gets none. The
    // menu is the view's; showing it is the caller's.
    QMenu* ContextMenuAt(const QPoint& point) override;
    // Deletes the checked nodes, else the context row's (asking first): the delete command.
    void OnDelete();
    int RowCounter() const { return m_nRowCounter; }

    // ---- GridListener
    int OnGridNotify(GridCtrl& grid, int code, int row, int column) override;
    void OnGridSort(GridCtrl& grid, int column, int ascending) override;
    int OnGridDrop(GridCtrl& grid, const QMimeData& data, QPoint point) override;

private:
    CProductStructure* Structure() const;
    // The rows of the node and its subtree below parent; identities counts the rows' identities
    // (RowIdentity) so far.
    void BuildRows(CProductStructureNode* node, CTreeNode* parent, std::size_t parentIdentity,
                   std::unordered_map<std::size_t, int>& identities);
    // What identifies a row across rebuilds of the tree, also of a structure built anew: a hash
    // of the numbers of its units from the top down.
    static std::size_t RowIdentity(const CProductStructureNode& node, std::size_t parentIdentity,
                                   std::unordered_map<std::size_t, int>& identities);
    // The checks of the rows before the tree goes (when it has rows), and back on the rows built
    // again that are still there.
    void KeepChecks();
    void RestoreChecks();
    // Fills the header from the extraction configuration when the structure has no fields.
    void ShowConfigurationHeader();
    // One column per visible field of the prototype, as many as the windows show.
    void InsertFieldColumns(const CTablePrototype& prototype);
    void SetChecks(bool checked);
    void OnSortField(int id);
    void OnReportOutput();
    void OnModifyConfig();
    // Takes the node out of the structure: its children take its place, its design window goes to
    // windows, its unit leaves the structure when no other node shows it.
    void DeleteNode(CProductStructureNode* node, std::vector<CDrawingWindow*>& windows);
    void DeleteNodes(const std::vector<CProductStructureNode*>& nodes);

    CTreeGridCtrl* m_pGrid = nullptr;
    QMenu* m_pRowMenu = nullptr;
    QMenu* m_pHeaderMenu = nullptr;
    int m_nSortColumn = 1;
    int m_nSortDirection = 0;
    // The last right-clicked data cell.
    CTreeNode* m_pContextNode = nullptr;
    int m_nContextRow = -1;
    int m_nContextCol = -1;
    int m_nRowCounter = 0;
    SortFieldMap m_cSortFields;
    CProductStructureNode* m_pLastSelected = nullptr;
    // The identity of every row built (read without the nodes, which may be gone by a rebuild),
    // and the identities of the checked rows kept while the tree is rebuilt.
    std::unordered_map<const CTreeNode*, std::size_t> m_cRowIdentities;
    QSet<std::size_t> m_cKeptChecks;
    // Row colour alternation while rows are built and while they are renumbered.
    bool m_bBuildAlternate = false;
    bool m_bRenumberAlternate = false;
};
