#pragma once
// A tree grid shown offscreen with a small product-like tree, and a listener that records what the
// grid tells its view.
#include "app/views/CTreeCell.h"
#include "app/views/CTreeGridCellCheck.h"
#include "app/views/CTreeGridCtrl.h"
#include "app/views/GridListener.h"

#include <QMimeData>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

struct RecordedNotify {
    int code;
    int row;
    int column;
};

class RecordingListener : public GridListener {
public:
    int OnGridNotify(GridCtrl&, int code, int row, int column) override
    {
        notifies.push_back({code, row, column});
        return code == cancelCode ? -1 : 0;
    }
    void OnGridSort(GridCtrl&, int column, int ascending) override { sorts.emplace_back(column, ascending); }
    int OnGridDrop(GridCtrl&, const QMimeData& data, QPoint) override
    {
        drops.push_back(data.text());
        return 1;
    }

    std::vector<RecordedNotify> notifies;
    std::vector<std::pair<int, int>> sorts;
    QStringList drops;
    int cancelCode = 0;
};

// The caller's object behind a row.
struct PartRecord {
    QString number;
};

class TreeGridFixture {
public:
    TreeGridFixture();

    // Appends a row under parent (TVI_ROOT for a top-level row) with the texts of columns 1, 2 ...
    CTreeNode* Add(CTreeNode* parent, const QStringList& texts);
    // Texts of column col, top to bottom, of the data rows.
    QStringList Column(int col) const;
    // Centre of the plus/minus box and of the check box of a node's row.
    QPoint BoxCentre(const CTreeNode* node) const;
    QPoint CheckCentre(const CTreeNode* node) const;
    QPoint CellCentre(int row, int col) const;
    bool IsChecked(const CTreeNode* node) const;
    // Every row's tree cell holds the row's own index, and every node's row is its own.
    bool RowIndexesAreCurrent() const;

    std::unique_ptr<CTreeGridCtrl> grid;
    RecordingListener listener;
    std::vector<std::unique_ptr<PartRecord>> records;
    // The sample tree: A (B1, B2 (C1, C2), B3), D, E.
    CTreeNode* a = nullptr;
    CTreeNode* b1 = nullptr;
    CTreeNode* b2 = nullptr;
    CTreeNode* c1 = nullptr;
    CTreeNode* c2 = nullptr;
    CTreeNode* b3 = nullptr;
    CTreeNode* d = nullptr;
    CTreeNode* e = nullptr;

    void BuildSample();
};
