#pragma once
// The set manager: lists the configuration sets, makes one current, creates, edits, renames,
// deletes, exports and imports sets; its OK offers to apply changed sets to the open projects.
// Its operations act at once on disk; Cancel only skips the apply step.
#include "app/settings/OpenProjects.h"

#include <QDialog>
#include <QString>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class CBomSettingDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 1079;
    enum : int {
        IDC_CURRENT = 1080,
        IDC_CONFIG_LIST = 1081,
        IDC_SET_CURRENT = 1082,
        IDC_NEW = 1083,
        IDC_MODIFY = 1084,
        IDC_RENAME = 1085,
        IDC_DELETE = 1086,
        IDC_EXPORT = 1455,
        IDC_EXPORT_ALL = 1487,
        IDC_IMPORT = 1454,
    };

    explicit CBomSettingDlg(OpenProjects projects, QWidget* parent = nullptr);

    QListWidget* ConfigList() const { return m_pList; }
    QLabel* CurrentLabel() const { return m_pCurrent; }
    QPushButton* Button(int id) const;
    // The names in the list, in list order.
    QStringList Entries() const;

    void OnSelChangeConfigList();
    void OnSetCurrentConfig();
    void OnNewConfig();
    void OnModifyConfig();
    void OnRenameConfig();
    void OnDeleteConfig();
    void OnImportConfig();
    void OnExportConfig();
    void OnExportAllConfigs();
    // Applies the changed sets to the open projects the user keeps, then closes the manager.
    void OnOKClicked();

private:
    void OnInitDialog();
    // The current set as the manager sees it: the active project's, else the preference.
    QString CurrentSetName() const;
    void ShowCurrent(const QString& name);
    // The only selected entry, or null.
    QListWidgetItem* SingleSelection() const;
    QListWidgetItem* FindEntry(const QString& name) const;
    void InsertSorted(const QString& name);
    void SelectOnly(QListWidgetItem* item);
    void SelectCurrent();
    void RunAllSettings(const QString& set);
    // The folder the user picks for an export, with a trailing separator; empty for Cancel.
    QString AskExportFolder();
    void Warn(const QString& text);
    void Tell(const QString& text);

    OpenProjects m_cProjects;
    int m_nNewNameCounter = 0;
    QLabel* m_pCurrent = nullptr;
    QListWidget* m_pList = nullptr;
};
