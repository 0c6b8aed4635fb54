/*
 * Holds two faces in one stack, the tabs and a plain grey widget, with m_nOutputMode deciding
 * which is shown: above 0 means print mode. SetOutputMode stores the mode and then has ShowFace
 * switch the stack. The close command runs through OnCommand to ExitPrintMode, which resets the
 * mode here before telling the main frame.
 */
#include "app/shell/BasicSheetView.h"

#include "app/shell/BasicStructureView.h"
#include "app/shell/CQuorelDelvanDoc.h"
#include "app/shell/CommandIds.h"
#include "app/shell/MainFrameInterface.h"
#include "core/model/CResourceString.h"

#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

BasicSheetView::BasicSheetView(QWidget* parent) : QWidget(parent)
{
    m_pFaces = new QStackedWidget(this);
    m_pTabs = new QTabWidget(m_pFaces);
    m_pTabs->setTabPosition(QTabWidget::South);
    m_pTabs->setDocumentMode(true);
    m_pStructureView = new BasicStructureView(m_pTabs);
    const CResourceString label(40725, QStringLiteral("产品结构树"));
    m_pTabs->addTab(m_pStructureView, label.Text());

    m_pPrintFace = new QWidget(m_pFaces);
    m_pPrintFace->setAutoFillBackground(true);
    QPalette grey = m_pPrintFace->palette();
    grey.setColor(QPalette::Window, QColor(160, 160, 160));
    m_pPrintFace->setPalette(grey);

    // The stack shows the first widget added, so the tabs go in first to match the initial mode 0
    // without a call to ShowFace.
    m_pFaces->addWidget(m_pTabs);
    m_pFaces->addWidget(m_pPrintFace);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pFaces);
}

BasicSheetView::~BasicSheetView() = default;

void BasicSheetView::ExitPrintMode()
{
    if (m_nOutputMode <= 0)
        return;
    // The mode is already 0 when the frame is called, so a call back into this method would return
    // at the test above.
    SetOutputMode(0);
    if (MainFrameInterface* frame = MainFrameInterface::Current())
        frame->ExitPrintMode(static_cast<CQuorelDelvanDoc*>(GetDocument()));
}

void BasicSheetView::AddUserBomView(const QString&, CBomDefine*, CBOMTable*) {}

void BasicSheetView::SetOutputMode(int mode)
{
    m_nOutputMode = mode;
    ShowFace();
}

DocumentView* BasicSheetView::GetActiveView()
{
    if (IsInPrintMode())
        return this;
    // The current page is known only as a QWidget, hence the run-time cast; with no page, or one
    // that is no DocumentView, the sheet view itself is the answer.
    auto* page = dynamic_cast<DocumentView*>(m_pTabs->currentWidget());
    return page ? page : this;
}

QStringList BasicSheetView::TabLabels() const
{
    QStringList labels;
    for (int i = 0; i < m_pTabs->count(); ++i)
        labels << m_pTabs->tabText(i);
    return labels;
}

QString BasicSheetView::ActiveTabLabel() const
{
    return m_pTabs->tabText(m_pTabs->currentIndex());
}

void BasicSheetView::ShowFace()
{
    m_pFaces->setCurrentWidget(IsInPrintMode() ? m_pPrintFace : static_cast<QWidget*>(m_pTabs));
}

bool BasicSheetView::OnCommand(int id)
{
    if (id != ID_CLOSE_PRINT_MODE)
        return false;
    ExitPrintMode();
    return true;
}

bool BasicSheetView::UpdateCommandUI(int id, CommandState& state)
{
    if (id != ID_CLOSE_PRINT_MODE)
        return false;
    state.enabled = IsInPrintMode();
    return true;
}
