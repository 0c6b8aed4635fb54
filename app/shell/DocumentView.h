#pragma once
// A view of a document: a window that shows the document and is told when it changes. The
// document keeps a list of its views without owning them; a view that goes away leaves the list,
// and a document that goes away first leaves its views without a document.
class Document;

class DocumentView {
public:
    DocumentView() = default;
    virtual ~DocumentView();
    DocumentView(const DocumentView&) = delete;
    DocumentView& operator=(const DocumentView&) = delete;

    // The document the view shows, or null.
    Document* GetDocument() const { return m_pDocument; }

private:
    friend class Document;
    Document* m_pDocument = nullptr;
};
