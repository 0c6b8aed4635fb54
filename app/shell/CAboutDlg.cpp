/*
 * Builds the whole about box in its constructor: the picture beside the two texts, the OK button
 * below, and last the minimum width, measured once the title is set.
 */
#include "app/shell/CAboutDlg.h"

#include "app/shell/WindowTitleWidth.h"
#include "core/model/CResourceString.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    const CResourceString title(40882, QStringLiteral("关于 VantorBOM"));
    const CResourceString product(40883, QStringLiteral("VantorBOM 1.0 版"));
    const CResourceString maker(40884, QStringLiteral("版权所有 (C) Kestrin"));
    setWindowTitle(title.Text());

    auto* picture = new QLabel(this);
    // The pixmap is at most 64 by 64; without a window icon it is null and the label stays empty.
    picture->setPixmap(QApplication::windowIcon().pixmap(64, 64));
    auto* texts = new QVBoxLayout;
    texts->addWidget(new QLabel(product.Text(), this));
    texts->addWidget(new QLabel(maker.Text(), this));
    auto* row = new QHBoxLayout;
    // Stretch 0 against 1 gives any extra width to the texts, not the picture.
    row->addWidget(picture, 0, Qt::AlignTop);
    row->addLayout(texts, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    // Wide enough for the whole title, not only for the texts below it.
    setMinimumWidth(WindowTitleWidth(*this));
}
