#pragma once
// The additional margins of one candidate paper, with the printer's own margins of that paper in
// portrait and landscape use shown beside them. Values in millimetres.
#include <QDialog>

class QLabel;
class QLineEdit;

class CAddMarginDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 1280;
    enum : int { IDC_TOP = 1281, IDC_BOTTOM = 1283, IDC_LEFT = 1285, IDC_RIGHT = 1287, IDC_PRINTER_MARGINS = 1289 };

    explicit CAddMarginDlg(QWidget* parent = nullptr);

    // The printer's margins: top, bottom, left, right, portrait then landscape.
    double m_dPrinterMargins[2][4] = {};
    // The additional margins: top, bottom, left, right.
    double m_dMargins[4] = {};

    // Shows the values (call after setting them).
    void OnInitDialog();
    void accept() override;

private:
    QLineEdit* m_pEdits[4] = {};
    QLabel* m_pPrinterMargins = nullptr;
};
