/*
 * Shows how far a running PDF output has got and passes on the user's wish to stop it. The
 * constructor builds the widgets; the caller then sets the texts and the step size and calls
 * StepIt as the work advances. The bar itself holds the position, so there is no second counter to
 * keep in step.
 */
#include "app/views/COutputPDFInfoDlg.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

COutputPDFInfoDlg::COutputPDFInfoDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("输出PDF"));
    setModal(false);

    m_document = new QLabel(this);
    m_document->setObjectName(QStringLiteral("document"));
    m_folder = new QLabel(this);
    m_folder->setObjectName(QStringLiteral("folder"));
    m_folder->setWordWrap(true);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progress"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    connect(m_cancel, &QPushButton::clicked, this, &COutputPDFInfoDlg::cancelRequested);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("文档："), m_document);
    fields->addRow(QStringLiteral("位置："), m_folder);
    fields->addRow(QStringLiteral("进度："), m_progress);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("正在输出PDF"), this));
    layout->addLayout(fields);
    layout->addLayout(buttons);
    setMinimumWidth(380);
}

void COutputPDFInfoDlg::SetDocument(const QString& name)
{
    m_document->setText(name);
}

void COutputPDFInfoDlg::SetFolder(const QString& folder)
{
    m_folder->setText(folder);
}

void COutputPDFInfoDlg::SetStep(int step)
{
    m_step = step;
}

void COutputPDFInfoDlg::StepIt()
{
    // The sum is limited to the bar's range: at 95 with a step of 10, 105 becomes 100.
    // QProgressBar ignores a value outside its range, so without the limit the bar would stay at
    // 95.
    m_progress->setValue(std::clamp(m_progress->value() + m_step, 0, 100));
}

int COutputPDFInfoDlg::Position() const
{
    return m_progress->value();
}

QString COutputPDFInfoDlg::Document() const
{
    return m_document->text();
}

QString COutputPDFInfoDlg::Folder() const
{
    return m_folder->text();
}

void COutputPDFInfoDlg::reject()
{
    // QDialog sends Escape and the close button through reject. QDialog::reject is not called
    // here, so the window stays visible.
    emit cancelRequested();
}
