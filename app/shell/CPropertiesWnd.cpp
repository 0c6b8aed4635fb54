/*
 * Hosts the drawing property grid without margins and passes values, host and keyboard focus on to
 * it.
 */
#include "app/shell/CPropertiesWnd.h"

#include "app/shell/CDrawingPropGridCtrl.h"
#include "app/shell/PaneFont.h"

#include <QEvent>
#include <QVBoxLayout>

CPropertiesWnd::CPropertiesWnd(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PropertiesWnd"));
    m_pGrid = new CDrawingPropGridCtrl(this);
    m_pGrid->setFont(PaneFont::Font());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pGrid);
    setFocusProxy(m_pGrid);
}

void CPropertiesWnd::SetDrawingPropValues(const DrawingPropValues* values)
{
    m_pGrid->SetDrawingPropValues(values);
}

void CPropertiesWnd::SetHost(PaneHost* host)
{
    m_pGrid->SetHost(host);
}

bool CPropertiesWnd::event(QEvent* event)
{
    // The grid's font was set explicitly, so a change of the application font does not replace it;
    // it is fetched and set anew here.
    if (event->type() == QEvent::ApplicationFontChange)
        m_pGrid->setFont(PaneFont::Font());
    return QWidget::event(event);
}
