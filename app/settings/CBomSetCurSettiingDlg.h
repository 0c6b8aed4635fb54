#pragma once
// The dialog in which the user picks the configuration set of a new project: a list of the sets
// (the folders of the configuration folder); OK makes the focused set the current one.
#include <QDialog>

class QListWidget;

class CBomSetCurSettiingDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 1424;
    static constexpr int IDC_CONFIG_LIST = 1425;

    explicit CBomSetCurSettiingDlg(QWidget* parent = nullptr);

    QListWidget* ConfigList() const { return m_pConfigList; }

    // The focused entry, when it has a name, becomes the current configuration set.
    void accept() override;

private:
    // Lists every set and selects the current one (else the first).
    void OnInitDialog();

    QListWidget* m_pConfigList = nullptr;
};
