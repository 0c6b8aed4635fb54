#pragma once
// Adds or edits one drawing scale: its name and how many drawing units stand for how many paper
// units. Refuses an empty name, a value that is no positive number, and a name that another line
// of the scale page's list already carries.
#include <QDialog>
#include <QString>

class QLineEdit;
class QListWidget;

class CScaleEditDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 1041;
    enum : int {
        IDC_NAME_LABEL = 1040,
        IDC_NEW_NAME = 1042,
        IDC_EDIT_NAME = 1043,
        IDC_PAPER = 1044,
        IDC_DRAWING = 1045,
    };
    enum Mode : int { kAdd = 0, kEdit = 1 };

    // `lines` is the page's list box, for the duplicate check (not owned).
    CScaleEditDlg(Mode mode, const QListWidget* lines, QWidget* parent = nullptr);

    // In: the scale to edit (before the dialog is shown); out: the confirmed values.
    void SetScale(const QString& name, double paper, double drawing);
    const QString& Name() const { return m_strName; }
    double Paper() const { return m_dPaper; }
    double Drawing() const { return m_dDrawing; }

    void accept() override;

private:
    // The value of the edit, or false after telling the user why it is none.
    bool ReadValue(QLineEdit* edit, double& value);

    Mode m_nMode;
    const QListWidget* m_pLines;
    QString m_strName;
    double m_dPaper = 1.0;
    double m_dDrawing = 1.0;

    QLineEdit* m_pNewName = nullptr;
    QLineEdit* m_pEditName = nullptr;
    QLineEdit* m_pPaper = nullptr;
    QLineEdit* m_pDrawing = nullptr;
};
