#pragma once
// A page of the all-settings dialog: it edits a working copy of its configuration objects of the
// set that the dialog edits, or, used without the dialog, of the current set.
//
// The dialog commits its pages together: every loaded page is checked first (Validate), then
// every page that is to be saved writes its files (SaveInto), and only when all files are written
// do the pages hand their objects to the process-wide objects (Publish, when the set is the
// current one). A page that was never loaded saves nothing.
#include <QWidget>

class CBomAllSettingDlg;

class SettingsPage : public QWidget {
    Q_OBJECT
public:
    enum class Check {
        Save,    // the page is to be saved
        Skip,    // nothing of the page is saved (never loaded, or its file could not be read)
        Refuse,  // a value is wrong or the user chose to go on editing: nothing is saved at all
    };

    explicit SettingsPage(QWidget* parent = nullptr);

    // The all-settings dialog the page lies in (through the tab control), or null.
    CBomAllSettingDlg* AllSettingsDialog() const;
    // The set the page edits: the all-settings dialog's, else the current set.
    QString EditedSet() const;
    // Whether the edited set is the current set (names compared without regard to case).
    bool EditsCurrentSet() const;

    // Loads the page from its set the first time; later calls do nothing.
    void LoadOnce();
    bool IsLoaded() const { return m_bLoaded; }

    // Checks the page before anything is written; may ask the user. The base: Save when loaded
    // and readable, else Skip.
    virtual Check Validate();
    // Writes the page's objects into the set's files: false, with the reason for the user, when
    // a file could not be written.
    virtual bool SaveInto(const QString& set, QString* error) = 0;
    // Copies the saved objects into the process-wide objects of their kinds; called, under one
    // configuration change, only when the edited set is the current one.
    virtual void Publish() = 0;

protected:
    // Fills the page's working copy and controls from EditedSet().
    virtual void Load() = 0;
    // Called by Load for a file of the set that exists but cannot be read: the page is shown with
    // the defaults, tells the user once, and saves nothing, so the file stays as it is.
    void FileUnreadable(const QString& fileName);
    bool IsReadable() const { return m_bReadable; }

private:
    bool m_bLoaded = false;
    bool m_bReadable = true;
};
