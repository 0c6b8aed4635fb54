/*
 * Builds the margin dialog, fills its four edit fields from the public margin arrays and, on OK,
 * reads the fields back into them. The constructor already fills the fields once from the zero
 * defaults, so a caller sets the arrays and then calls OnInitDialog again to show real values.
 * Cancel leaves the arrays as they were set.
 */
#include "app/settings/CAddMarginDlg.h"

#include "app/settings/PageNumbers.h"
#include "core/model/CResourceString.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CAddMarginDlg::CAddMarginDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("附加页边距"));
    auto* grid = new QGridLayout;
    // The order top, bottom, left, right is that of m_dMargins; index i ties field and value
    // together here, in OnInitDialog and in accept.
    const struct {
        const char16_t* text;
        int id;
    } sides[] = {{u"上", IDC_TOP}, {u"下", IDC_BOTTOM}, {u"左", IDC_LEFT}, {u"右", IDC_RIGHT}};
    for (int i = 0; i < 4; ++i) {
        m_pEdits[i] = new QLineEdit(this);
        m_pEdits[i]->setObjectName(QString::number(sides[i].id));
        m_pEdits[i]->setFixedWidth(70);
        // Two sides to a row, three grid columns to a side. For i = 3 this gives row 1, column 3:
        // label in 3, field in 4, unit in 5.
        const int row = i / 2, column = (i % 2) * 3;
        grid->addWidget(new QLabel(QString::fromUtf16(sides[i].text), this), row, column);
        grid->addWidget(m_pEdits[i], row, column + 1);
        grid->addWidget(new QLabel(QStringLiteral("mm"), this), row, column + 2);
    }
    m_pPrinterMargins = new QLabel(this);
    m_pPrinterMargins->setObjectName(QString::number(IDC_PRINTER_MARGINS));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CAddMarginDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CAddMarginDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_pPrinterMargins);
    layout->addWidget(buttons);
    OnInitDialog();
}

void CAddMarginDlg::OnInitDialog()
{
    for (int i = 0; i < 4; ++i)
        m_pEdits[i]->setText(page_numbers::Fixed(m_dMargins[i], 2));
    const CResourceString format(40055, QStringLiteral("竖放时页边距\t\t上:%0.2f mm\t\t下:%0.2f mm\n\t\t\t左:%0.2f mm\t\t右:%0.2f mm\n\n"
                                                       "横放时页边距\t\t上:%0.2f mm\t\t下:%0.2f mm\n\t\t\t左:%0.2f mm\t\t右:%0.2f mm"));
    QString text = format.Text();
    for (int use = 0; use < 2; ++use)
        for (int side = 0; side < 4; ++side) {
            // Each pass replaces the first placeholder still left, so the values land in reading
            // order: four for portrait, then four for landscape. The text may come from the
            // resource, and one with fewer placeholders simply takes fewer values.
            const qsizetype at = text.indexOf(QStringLiteral("%0.2f"));
            if (at < 0)
                break;
            // 5 is the length of the placeholder; the number put in may be longer or shorter.
            text.replace(at, 5, page_numbers::Fixed(m_dPrinterMargins[use][side], 2));
        }
    m_pPrinterMargins->setText(text);
}

void CAddMarginDlg::accept()
{
    // Read before the base class closes the dialog, so the caller finds the new values once it
    // returns.
    for (int i = 0; i < 4; ++i)
        m_dMargins[i] = page_numbers::LeadingNumber(m_pEdits[i]->text());
    QDialog::accept();
}
