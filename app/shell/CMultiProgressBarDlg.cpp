#include "app/shell/CMultiProgressBarDlg.h"

#include "core/model/CResourceString.h"
#include "office/pool/CDelvanThreadPool.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMargin = 12;
constexpr int kWidth = 600;
constexpr int kRefreshMilliseconds = 50;
// How long showing waits for the window system to show the dialog before painting it.
constexpr int kExposeWaitMs = 500;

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
    const auto addRow = [&](int row, QLabel*& label, QProgressBar*& bar) {
        label = new QLabel(this);
        // A long file name is cut at its end, never widening the dialog.
        label->setMinimumWidth(1);
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        bar = new QProgressBar(this);
        bar->setTextVisible(false);
        bar->setRange(0, 1);
        bar->setValue(0);
        layout->addWidget(label, row, 0);
        layout->addWidget(bar, row, 1);
        layout->setRowStretch(row, 1);
    };
    for (int i = 0; i < m_cBars.GetCount(); ++i) {
        QLabel* label = nullptr;
        QProgressBar* bar = nullptr;
        addRow(i, label, bar);
        m_cLabels.push_back(label);
        m_cProgressBars.push_back(bar);
    }
    // The batch as a whole: files done of all files, below the workers.
    const int total = m_cBars.GetCount();
    addRow(total, m_pTotalLabel, m_pTotalBar);
    m_pTotalLabel->setObjectName(QStringLiteral("BatchCount"));
    m_pCancelButton = new QPushButton(QStringLiteral("取消"), this);
    m_pCancelButton->setAutoDefault(false);
    layout->setRowMinimumHeight(total + 1, kMargin);
    layout->addWidget(m_pCancelButton, total + 2, 0, 1, 2, Qt::AlignRight);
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
    // The workers' rows and the batch's row.
    const int height = (row + kMargin) * (m_cBars.GetCount() + 1) + m_pCancelButton->sizeHint().height() + 2 * kMargin;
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

void CMultiProgressBarDlg::SetFeed(const TaskProgressFeed* feed)
{
    m_pFeed = feed ? feed : &m_cBars;
    m_nShownVersion = 0;
    if (isVisible())
        Refresh();
}

void CMultiProgressBarDlg::ShowPainted()
{
    show();
    // Until the window system shows the window there is nothing to paint on.
    QDeadlineTimer deadline(kExposeWaitMs);
    while (windowHandle() && !windowHandle()->isExposed() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    repaint();
}

void CMultiProgressBarDlg::ShowBar(QProgressBar& bar, int maximum, int value)
{
    if (bar.maximum() != maximum)
        bar.setRange(0, maximum);
    if (bar.value() != value)
        bar.setValue(value);
}

void CMultiProgressBarDlg::Refresh()
{
    m_cSinceRefresh.start();
    m_nShownVersion = m_pFeed->Version();
    const std::vector<TaskProgressFeed::Bar> bars = m_pFeed->BarsNow();
    for (std::size_t i = 0; i < bars.size() && i < m_cLabels.size(); ++i) {
        const TaskProgressFeed::Bar& record = bars[i];
        if (m_cLabels[i]->text() != record.text)
            m_cLabels[i]->setText(record.text);
        // A phase without a range shows an empty bar. A phase of few steps is shown in finer
        // units, each step's units filled as the inner phases go on.
        const int limit = std::max(record.limit, 1);
        const int units = std::max(1, (kBarUnits + limit - 1) / limit);
        const int within = std::min(static_cast<int>(std::floor(record.part * units)), units - 1);
        ShowBar(*m_cProgressBars[i], limit * units, std::min(record.shown * units + within, limit * units));
    }
    const TaskProgressFeed::Batch batch = m_pFeed->BatchNow();
    const CResourceString count(41701, QStringLiteral("已完成 %1 / %2"));
    const QString text = batch.total > 0 ? count.Text().arg(batch.done).arg(batch.total) : QString();
    if (m_pTotalLabel->text() != text)
        m_pTotalLabel->setText(text);
    ShowBar(*m_pTotalBar, std::max(batch.total, 1), batch.done);
}

void CMultiProgressBarDlg::RefreshWhenDue()
{
    if (isVisible() && (!m_cSinceRefresh.isValid() || m_cSinceRefresh.hasExpired(kRefreshMilliseconds)))
        RefreshIfChanged();
}

void CMultiProgressBarDlg::RefreshIfChanged()
{
    if (m_pFeed->Version() != m_nShownVersion)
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
