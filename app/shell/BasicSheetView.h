#pragma once
// The project's sheet view until the sheet view with its sheets, editing and output is built:
// the tab view whose first page is the product-structure view, the output mode that the main
// frame's batch commands set, and the close command (360) that leaves the print mode. In the print
// mode it shows an empty grey face where the sheets will be. The main frame makes it through its
// sheet-view factory (CMainFrame::SetSheetViewFactory), which the sheet view proper replaces.
#include "app/shell/SheetViewInterface.h"

#include <QWidget>

class BasicStructureView;
class QStackedWidget;
class QTabWidget;

class BasicSheetView : public QWidget, public SheetViewInterface {
    Q_OBJECT
public:
    explicit BasicSheetView(QWidget* parent = nullptr);
    ~BasicSheetView() override;

    bool IsInPrintMode() const override { return m_nOutputMode > 0; }
    // Output mode 0, then the main frame leaves the print mode; nothing outside the print mode.
    void ExitPrintMode() override;
    void AddUserBomView(const QString& name, CBomDefine* definition, CBOMTable* table) override;
    void SetOutputMode(int mode) override;
    DocumentView* GetActiveView() override;
    QStringList TabLabels() const override;
    QString ActiveTabLabel() const override;

    bool OnCommand(int id) override;
    bool UpdateCommandUI(int id, CommandState& state) override;

    int GetOutputMode() const { return m_nOutputMode; }
    BasicStructureView* StructureView() const { return m_pStructureView; }
    QTabWidget* Tabs() const { return m_pTabs; }

private:
    void ShowFace();

    int m_nOutputMode = 0;
    QStackedWidget* m_pFaces = nullptr;
    QTabWidget* m_pTabs = nullptr;
    QWidget* m_pPrintFace = nullptr;
    BasicStructureView* m_pStructureView = nullptr;
};
