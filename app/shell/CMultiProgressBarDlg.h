#pragma once
// The modeless multi-task progress dialog: one labelled bar per extraction worker, the batch's
// count of files done and in all with a bar of its own, and a cancel button. The workers' meters
// change the bar records (Bars()) under their lock; the dialog never gets a call from a worker:
// while it is shown, a short timer brings what it shows up to date from its feed (the bar records
// unless another feed is given). Cancel asks the main window to cancel the tasks and leaves the
// dialog open.
#include "office/pool/TaskProgressBars.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdint>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class TaskProgressFeed;

// The main window's command that cancels the running batch.
inline constexpr int ID_CANCEL_TASKS = 156;

class CMultiProgressBarDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 447;

    // One bar per worker of a machine with that many processors (the system's by default).
    explicit CMultiProgressBarDlg(QWidget* parent = nullptr, int processors = -1);
    ~CMultiProgressBarDlg() override;

    TaskProgressBars& Bars() { return m_cBars; }
    // What the dialog shows (not owned); null: its own bar records.
    void SetFeed(const TaskProgressFeed* feed);
    // 600 pixels wide and as high as the bars and the button need; its right and bottom edges
    // meet those of the main window, without activating the dialog.
    void PlaceDialog(QWidget* mainWindow);
    // Shows the dialog and has it painted before returning (a batch keeps the event loop busy
    // from its start on).
    void ShowPainted();
    // Shows the feed's records now.
    void Refresh();
    // Shows them when they changed and the last refresh is a timer's interval ago. The main window
    // calls it as tasks end: a stream of results from the workers can hold the timer back.
    void RefreshWhenDue();

    QLabel* GetLabel(int bar) const { return m_cLabels[bar]; }
    QProgressBar* GetBar(int bar) const { return m_cProgressBars[bar]; }
    QLabel* GetTotalLabel() const { return m_pTotalLabel; }
    QProgressBar* GetTotalBar() const { return m_pTotalBar; }
    QPushButton* GetCancelButton() const { return m_pCancelButton; }

    // A bar's steps shown with at least this many units, so that the inner phases move it within
    // a step.
    static constexpr int kBarUnits = 100;

signals:
    // A command for the main window (ID_CANCEL_TASKS), handled before the emit returns.
    void commandSent(int command);

protected:
    // The cancel button, Escape and the title bar's close button cancel the tasks; the dialog
    // stays open until the batch ends.
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void RefreshIfChanged();
    void ShowBar(QProgressBar& bar, int maximum, int value);

    TaskProgressBars m_cBars;
    const TaskProgressFeed* m_pFeed = &m_cBars;
    std::vector<QLabel*> m_cLabels;
    std::vector<QProgressBar*> m_cProgressBars;
    QLabel* m_pTotalLabel = nullptr;
    QProgressBar* m_pTotalBar = nullptr;
    QPushButton* m_pCancelButton = nullptr;
    QTimer m_cRefreshTimer;
    QElapsedTimer m_cSinceRefresh;
    std::uint64_t m_nShownVersion = 0;
};
