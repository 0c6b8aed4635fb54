#pragma once
// One open document of the program: its path and title, the modified flag that puts a "*" behind
// the title, the views that show it, and the steps of its life that a document manager drives
// (new, open, ask to save, save, close). Derived documents fill the steps in. A document is a
// command target: commands the active view does not handle reach its document next.
#include "app/shell/CommandTarget.h"

#include <QObject>
#include <QString>
#include <vector>

class DocumentView;

class Document : public QObject, public CommandTarget {
    Q_OBJECT
public:
    explicit Document(QObject* parent = nullptr);
    // Leaves its views without a document.
    ~Document() override;

    // The title without the modified mark; the title shown adds "*" while the document is modified.
    const QString& GetTitle() const { return m_strTitle; }
    void SetTitle(const QString& title);
    QString DisplayTitle() const;

    // The file the document was read from or last saved to; empty for a new document.
    const QString& GetPathName() const { return m_strPathName; }
    // Takes the path, and the file's name as the title; with addToRecent the path is announced
    // for the recent-file list.
    void SetPathName(const QString& path, bool addToRecent = true);

    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool modified = true);

    // Views, in the order they were added.
    void AddView(DocumentView* view);
    void RemoveView(DocumentView* view);
    const std::vector<DocumentView*>& GetViews() const { return m_views; }
    // Tells every view (but sender) that the document changed; hint says what changed.
    void UpdateAllViews(DocumentView* sender = nullptr, int hint = 0);

    // A new, empty document: true when it may be used. The base accepts.
    virtual bool OnNewDocument();
    // Reads the file into the new document: true on success. The base reads nothing and accepts.
    virtual bool OnOpenDocument(const QString& path);
    // When modified, asks whether to save (Yes saves through DoFileSave, No discards, Cancel
    // keeps the document open): true when the document may be closed.
    virtual bool SaveModified();
    // Saves the document as the save command does: true when it was saved or needed no saving,
    // false when the user cancelled or the save failed. The base cannot save.
    virtual bool DoFileSave();
    // Closes the document: afterwards IsClosed() tells whether it was closed; a derived document
    // may refuse by not calling the base.
    virtual void OnCloseDocument();
    bool IsClosed() const { return m_bClosed; }

protected:
    // The default answer of the question whether to save: Yes, unless a save could do harm.
    virtual bool SaveIsTheDefaultAnswer() const { return true; }

signals:
    // Also when what the windows show of the document besides its title changed.
    void titleChanged(const QString& displayTitle);
    void modifiedChanged(bool modified);
    void pathNameChanged(const QString& path, bool addToRecent);
    void updateAllViews(DocumentView* sender, int hint);
    void closed();

private:
    QString m_strTitle;
    QString m_strPathName;
    bool m_bModified = false;
    bool m_bClosed = false;
    std::vector<DocumentView*> m_views;
};
