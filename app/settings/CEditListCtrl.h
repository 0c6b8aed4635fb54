#pragma once
// A report-style list whose cells are edited in place. The editing belongs to the page that holds
// the list (its host, the table setup page): an edit box over the text columns 2 to 4, the host's
// field-name chooser over column 1, a click on the flag columns 5 to 8 toggles the flag, and the
// right-click menu inserts, deletes and moves rows. The last row is the empty row through which a
// field is added. Without a host the control is a plain list: it opens no editor and its menu
// commands do nothing (the menu is still shown).
//
// Mouse: a first click on a filled text cell only selects it; a second click on the same cell, a
// click on an empty cell or a double click opens the editor. Keyboard: the arrow keys move the
// current cell, F2 opens its editor, Space toggles a flag, the menu key (or Shift+F10) shows the
// menu for the current row; in an editor Enter commits (through the host) and Escape cancels.
#include <QList>
#include <QPixmap>
#include <QTableWidget>

class QLineEdit;
class QMenu;

class CEditListCtrl : public QTableWidget {
    Q_OBJECT
public:
    // What the list asks of the page that edits its rows.
    class Host {
    public:
        // Opens the field-name chooser over column 1 of the row `m_nItem`.
        virtual void ShowFieldChooser() = 0;
        // Flips the flag of the column (5 to 8) of a field row.
        virtual void ToggleFieldFlag(int row, int column) = 0;
        // A row was inserted at `row` (the list put the name in column 0): fill it and add a field.
        virtual void InsertField(int row, const QString& name) = 0;
        // Row `row` was deleted: remove its field.
        virtual void RemoveField(int row) = 0;
        // Rows `row` and `row + 1` were exchanged: exchange their fields.
        virtual void SwapFields(int row) = 0;
        // Enter in an open editor: commit it. The host clears `m_bEditing`.
        virtual void CommitEditors() = 0;

    protected:
        ~Host() = default;
    };

    static constexpr int IDC_EDIT = 337;
    static constexpr int IDR_MENU = 378;
    enum Command : int { ID_INSERT_ITEM = 379, ID_DELETE_ITEM = 380, ID_MOVE_UP = 382, ID_MOVE_DOWN = 383 };
    // The item data role holding a cell's image number in the image list.
    static constexpr int kImageRole = Qt::UserRole + 1;

    explicit CEditListCtrl(QWidget* parent = nullptr);
    ~CEditListCtrl() override;

    // The page that edits the rows; null (the default) leaves a plain list.
    void SetHost(Host* host) { m_pHost = host; }
    Host* GetHost() const { return m_pHost; }

    // Widths of the columns as shares of the list's width (a share of 0 hides the column).
    void SetColumnShares(const QList<int>& shares);
    // The small images that cells show, centred, by number.
    void SetImageList(const QList<QPixmap>& images) { m_images = images; }
    const QList<QPixmap>& ImageList() const { return m_images; }
    void SetItemImage(int row, int column, int image);
    // The image number of the cell, or -1.
    int GetItemImage(int row, int column) const;
    // The text of the cell; empty for a cell without an item.
    QString GetItemText(int row, int column) const;
    void SetItemText(int row, int column, const QString& text);

    // Opens the edit box over the cell (m_nItem, m_nSubItem) with its text selected.
    void BeginEdit();
    // Writes the edit box's text into the cell (m_nLastItem, m_nLastSubItem) and closes the box.
    void EndEdit();
    // Closes the edit box without writing its text.
    void CancelEdit();
    // The open edit box, or null.
    QLineEdit* EditBox() const { return m_wndEdit; }

    // The row of the selection mark (the selected row), or -1.
    int GetSelectionMark() const;
    // The right-click menu (378); null until it was first shown.
    QMenu* ContextMenu() const { return m_pMenu; }

    // The menu's commands on the row of the selection mark.
    void OnInsertItem();
    void OnDeleteItem();
    void OnMoveUp();
    void OnMoveDown();

    // Fields inserted through the menu since the program started (their names count on).
    static int InsertedFieldCount();

    bool m_bEditing = false;
    int m_nItem = -1;
    int m_nSubItem = -1;
    int m_nLastItem = -1;
    int m_nLastSubItem = -1;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnLButtonDown(const QPoint& pos);
    // Opens the editor of the cell as a double click does.
    void OpenEditorAt(int row, int column);
    void ShowMenuAt(int row, const QPoint& globalPos);
    bool IsLastRow(int row) const { return row == rowCount() - 1; }
    bool IsTextColumn(int column) const { return column >= 1 && column <= 4; }
    bool IsFlagColumn(int column) const { return column >= 5 && column <= 8; }
    void OnBeginScroll();
    void ForgetLastCell();
    void SwapRows(int row);
    void SelectRow(int row);
    void SetColumnWidths();

    Host* m_pHost = nullptr;
    QLineEdit* m_wndEdit = nullptr;
    QMenu* m_pMenu = nullptr;
    QList<int> m_shares;
    QList<QPixmap> m_images;
    quint64 m_nLastPressTime = 0;
    QPoint m_lastPressPos;
};
