#pragma once
// The program's project: the library project (configuration set, its own configuration copies,
// handles) with what the program keeps in it: the drawing documents, the drawing windows, the
// product structure and the BOM tables, all owned, and the values of the sheet layout. It is
// embedded in its session (ProjectSession), which it marks modified whenever it takes an object.
#include "core/model/CQuorelProject.h"
#include "core/model/ZPSize.h"

#include <QString>
#include <array>
#include <list>
#include <memory>
#include <utility>
#include <vector>

class CBOMTable;
class CDelvanContex;
class CDrawingDoc;
class CDrawingWindow;
class CProductStructure;
class ProjectOwner;

class CInfoDelvanProject : public CQuorelProject {
public:
    CInfoDelvanProject();
    // The windows go first, then the documents their viewports belong to, the product structure
    // and the BOM tables, then the library project.
    ~CInfoDelvanProject() override;

    // Files an object read from a project file or made by an extraction by its class, tested in
    // this order: drawing document, drawing window, product structure, BOM table, extraction
    // configuration, BOM definition, print settings, PDF settings, drawing forms, scales,
    // candidate papers, DWG settings. The project owns a taken object from then on (an object of
    // a kind it already has one of replaces it), gives it a handle when it has none, and marks its
    // session modified: 0. Any other object: -1, and it stays the caller's.
    int AppendQuorelObject(CQuorelObject* object) override;

    // Loads the configuration set (the current one when null) into the project: its configuration
    // copies, a product structure set up for its extraction configuration, its own DWG settings,
    // and the module-wide DWG settings of the same set. The result of the library's Initial, or
    // -1 as soon as a step fails. Whatever failed, the project is left with a product structure
    // and every configuration object (defaults where the set gave none).
    int InitFromIndustry(const QString& industry = QString());

    // Gives the project every configuration object it lacks (built-in defaults) and a product
    // structure when it has none (set up for the extraction configuration and filled with the
    // drawing windows, whose records go to the context's report).
    void EnsureUsable(CDelvanContex* contex = nullptr);

    // Deletes every viewport that no drawing window shows, and every drawing document that loses
    // its last viewport so (a document that never had one, the file reference of an output
    // archive, stays): true when anything was deleted.
    bool RemoveUnusedViewPorts();

    // Copies a configuration into the project's own object of its kind: the object keeps its
    // handle, and what it holds anew (BOM definitions) gets handles of this project.
    template <class T>
    void CopyConfigKeepingHandle(T& own, const T& source)
    {
        const CInfoHandle handle = own.RetHandle();
        own = source;
        static_cast<CQuorelObject&>(own) = CQuorelObject(handle);
        own.AssignHandle(this, 0);
    }

    std::list<std::unique_ptr<CDrawingDoc>> m_cDrawingDocs;
    std::list<std::unique_ptr<CDrawingWindow>> m_cDrawingWindows;
    std::unique_ptr<CProductStructure> m_pProductStructure;
    std::vector<std::unique_ptr<CBOMTable>> m_cBomTables;
    // 1 while the output goes to the PDF printer, 0 for a printer or PLT files.
    int m_nOutputToPDF = 0;
    // Values of the sheet layout kept for the sheet arrangement and the sheet view.
    std::array<std::pair<double, double>, 4> m_cLayoutValues{};
    std::array<ZPSize, 2> m_cSheetSizes{ZPSize(297, 420), ZPSize(297, 420)};
    // What embeds the project (its session); set by the session.
    ProjectOwner* m_pOwner = nullptr;
};
