#include "app/shell/CMultiProgressBarDlg.h"

#include "office/pool/CDelvanThreadPool.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr int kMargin = 12;
constexpr int kWidth = 600;
constexpr int kRefreshMilliseconds = 50;

int BarCountFor(int processors)
{
    return CDelvanThreadPool::WorkerCountFor(processors < 0 ? CDelvanThreadPool::SystemProcessorCount() : processors);
}

} // namespace

CMultiProgressBarDlg::CMultiProgressBarDlg(QWidget* parent, int processors)
    : QDialog(parent), m_cBars(BarCountFor(processors))
{
    setWindowTitle(QStringLiteral("多任务进度"));
    setModal(false);
    setAttribute(Qt::WA_ShowWithoutActivating);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->setHorizontalSpacing(kMargin);
    // Label two thirds, bar one third of the width.
    layout->setColumnStretch(0, 2);
    layout->setColumnStretch(1, 1);
    for (int i = 0; i < m_cBars.GetCount(); ++i) {
        auto* label = new QLabel(this);
        auto* bar = new QProgressBar(this);
        bar->setTextVisible(false);
        bar->setRange(0, 1);
        bar->setValue(0);
        layout->addWidget(label, i, 0);
        layout->addWidget(bar, i, 1);
        layout->setRowStretch(i, 1);
        m_cLabels.push_back(label);
        m_cProgressBars.push_back(bar);
    }
    m_pCancelButton = new QPushButton(QStringLiteral("取消"), this);
    m_pCancelButton->setAutoDefault(false);
    layout->setRowMinimumHeight(m_cBars.GetCount(), kMargin);
    layout->addWidget(m_pCancelButton, m_cBars.GetCount() + 1, 0, 1, 2, Qt::AlignRight);
    connect(m_pCancelButton, &QPushButton::clicked, this, &CMultiProgressBarDlg::reject);

    m_cRefreshTimer.setInterval(kRefreshMilliseconds);
    connect(&m_cRefreshTimer, &QTimer::timeout, this, &CMultiProgressBarDlg::RefreshIfChanged);
}

CMultiProgressBarDlg::~CMultiProgressBarDlg() = default;

void CMultiProgressBarDlg::PlaceDialog(QWidget* mainWindow)
{
    int row = 0;
    if (!m_cLabels.empty())
        row = std::max(m_cLabels[0]->sizeHint().height(), m_cProgressBars[0]->sizeHint().height());
    const int height = (row + kMargin) * m_cBars.GetCount() + m_pCancelButton->sizeHint().height() + 2 * kMargin;
    resize(kWidth, std::max(height, minimumSizeHint().height()));
    if (!mainWindow)
        return;
    // The window is made now, so that its frame (which move() places) is known.
    if (!testAttribute(Qt::WA_WState_Created))
        create();
    const QPoint bottomRight = mainWindow->mapToGlobal(QPoint(mainWindow->width(), mainWindow->height()));
    const QSize frame = frameGeometry().size();
    move(bottomRight.x() - frame.width(), bottomRight.y() - frame.height());
}

void CMultiProgressBarDlg::Refresh()
{
    m_nShownVersion = m_cBars.Version();
    const std::vector<TaskProgressBars::_tarTaskProgress> records = m_cBars.Snapshot();
    for (std::size_t i = 0; i < records.size() && i < m_cLabels.size(); ++i) {
        const TaskProgressBars::_tarTaskProgress& record = records[i];
        if (m_cLabels[i]->text() != record.text)
            m_cLabels[i]->setText(record.text);
        // A phase without a range shows an empty bar.
        const int limit = std::max(record.steps.Limit(), 1);
        if (m_cProgressBars[i]->maximum() != limit)
            m_cProgressBars[i]->setRange(0, limit);
        if (m_cProgressBars[i]->value() != record.steps.Shown())
            m_cProgressBars[i]->setValue(record.steps.Shown());
    }
}

void CMultiProgressBarDlg::RefreshIfChanged()
{
    if (m_cBars.Version() != m_nShownVersion)
        Refresh();
}

void CMultiProgressBarDlg::reject()
{
    emit commandSent(ID_CANCEL_TASKS);
}

void CMultiProgressBarDlg::closeEvent(QCloseEvent* event)
{
    event->ignore();
    reject();
}

void CMultiProgressBarDlg::showEvent(QShowEvent* event)
{
    Refresh();
    m_cRefreshTimer.start();
    QDialog::showEvent(event);
}

void CMultiProgressBarDlg::hideEvent(QHideEvent* event)
{
    m_cRefreshTimer.stop();
    QDialog::hideEvent(event);
}
