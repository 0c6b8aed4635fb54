#pragma once
// The window of one open project in the main frame's tab area: it holds the project's sheet view.
// Closing it closes the project (after the question whether to save); when the project stays
// open (the user cancelled, the print mode was only left, drawings are being read) the window
// stays too.
#include <QMdiSubWindow>

#include <functional>

class CQuorelDelvanDoc;
class SheetViewInterface;

class CChildFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    // Asks to close the project; true when it was closed.
    using CloseDocument = std::function<bool(CQuorelDelvanDoc&)>;

    // The sheet view widget must be a SheetViewInterface; the frame takes it over.
    CChildFrame(CQuorelDelvanDoc& document, QWidget* sheetView, CloseDocument close, QWidget* parent = nullptr);

    // The project; null once it has gone.
    CQuorelDelvanDoc* Document() const { return m_pDocument; }
    SheetViewInterface* SheetView() const { return m_pSheetView; }
    // True while the window is shown.
    bool IsFrameVisible() const { return isVisible(); }
    // The project goes: the window forgets it and closes without asking.
    void Release();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CQuorelDelvanDoc* m_pDocument;
    SheetViewInterface* m_pSheetView = nullptr;
    CloseDocument m_fnClose;
};
