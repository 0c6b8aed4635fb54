#pragma once
// A docking pane of the main frame: a titled dock widget with the pane's id, whose contents are a
// main control in a sunken frame with an optional toolbar above it; the pane passes the focus to
// its control. Until a part of the program gives a pane its contents (SetContent) it shows an
// empty white control.
#include <QDockWidget>

class DockPane : public QDockWidget {
    Q_OBJECT
public:
    // The pane's caption is the text of string captionId (the built-in text when the table has
    // none); the object name "Pane<id>" keeps its place in the saved layout.
    DockPane(int id, int captionId, const QString& builtInCaption, QWidget* parent = nullptr);

    int Id() const { return m_nId; }
    // Makes the control (and the toolbar above it, when given) the pane's contents; the pane takes
    // them over and deletes what it showed before.
    void SetContent(QWidget* control, QWidget* toolbar = nullptr);
    // The main control of the pane.
    QWidget* Control() const { return m_pControl; }

private:
    int m_nId;
    QWidget* m_pControl = nullptr;
};
