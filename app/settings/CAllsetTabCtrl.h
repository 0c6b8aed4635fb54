#pragma once
// The tab control of the all-settings dialog. Whatever makes a page current (a click on its tab,
// the keyboard on the tab bar, Ctrl+Tab, a call) announces it with pageActivated, so that the
// dialog runs the page's activation steps on every way of reaching it.
#include <QTabWidget>

class SettingsPage;

class CAllsetTabCtrl : public QTabWidget {
    Q_OBJECT
public:
    static constexpr int ID = 1;

    explicit CAllsetTabCtrl(QWidget* parent = nullptr);

    SettingsPage* ActivePage() const;

signals:
    void pageActivated(SettingsPage* page);
};
