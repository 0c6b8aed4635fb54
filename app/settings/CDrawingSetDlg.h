#pragma once
// The extraction page: the information tables of the set (title block, detail lists, property
// tables), one table setup page per table on a tab of its own, loaded on the page's first
// activation. Tables are added (the "  +  " tab or 新建), copied, renamed and deleted through the
// tabs' menu; no two tabs keep one name.
//
// On the dialog's OK the page gathers the tables from its tabs in tab order, warns when a BOM
// definition of the set names a field that no table defines (the user may save anyway or keep the
// stored tables), and saves them; when the set is the current one the process-wide tables are
// replaced under the dialog's configuration change, that is while no extraction worker reads
// them. A page never activated saves nothing; with no table left, nothing is saved either.
#include "app/settings/SettingsPage.h"
#include "core/extraction/CQuorelDelvanConfig.h"

class CBOMConfig;
class CCustomTabCtrl;
class CTableSetDlg;
class QMenu;

class CDrawingSetDlg : public SettingsPage {
    Q_OBJECT
public:
    static constexpr int IDD = 1095;
    static constexpr int IDC_TAB_PLACE = 1096;
    static constexpr int IDR_TAB_MENU = 371;
    enum Command : int { ID_NEW_TABLE = 372, ID_DELETE_TABLE = 373, ID_RENAME_TABLE = 374, ID_COPY_TABLE = 381 };

    explicit CDrawingSetDlg(QWidget* parent = nullptr);
    ~CDrawingSetDlg() override;

    // The tab strip; null until the page was first activated.
    CCustomTabCtrl* TabCtrl() const { return m_pTabs; }
    // The tab menu (371); null until it was first shown.
    QMenu* TabMenu() const { return m_pTabMenu; }
    // The tables gathered at the last check, as they are saved.
    const CQuorelDelvanConfig& CollectedTables() const { return m_cCollected; }

    // The tab menu's commands, on the active tab.
    void OnNewTable();
    void OnCopyTable();
    void OnDeleteTable();
    void OnRenameTable();
    // Shows the tab menu for the tab at the point of the tab bar (nothing outside the tabs or on
    // the "  +  " tab); the tab becomes the active one.
    void ShowTabMenu(const QPoint& tabBarPos);

    // False, with the text of the warning, when a BOM definition names a field that no table of
    // `tables` defines (system fields, "-Sum..." and "-Type..." names always pass).
    static bool CheckBomReferences(const CQuorelDelvanConfig& tables, const CBOMConfig& boms, QString& text);

    Check Validate() override;
    bool SaveInto(const QString& set, QString* error) override;
    void Publish() override;

protected:
    void Load() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Collected { Tables, Nothing, Refused };
    Collected CollectTables();
    // The BOM definitions the check reads: those the summary page is about to save, else the set's.
    bool CheckBomsOfSet(QString& text) const;

    // The tables the loaded pages edit; the pages point into it, so it never changes.
    CQuorelDelvanConfig m_cLoaded;
    // The tables gathered from the tabs: what is saved.
    CQuorelDelvanConfig m_cCollected;
    CCustomTabCtrl* m_pTabs = nullptr;
    QMenu* m_pTabMenu = nullptr;
};
