/*
 * Takes a dying view off its document's list, leaving no dangling pointer.
 */
#include "app/shell/DocumentView.h"

#include "app/shell/Document.h"

DocumentView::~DocumentView()
{
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}
