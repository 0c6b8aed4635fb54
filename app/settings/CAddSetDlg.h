#pragma once
// The empty page behind the "  +  " tab of the extraction page's tab strip: a click on that tab
// adds a table.
#include <QWidget>

class CAddSetDlg : public QWidget {
public:
    static constexpr int IDD = 1097;

    explicit CAddSetDlg(QWidget* parent = nullptr) : QWidget(parent) { setObjectName(QString::number(IDD)); }
};
