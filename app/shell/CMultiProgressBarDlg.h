#pragma once
// The modeless multi-task progress dialog: one labelled bar per extraction worker and a cancel
// button. The workers' meters change the bar records (Bars()) under their lock; the dialog never
// gets a call from a worker: while it is shown, a short timer brings the bars up to date.
// Cancel asks the main window to cancel the tasks and leaves the dialog open.
#include "office/pool/TaskProgressBars.h"

#include <QDialog>
#include <QTimer>

#include <cstdint>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;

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
    // 600 pixels wide and as high as the bars and the button need; its right and bottom edges
    // meet those of the main window, without activating the dialog.
    void PlaceDialog(QWidget* mainWindow);
    // Shows the bar records now.
    void Refresh();

    QLabel* GetLabel(int bar) const { return m_cLabels[bar]; }
    QProgressBar* GetBar(int bar) const { return m_cProgressBars[bar]; }
    QPushButton* GetCancelButton() const { return m_pCancelButton; }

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

    TaskProgressBars m_cBars;
    std::vector<QLabel*> m_cLabels;
    std::vector<QProgressBar*> m_cProgressBars;
    QPushButton* m_pCancelButton = nullptr;
    QTimer m_cRefreshTimer;
    std::uint64_t m_nShownVersion = 0;
};
