#pragma once
// The question before drawing windows are removed from the output: "是" ends the dialog with 1,
// "否" with 2; the check box "不再提示" asks not to be asked again.
#include <QDialog>

class QCheckBox;

class CRemoveFileDlg : public QDialog {
    Q_OBJECT
public:
    enum : int { IDD = 1319, IDC_NOT_AGAIN = 1320, IDYES = 1, IDNO = 2 };

    explicit CRemoveFileDlg(QWidget* parent = nullptr);

    bool NotAgain() const;

private:
    QCheckBox* m_pNotAgain = nullptr;
};
