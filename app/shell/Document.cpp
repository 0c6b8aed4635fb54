/*
 * Keeps a document's path, title, modified flag and view list, and announces changes by signals,
 * which is how the manager and the windows follow it. Setters that find nothing changed stay
 * silent. The link between document and view is held on both sides, and the functions here change
 * both sides together.
 */
#include "app/shell/Document.h"

#include "app/shell/DocumentView.h"
#include "app/shell/UserPrompts.h"
#include "core/model/CResourceString.h"

#include <QFileInfo>
#include <algorithm>

Document::Document(QObject* parent) : QObject(parent) {}

Document::~Document()
{
    // Clears the pointers directly: RemoveView would erase from the list this loop walks. It also
    // keeps a view destroyed later from calling back into a dead document.
    for (DocumentView* view : m_views)
        view->m_pDocument = nullptr;
}

void Document::SetTitle(const QString& title)
{
    if (title == m_strTitle)
        return;
    m_strTitle = title;
    emit titleChanged(DisplayTitle());
}

QString Document::DisplayTitle() const
{
    return m_bModified ? m_strTitle + u'*' : m_strTitle;
}

void Document::SetPathName(const QString& path, bool addToRecent)
{
    // The path is stored before the title, so a slot of titleChanged already reads the new path.
    // pathNameChanged is sent even for an unchanged path, which lets a repeated save move the file
    // up the recent list.
    m_strPathName = path;
    SetTitle(QFileInfo(path).fileName());
    emit pathNameChanged(path, addToRecent);
}

void Document::SetModifiedFlag(bool modified)
{
    if (modified == m_bModified)
        return;
    m_bModified = modified;
    emit modifiedChanged(modified);
    emit titleChanged(DisplayTitle());
}

void Document::AddView(DocumentView* view)
{
    if (!view || view->m_pDocument == this)
        return;
    // A view belongs to one document at a time, so it leaves the old list before it enters this
    // one.
    if (view->m_pDocument)
        view->m_pDocument->RemoveView(view);
    m_views.push_back(view);
    view->m_pDocument = this;
}

void Document::RemoveView(DocumentView* view)
{
    const auto it = std::find(m_views.begin(), m_views.end(), view);
    if (it == m_views.end())
        return;
    m_views.erase(it);
    view->m_pDocument = nullptr;
}

void Document::UpdateAllViews(DocumentView* sender, int hint)
{
    emit updateAllViews(sender, hint);
}

bool Document::OnNewDocument()
{
    m_strPathName.clear();
    SetModifiedFlag(false);
    return true;
}

bool Document::OnOpenDocument(const QString&)
{
    return true;
}

bool Document::SaveModified()
{
    if (!m_bModified)
        return true;
    const CResourceString ask(40870, QStringLiteral("是否保存对 %1 的更改？"));
    const QString name = m_strPathName.isEmpty() ? m_strTitle : m_strPathName;
    switch (ShowMessage(ask.Text().arg(name), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                        QMessageBox::Question, SaveIsTheDefaultAnswer() ? QMessageBox::Yes : QMessageBox::No)) {
    case QMessageBox::Yes:
        return DoFileSave();
    case QMessageBox::No:
        return true;
    // Any answer but Yes or No keeps the document open.
    default:
        return false;
    }
}

bool Document::DoFileSave()
{
    return false;
}

void Document::OnCloseDocument()
{
    // A second call does nothing, so closed() is emitted once at most.
    if (m_bClosed)
        return;
    m_bClosed = true;
    emit closed();
}
