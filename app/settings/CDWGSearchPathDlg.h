#pragma once
// The support folders of the DWG settings (where a drawing's fonts, plot styles and other support
// files are looked for, in list order): browse, add, delete and reorder them. OK keeps the first
// five in the settings; Cancel leaves the settings as they were.
#include <QDialog>

class CDwgSettingConfig;
class QListWidget;
class QPushButton;

class CDWGSearchPathDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 1366;
    enum : int {
        IDC_FOLDERS = 1372,
        IDC_BROWSE = 1367,
        IDC_ADD = 1368,
        IDC_DELETE = 1369,
        IDC_UP = 1370,
        IDC_DOWN = 1371,
    };

    // Edits the settings' five support folders (not owned).
    explicit CDWGSearchPathDlg(CDwgSettingConfig* settings, QWidget* parent = nullptr);

    QListWidget* Folders() const { return m_pFolders; }

    void accept() override;

private:
    void OnSelectionChanged();
    void OnBrowse();
    void OnAdd();
    void OnDelete();
    void Move(int step);

    CDwgSettingConfig* m_pSettings;
    QListWidget* m_pFolders = nullptr;
    QPushButton* m_pBrowse = nullptr;
    QPushButton* m_pAdd = nullptr;
    QPushButton* m_pDelete = nullptr;
    QPushButton* m_pUp = nullptr;
    QPushButton* m_pDown = nullptr;
};
