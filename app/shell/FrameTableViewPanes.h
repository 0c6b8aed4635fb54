#pragma once
// The main frame's panes and batch commands as the product-structure and summary-BOM views reach
// them. Installed for its lifetime, which is the frame's (it is the frame's child).
#include "app/views/TableViewPanes.h"

#include <QObject>

class CMainFrame;

class FrameTableViewPanes : public QObject, public TableViewPanes {
    Q_OBJECT
public:
    explicit FrameTableViewPanes(CMainFrame& frame);
    ~FrameTableViewPanes() override;

    void PreviewDrawingWindow(CDrawingWindow* window) override;
    CGeneralProperViewBar* NodeProperties() const override;
    CQuorelTableViewBar* Information() const override;
    CQuorelTableViewBar* VisibleInformation() const override;
    void BatchPdf() override;
    void BatchPlt() override;
    void DropFiles(const QStringList& paths) override;
    SheetViewInterface* ActivePrintView() const override;

private:
    CMainFrame& m_frame;
};
