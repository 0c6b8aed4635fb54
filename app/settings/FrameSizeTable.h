#pragma once
// The sheet-size list of the recognition page: pairs of cells (sheet name, binding margin), two
// pairs a row. Only margin cells beside a sheet name can be edited, in place, with a combo box
// that offers the usual margins and takes a typed value. A second click on the selected row or a
// double click opens the editor; a double click on a name opens the margin beside it. Columns
// keep their share of the width and cannot be resized by hand.
#include <QStringList>
#include <QTableWidget>

#include <functional>

class FrameSizeTable : public QTableWidget {
public:
    // Called with the row, column and text of a margin cell whose edit was committed.
    using Committed = std::function<void(int row, int column, const QString& text)>;

    explicit FrameSizeTable(QWidget* parent = nullptr);

    void SetMarginChoices(const QStringList& choices) { m_choices = choices; }
    const QStringList& MarginChoices() const { return m_choices; }
    void SetCommitted(Committed committed) { m_committed = std::move(committed); }

    // Empties the list; then AddPair puts a (name, margin) pair into the next free place.
    void Clear();
    // The row and column of the pair's margin cell.
    std::pair<int, int> AddPair(const QString& name, const QString& margin);

    // Opens the in-place editor on the margin cell (row, column); false when that cell is no
    // editable margin.
    bool OpenEditor(int row, int column);
    // Commits the open editor's text into its cell (which reports it) and closes the editor.
    void CommitOpenEditor();
    // The open in-place editor, or null.
    QWidget* OpenEditorWidget() const;

    bool IsMarginCell(int row, int column) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Enter in the open editor commits it and goes no further: the dialog must not take it for
    // its default button.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class MarginDelegate;
    void Commit(int row, int column, const QString& text);
    void SetColumnWidths();

    QStringList m_choices;
    Committed m_committed;
    int m_nPairs = 0;
};
