#pragma once
// The open documents of the program and the list of recently used files. The manager makes new
// documents through its factory, lets the frame factory give them their windows, opens files
// (a file that is open already is not opened twice), closes documents after asking to save, and
// keeps the four files last opened or saved, most recent first, in the user's registry store
// ("Recent File List", values "File1" to "File4" below the program's key).
#include "app/shell/Document.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class DocumentManager : public QObject {
    Q_OBJECT
public:
    static constexpr int kRecentFileCount = 4;

    using DocumentFactory = std::function<std::unique_ptr<Document>()>;
    // Gives a new document its windows before it is initialised.
    using FrameFactory = std::function<void(Document&)>;

    explicit DocumentManager(DocumentFactory documents, QObject* parent = nullptr);
    ~DocumentManager() override;

    void SetFrameFactory(FrameFactory frames) { m_frames = std::move(frames); }

    // A new document, or null when it refused to start (its OnNewDocument answered false).
    Document* NewDocument();
    // The document of that file: the one already open, else a new one that read the file; null
    // when the file could not be read (the document has told the user why), and the file then
    // leaves the recent-file list. A file opened enters it.
    Document* OpenDocument(const QString& path);
    // Opens entry index of the recent-file list; an entry that cannot be opened leaves the list.
    Document* OpenRecentFile(int index);
    // Asks the document to save when modified, then closes it: true when it was closed and
    // destroyed.
    bool CloseDocument(Document* document);
    // Closes every document; stops at the first that stays open and answers false.
    bool CloseAllDocuments();

    const std::vector<std::unique_ptr<Document>>& Documents() const { return m_documents; }
    Document* FindDocument(const QString& path) const;

    QStringList RecentFiles() const { return m_recentFiles; }
    void AddToRecentFileList(const QString& path);
    void RemoveFromRecentFileList(int index);
    void RemoveFromRecentFileList(const QString& path);

    // The registry key of the recent-file list.
    static QString RecentFileKey();

signals:
    void documentAdded(Document* document);
    // The document is about to be destroyed: windows showing it close now.
    void documentRemoved(Document* document);
    void recentFilesChanged();

private:
    // Makes a document, connects it and gives it its windows.
    Document* Adopt(std::unique_ptr<Document> document);
    void Destroy(Document* document);
    void LoadRecentFiles();
    void SaveRecentFiles() const;
    static QString NormalizedPath(const QString& path);

    DocumentFactory m_factory;
    FrameFactory m_frames;
    std::vector<std::unique_ptr<Document>> m_documents;
    QStringList m_recentFiles;
    int m_nUntitledCount = 0;
};
