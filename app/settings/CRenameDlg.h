#pragma once
// A one-line name prompt: the set manager's new name for a set and name of a new set.
#include <QDialog>

class QLabel;
class QLineEdit;

class CRenameDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 1087;
    static constexpr int IDC_PROMPT = 1088;
    static constexpr int IDC_NAME = 1089;

    // A non-empty prompt, name and caption replace the template's; the name is given selected.
    CRenameDlg(const QString& prompt, const QString& name, const QString& caption, QWidget* parent = nullptr);

    // After Accepted: the text of the edit box.
    const QString& Name() const { return m_strName; }
    QLineEdit* NameEdit() const { return m_pNameEdit; }

    void accept() override;

private:
    QLabel* m_pPrompt = nullptr;
    QLineEdit* m_pNameEdit = nullptr;
    QString m_strName;
};
