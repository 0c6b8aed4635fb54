#pragma once
// One list of the output pane: a line per message, its text coloured by its kind (errors red,
// warnings blue, plain messages black). Its context menu clears it, copies the selected lines and
// hides the pane; Ctrl+C and Ctrl+Insert copy too.
#include <QListWidget>

class QMenu;

class COutputList : public QListWidget {
    Q_OBJECT
public:
    // Kinds of lines.
    enum : int { KIND_MESSAGE = 0, KIND_ERROR = 1, KIND_WARNING = 2 };

    explicit COutputList(QWidget* parent = nullptr);

    // The colour of a kind's text; any other kind than an error or a warning is black.
    static QColor KindColour(int kind);

    // Appends a line in the kind's colour; the list scrolls to its last line when the event loop
    // next runs.
    void AddLine(const QString& text, int kind);
    // The texts of the selected lines, in list order, one a line; empty without a selection.
    QString SelectedText() const;
    // Copies the selected lines to the clipboard.
    void CopySelection();
    // The context menu ("信息输出"), built on first use.
    QMenu* ContextMenu();

signals:
    // The context menu's hide command: the pane is to be hidden.
    void hideRequested();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ScrollToLastLine();

    QMenu* m_pContextMenu = nullptr;
    bool m_bScrollQueued = false;
};
