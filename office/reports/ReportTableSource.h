#pragma once
// A table as a report writes it: columns whose header is the text of row 0, and the rows of a tree
// in tree order (depth first), each with its number, its depth and whether rows hang below it.
// The tree grid of the product and BOM views is one; a report knows nothing else of it.
#include <QString>

#include <functional>

class ReportTableSource {
public:
    struct Row {
        int number = 0;            // the row as the table numbers it (row 0 is the header)
        int depth = 0;             // 0 for a top-level row
        bool hasChildren = false;
    };
    // Answers false to stop the walk.
    using RowVisitor = std::function<bool(const Row& row)>;

    virtual int ReportColumnCount() const = 0;
    // The text in row `row` (a Row's number, or 0 for the header) and column col.
    virtual QString ReportText(int row, int col) const = 0;
    // Visits the rows in tree order until the visitor answers false.
    virtual void ForEachReportRow(const RowVisitor& visit) const = 0;

protected:
    ~ReportTableSource() = default;
};
