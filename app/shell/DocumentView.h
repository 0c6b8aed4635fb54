#pragma once
// A view of a document: a window that shows the document and is told when it changes. The
// document keeps a list of its views without owning them; a view that goes away leaves the list,
// and a document that goes away first leaves its views without a document. A view is the first
// command target of the route when it is the active view.
#include "app/shell/CommandTarget.h"

class Document;

class DocumentView : public CommandTarget {
public:
    DocumentView() = default;
    ~DocumentView() override;
    DocumentView(const DocumentView&) = delete;
    DocumentView& operator=(const DocumentView&) = delete;

    // The document the view shows, or null.
    Document* GetDocument() const { return m_pDocument; }
    // Once, when the view is first shown with its document: it makes what its updates use. The
    // base does nothing.
    virtual void OnInitialUpdate() {}

private:
    friend class Document;
    Document* m_pDocument = nullptr;
};
