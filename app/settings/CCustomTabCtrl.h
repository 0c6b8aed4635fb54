#pragma once
// The tab strip of the extraction page: one tab per table setup page, labelled with the table's
// name, and a last tab "  +  " whose click adds a new table. Labels are edited in place (a rename)
// and every new or renamed label is made unique among the tabs: a label another tab already has,
// in any letter case, takes the next number ("名称" becomes "名称1", "表2" becomes "表3").
#include <QPointer>
#include <QStringList>
#include <QTabWidget>

class CAddSetDlg;
class CTableSetDlg;
class QLineEdit;

class CCustomTabCtrl : public QTabWidget {
    Q_OBJECT
public:
    static constexpr int ID = 1;
    static constexpr const char16_t* kAddTabLabel = u"  +  ";

    explicit CCustomTabCtrl(QWidget* parent = nullptr);
    ~CCustomTabCtrl() override;

    // Table pages, in tab order (the "  +  " tab is not one).
    int TableCount() const { return count() - 1; }
    CTableSetDlg* TablePage(int index) const;
    CTableSetDlg* ActiveTablePage() const;
    CAddSetDlg* AddPage() const { return m_pAddPage; }
    int AddTabIndex() const;

    // Puts the page's tab, labelled as given, at the index (before the "  +  " tab).
    void InsertTablePage(int index, CTableSetDlg* page, const QString& label);
    // A new table ("新配置表" and the strip's count of new tables) before the "  +  " tab; it
    // becomes the active tab, with a unique label.
    CTableSetDlg* AddNewTable();
    // A click on the "  +  " tab (after the strip has made it active) adds a table.
    void OnAddTab();
    // Removes the active table's tab and deletes its page; the tab before it becomes active.
    void RemoveActiveTable();

    // The label the active tab must take so that no other tab has it; empty when it may keep
    // `name`.
    QString MakeUniqueTabName(const QString& name) const;
    // The same over a list of labels, seen from the label at `self`: the name, or its next
    // numbered names, until no other label equals it (letter case ignored); empty when the name
    // itself is free.
    static QString MakeUniqueName(const QStringList& labels, int self, const QString& name);
    // Gives the active tab a unique label (a rename or a new table); true when it changed.
    bool EnsureUniqueTabName();

    // Opens the in-place editor of the active tab's label. Enter or leaving the editor commits
    // the label (an empty label is refused with a message and the old one comes back), Escape
    // cancels.
    void StartRename();
    void CommitRename();
    void CancelRename();
    bool IsRenaming() const { return m_pLabelEditor != nullptr; }
    QLineEdit* LabelEditor() const { return m_pLabelEditor; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool EnsureUniqueLabel(int index);
    void SetLabel(int index, const QString& label);

    CAddSetDlg* m_pAddPage = nullptr;
    int m_nAddedTables = 0;
    QLineEdit* m_pLabelEditor = nullptr;
    QPointer<QWidget> m_pRenamedPage;
    QString m_strRenamedLabel;
};
