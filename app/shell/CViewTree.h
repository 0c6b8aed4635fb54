#pragma once
// The check-box tree of the drawing list pane. Its items say what they stand for in typed roles:
// a kind (the root, a group of windows, an output page, a drawing window, a drawing file) and,
// for windows and files, the handle of the stored object, which the pane looks up in the
// document's project; an item never carries an address. The tree keeps its check marks
// consistent within groups and, when the user changes a check mark, makes the sheet view's
// selection follow; a double click on a window item scrolls the sheet view to that window. The
// space bar never toggles a check box.
#include <QPersistentModelIndex>
#include <QTreeWidget>

#include <cstdint>

class CDrawingView;

class CViewTree : public QTreeWidget {
    Q_OBJECT
public:
    // What an item stands for.
    enum class Kind : int {
        Root = 0,
        Group = 1,   // a sheet-format group or a paper group: no object of its own
        Page = 2,    // an output page
        Window = 3,  // a drawing window (HandleRole)
        File = 4,    // a drawing document (HandleRole)
    };
    // Item roles.
    enum : int {
        KindRole = Qt::UserRole + 1,
        HandleRole,
        ImageRole,
    };

    explicit CViewTree(CDrawingView& pane, QWidget* parent = nullptr);

    static Kind KindOf(const QTreeWidgetItem* item);
    static std::int64_t HandleOf(const QTreeWidgetItem* item);
    static int ImageOf(const QTreeWidgetItem* item);
    static bool IsChecked(const QTreeWidgetItem* item);
    static void SetChecked(QTreeWidgetItem* item, bool checked);
    // Gives the item its image index and picture.
    static void SetImage(QTreeWidgetItem* item, int image);
    // A new item of that kind, text, image and handle, checkable, below parent (null: the top).
    QTreeWidgetItem* AddItem(QTreeWidgetItem* parent, Kind kind, const QString& text, int image,
                             std::int64_t handle = 0);

    // Sets the item's check box and brings the other check marks and the sheet view's selection in
    // line, by the pane's list kind. Only while a sheet view is active. With the user-action flag
    // (set by the mouse handlers) the selection follows the check; calls of the program change
    // check boxes (and, for groups, deselect). The flag is cleared.
    void CheckItemAndSelect(QTreeWidgetItem* item, bool check);
    void SetUserAction(bool userAction) { m_bUserAction = userAction; }

    // The rectangle of the item's check box in viewport coordinates.
    QRect CheckBoxRect(const QTreeWidgetItem* item) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CheckInFormatList(QTreeWidgetItem* item, bool check);
    void CheckInPageList(QTreeWidgetItem* item, bool check);
    void CheckInFileList(QTreeWidgetItem* item, bool check);
    // Every item below item gets the state.
    static void CheckBelow(QTreeWidgetItem* item, bool check);
    // The windows below item get the state and leave the selection; with the user-action flag
    // they come back into it when checked.
    void ReselectBelow(QTreeWidgetItem* item, bool check);
    void SelectByUser(QTreeWidgetItem* item, bool check);
    bool OnCheckBox(const QPoint& point) const;

    CDrawingView& m_pane;
    bool m_bUserAction = false;
    // The item pressed and its check state then: a release that changed it was the user's.
    QPersistentModelIndex m_pressed;
    bool m_bPressedChecked = false;
    // A double click on a check box toggles it itself; the release after it must not again.
    bool m_bSwallowRelease = false;
};
