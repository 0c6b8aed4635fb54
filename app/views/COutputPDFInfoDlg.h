#pragma once
// The small modeless window of a PDF batch "输出PDF": the document being written, its folder,
// the progress, and Cancel. Cancel (also Escape or closing the window) only asks the batch to
// stop through cancelRequested; the batch closes the window when it ends.
#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class COutputPDFInfoDlg : public QDialog {
    Q_OBJECT
public:
    explicit COutputPDFInfoDlg(QWidget* parent = nullptr);

    void SetDocument(const QString& name);
    void SetFolder(const QString& folder);
    // The amount one step moves the progress bar (0 to 100).
    void SetStep(int step);
    void StepIt();
    int Position() const;
    QString Document() const;
    QString Folder() const;

signals:
    void cancelRequested();

protected:
    void reject() override;

private:
    QLabel* m_document;
    QLabel* m_folder;
    QProgressBar* m_progress;
    QPushButton* m_cancel;
    int m_step = 10;
};
