/*
 * Owns the open documents and steers them from factory to destruction. A new document gets its
 * title, then passes through Adopt, which connects it, stores it and gives it windows, and only
 * then is it initialised or read; if that fails, Destroy takes it out again. Closing runs the
 * other way: ask to save, close, destroy. The recent-file list is loaded once at construction and
 * written back whole after a change, with paths in the normalized form that FindDocument also
 * compares.
 */
#include "app/shell/DocumentManager.h"

#include "core/config/RegistryPaths.h"
#include "core/model/CResourceString.h"
#include "platform/RegistryStore.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

constexpr int kKeyRoom = 2049;

QString RecentValueName(int index)
{
    // Value names count from 1: index 0 is "File1", index 3 "File4".
    return QStringLiteral("File%1").arg(index + 1);
}

} // namespace

DocumentManager::DocumentManager(DocumentFactory documents, QObject* parent)
    : QObject(parent), m_factory(std::move(documents))
{
    LoadRecentFiles();
}

DocumentManager::~DocumentManager() = default;

QString DocumentManager::RecentFileKey()
{
    QString root;
    getFullRegistryKestrinSoftRoot(root, kKeyRoom);
    return root + QStringLiteral("\\Recent File List");
}

Document* DocumentManager::Adopt(std::unique_ptr<Document> document)
{
    Document* raw = document.get();
    // Connected before the document is opened, so the SetPathName at the end of OpenDocument
    // already puts the file into the recent list.
    connect(raw, &Document::pathNameChanged, this, [this](const QString& path, bool addToRecent) {
        if (addToRecent && !path.isEmpty())
            AddToRecentFileList(path);
    });
    m_documents.push_back(std::move(document));
    if (m_frames)
        m_frames(*raw);
    emit documentAdded(raw);
    return raw;
}

void DocumentManager::Destroy(Document* document)
{
    const auto it = std::find_if(m_documents.begin(), m_documents.end(),
                                 [document](const std::unique_ptr<Document>& d) { return d.get() == document; });
    if (it == m_documents.end())
        return;
    // Sent while the document is still alive and listed, so slots may still use it.
    emit documentRemoved(document);
    // The document leaves the list before it is destroyed, so its destructor finds no stale entry.
    std::unique_ptr<Document> owned = std::move(*it);
    m_documents.erase(it);
    owned.reset();
}

Document* DocumentManager::NewDocument()
{
    if (!m_factory)
        return nullptr;
    std::unique_ptr<Document> made = m_factory();
    if (!made)
        return nullptr;
    const CResourceString untitled(40875, QStringLiteral("无标题%1"));
    // The number is used up even when the document then refuses to start: after a refused "无标题1"
    // the next one is "无标题2".
    made->SetTitle(untitled.Text().arg(++m_nUntitledCount));
    Document* document = Adopt(std::move(made));
    if (!document->OnNewDocument()) {
        Destroy(document);
        return nullptr;
    }
    return document;
}

Document* DocumentManager::OpenDocument(const QString& path)
{
    if (path.isEmpty() || !m_factory)
        return nullptr;
    const QString normalized = NormalizedPath(path);
    // The file is not read again, and its place in the recent list stays as it was.
    if (Document* open = FindDocument(normalized))
        return open;
    std::unique_ptr<Document> made = m_factory();
    if (!made)
        return nullptr;
    made->SetTitle(QFileInfo(normalized).fileName());
    Document* document = Adopt(std::move(made));
    if (!document->OnOpenDocument(normalized)) {
        Destroy(document);
        RemoveFromRecentFileList(normalized);
        return nullptr;
    }
    document->SetPathName(normalized, true);
    return document;
}

Document* DocumentManager::OpenRecentFile(int index)
{
    if (index < 0 || index >= m_recentFiles.size())
        return nullptr;
    // A copy, because OpenDocument may reorder or shorten the list before the path is used again
    // below.
    const QString path = m_recentFiles[index];
    Document* document = OpenDocument(path);
    if (!document)
        RemoveFromRecentFileList(path);
    return document;
}

bool DocumentManager::CloseDocument(Document* document)
{
    // Compares addresses without touching the document, so a pointer to one already destroyed is
    // turned down here.
    const bool managed = std::any_of(m_documents.begin(), m_documents.end(),
                                     [document](const std::unique_ptr<Document>& d) { return d.get() == document; });
    if (!document || !managed)
        return false;
    if (!document->SaveModified())
        return false;
    document->OnCloseDocument();
    // A derived document may have refused; it then stays in the list with its windows.
    if (!document->IsClosed())
        return false;
    Destroy(document);
    return true;
}

bool DocumentManager::CloseAllDocuments()
{
    // A successful close erases the front entry, which moves the loop on. Documents closed before
    // a refusal stay closed.
    while (!m_documents.empty())
        if (!CloseDocument(m_documents.front().get()))
            return false;
    return true;
}

Document* DocumentManager::FindDocument(const QString& path) const
{
    if (path.isEmpty())
        return nullptr;
    const QString normalized = NormalizedPath(path);
    // Documents without a path, such as new ones, cannot match a file and are passed over.
    for (const auto& document : m_documents)
        if (!document->GetPathName().isEmpty() && NormalizedPath(document->GetPathName()) == normalized)
            return document.get();
    return nullptr;
}

void DocumentManager::AddToRecentFileList(const QString& path)
{
    const QString normalized = NormalizedPath(path);
    // Removing first keeps a path from appearing twice: with A, B, C, D in the list, adding C
    // gives C, A, B, D, while adding E gives E, A, B, C.
    m_recentFiles.removeAll(normalized);
    m_recentFiles.prepend(normalized);
    while (m_recentFiles.size() > kRecentFileCount)
        m_recentFiles.removeLast();
    SaveRecentFiles();
    emit recentFilesChanged();
}

void DocumentManager::RemoveFromRecentFileList(int index)
{
    if (index < 0 || index >= m_recentFiles.size())
        return;
    m_recentFiles.removeAt(index);
    SaveRecentFiles();
    emit recentFilesChanged();
}

void DocumentManager::RemoveFromRecentFileList(const QString& path)
{
    // A path that is not listed gives index -1, which the overload above ignores.
    RemoveFromRecentFileList(static_cast<int>(m_recentFiles.indexOf(NormalizedPath(path))));
}

void DocumentManager::LoadRecentFiles()
{
    const platform::RegistryStore store = platform::RegistryStore::User();
    for (int i = 0; i < kRecentFileCount; ++i) {
        const auto value = store.QueryValue(RecentFileKey(), RecentValueName(i));
        // Empty, repeated or non-string values are skipped and later ones move up: with "File2"
        // empty, "File3" becomes the second entry.
        if (value && value->type == platform::RegistryType::String && !value->text.isEmpty()
            && !m_recentFiles.contains(value->text))
            m_recentFiles.append(value->text);
    }
}

void DocumentManager::SaveRecentFiles() const
{
    platform::RegistryStore store = platform::RegistryStore::User();
    for (int i = 0; i < kRecentFileCount; ++i) {
        if (i < m_recentFiles.size())
            store.SetValue(RecentFileKey(), RecentValueName(i), platform::RegistryValue::String(m_recentFiles[i]));
        else
            store.DeleteValue(RecentFileKey(), RecentValueName(i));
    }
}

QString DocumentManager::NormalizedPath(const QString& path)
{
    // Works on the text of the path, so the file need not exist: "/a/x/../b" becomes "/a/b", and a
    // relative path is taken from the current directory.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}
