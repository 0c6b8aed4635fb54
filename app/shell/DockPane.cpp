/*
 * Builds a dock widget whose contents can be exchanged while it lives. The constructor fills the
 * pane through the same SetContent that later callers use, so from then on there is a contents
 * widget and a control.
 */
#include "app/shell/DockPane.h"

#include "core/model/CResourceString.h"

#include <QFrame>
#include <QVBoxLayout>

namespace {

QWidget* EmptyControl()
{
    auto* control = new QWidget;
    // A plain child widget paints no background of its own by default; without this the white
    // palette would not show.
    control->setAutoFillBackground(true);
    QPalette colours = control->palette();
    colours.setColor(QPalette::Window, Qt::white);
    control->setPalette(colours);
    return control;
}

} // namespace

DockPane::DockPane(int id, int captionId, const QString& builtInCaption, QWidget* parent)
    : QDockWidget(parent), m_nId(id)
{
    const CResourceString caption(captionId, builtInCaption);
    setWindowTitle(caption.Text());
    setObjectName(QStringLiteral("Pane%1").arg(id));
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    SetContent(EmptyControl());
}

void DockPane::SetContent(QWidget* control, QWidget* toolbar)
{
    auto* contents = new QWidget;
    auto* layout = new QVBoxLayout(contents);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    if (toolbar)
        layout->addWidget(toolbar);
    auto* frame = new QFrame(contents);
    frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(1, 1, 1, 1);
    frameLayout->addWidget(control);
    layout->addWidget(frame, 1);
    contents->setFocusProxy(control);
    m_pControl = control;
    // The old contents go with their children once control returns to the event loop, so a slot of
    // the old control may call this. A control passed in again has already moved to the new frame
    // and survives.
    if (QWidget* previous = widget())
        previous->deleteLater();
    setWidget(contents);
}
