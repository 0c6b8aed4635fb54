#pragma once
// The about box: the program's picture, two lines about the product and an OK button; at least as
// wide as its whole title.
#include <QDialog>

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 100;

    explicit CAboutDlg(QWidget* parent = nullptr);
};
