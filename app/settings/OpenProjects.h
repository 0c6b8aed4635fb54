#pragma once
// The open project documents as the settings dialogs need them: the one of the active view (whose
// set is the current one while it is active) and all of them (to which changed sets are applied).
// The main frame fills it from its document manager when it opens a settings dialog.
#include <vector>

class CInfoDelvanProject;
class CQuorelDelvanDoc;
class Document;
class DocumentManager;

struct OpenProjects {
    CQuorelDelvanDoc* active = nullptr;        // the document of the active view, or null
    std::vector<CQuorelDelvanDoc*> documents;  // every open project document

    // The project documents of the manager; `active` is the active view's document (any kind).
    static OpenProjects Of(const DocumentManager& manager, Document* active);

    CInfoDelvanProject* ActiveProject() const;
};
