#include "app/settings/CAllsetTabCtrl.h"

#include "app/settings/SettingsPage.h"

CAllsetTabCtrl::CAllsetTabCtrl(QWidget* parent) : QTabWidget(parent)
{
    setObjectName(QString::number(ID));
    setTabPosition(QTabWidget::North);
    setTabsClosable(false);
    setDocumentMode(false);
    // Every tab stays in sight: the dialog is as wide as its tab strip.
    setUsesScrollButtons(false);
    connect(this, &QTabWidget::currentChanged, this, [this] {
        if (SettingsPage* page = ActivePage())
            emit pageActivated(page);
    });
}

SettingsPage* CAllsetTabCtrl::ActivePage() const
{
    return qobject_cast<SettingsPage*>(currentWidget());
}
