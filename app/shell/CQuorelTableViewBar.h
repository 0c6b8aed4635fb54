#pragma once
// The information pane "信息浏览": the information tables (other than the title block) of the
// drawing behind the selected row of the product-structure or summary-BOM view, one table at a
// time, chosen in a combo box and shown as rows of a list. The pane keeps copies of the tables it
// shows, so nothing it holds goes away with a drawing; the choice of tables is filled again
// whenever the tables given differ from those it offers.
#include "app/shell/PaneKey.h"
#include "core/extraction/CQuorelTable.h"

#include <QWidget>

#include <vector>

class QComboBox;
class QTreeWidget;

class CQuorelTableViewBar : public QWidget {
    Q_OBJECT
public:
    explicit CQuorelTableViewBar(QWidget* parent = nullptr);

    // The tables a view shows (their names and the current one's columns, no rows). Nothing
    // happens for the view key of the previous call or an empty set.
    void SetTablePrototypes(const std::vector<const CQuorelTable*>& tables, const PaneKey& viewKey);
    // The tables of a drawing with their records (null entries left out). With none, no rows and
    // no current table.
    void SetQuorelTables(const PaneKey& key, const std::vector<const CQuorelTable*>& tables);
    // The user chose another table.
    void OnSelectionChange(int index);

    // The index of the table shown; -1 for none.
    int CurrentIndex() const { return m_nCurTable; }
    const std::vector<CQuorelTable>& Tables() const { return m_cTables; }
    QComboBox* Combo() const { return m_pCombo; }
    QTreeWidget* List() const { return m_pList; }

    // Widths of columns sharing a width evenly, the remainder a pixel each to the first ones.
    static std::vector<int> ColumnWidths(int width, int columns);
    // How many rows the columns are measured over.
    static constexpr int kMeasuredRows = 64;
    // The width the column needs for its title and the texts of its first kMeasuredRows rows.
    int ContentWidth(int column) const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TakeTables(const std::vector<const CQuorelTable*>& tables, bool withRecords);
    // Holds the current index within the tables; true when it had to change.
    bool ClampCurrent();
    // Offers the tables' names in the combo box (refilled only when they differ) and selects the
    // current one.
    void FillChoice();
    // The columns of the current table, unless the list shows them already (or always, with
    // rebuild).
    void ShowColumns(bool rebuild);
    void ShowRows();
    QStringList ColumnTitles() const;
    // Shares the list's width out among the columns again, unless the user has resized them.
    void ShareWidthAgain();
    // Each column's share of the list's width, or the width its texts need when that is more.
    std::vector<int> FittingWidths() const;
    void ApplyShares(const std::vector<int>& widths);

    QComboBox* m_pCombo = nullptr;
    QTreeWidget* m_pList = nullptr;
    std::vector<CQuorelTable> m_cTables;
    int m_nCurTable = -1;
    PaneKey m_viewKey;
    std::vector<int> m_cSharedShares;   // the widths last shared out
    std::vector<int> m_cSharedWidths;   // and what the list made of them
    bool m_bFilling = false;
};
