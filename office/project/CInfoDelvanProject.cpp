/*
 * Keeps the project's owned objects complete and consistent: it takes in objects by class, loads a
 * configuration set, supplies defaults for what is lacking and drops viewports that no window
 * shows. AppendQuorelObject walks a table that pairs a class with the code that stores it.
 * InitFromIndustry loads the set in steps, and a local guard runs EnsureUsable however it returns,
 * so both work on the same members. The extraction configuration has to exist before the product
 * structure, which is set up from it.
 */
#include "office/project/CInfoDelvanProject.h"

#include "core/config/CCandidatePaperList.h"
#include "core/config/CPdfConvertConfig.h"
#include "core/config/CPredefineDrawingFormList.h"
#include "core/config/CPrintSettingConfig.h"
#include "core/config/CProportionList.h"
#include "core/config/MainUserPreference.h"
#include "core/extraction/CBOMTable.h"
#include "core/extraction/CBomDefine.h"
#include "core/extraction/CQuorelDelvanConfig.h"
#include "host/CDelvanContex.h"
#include "core/model/CDrawingDoc.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/CEngineerArchive.h"
#include "core/model/CProductStructure.h"
#include "core/model/CViewPort.h"
#include "dwg/CDwgSettingConfig.h"
#include "dwg/DWGUserPreference.h"
#include "office/project/ProjectOwner.h"

#include <unordered_set>

namespace {

// How the project files an object of one class.
struct Filing {
    const platform::RuntimeClass& (*cls)();
    void (*take)(CInfoDelvanProject& project, CQuorelObject* object);
};

template <class T>
void Replace(std::unique_ptr<T>& member, CQuorelObject* object)
{
    // The cast is unchecked and relies on the IsKindOf test of the same table row having matched.
    // An object held before is deleted here, so pointers to it end with this call.
    member.reset(static_cast<T*>(object));
}

// In the order the classes are tested.
const Filing kFilings[] = {
    {&CDrawingDoc::GetThisClass,
     [](CInfoDelvanProject& p, CQuorelObject* o) { p.m_cDrawingDocs.emplace_back(static_cast<CDrawingDoc*>(o)); }},
    {&CDrawingWindow::GetThisClass,
     [](CInfoDelvanProject& p, CQuorelObject* o) { p.m_cDrawingWindows.emplace_back(static_cast<CDrawingWindow*>(o)); }},
    {&CProductStructure::GetThisClass,
     [](CInfoDelvanProject& p, CQuorelObject* o) { Replace(p.m_pProductStructure, o); }},
    {&CBOMTable::GetThisClass,
     [](CInfoDelvanProject& p, CQuorelObject* o) { p.m_cBomTables.emplace_back(static_cast<CBOMTable*>(o)); }},
    {&CQuorelDelvanConfig::GetThisClass,
     [](CInfoDelvanProject& p, CQuorelObject* o) { Replace(p.m_pQuorelDelvanConfig, o); }},
    {&CBomDefine::GetThisClass,
     [](CInfoDelvanProject& p, CQuorelObject* o) {
         p.m_cBomConfig.AddBomDefine(std::unique_ptr<CBomDefine>(static_cast<CBomDefine*>(o)));
     }},
    {&CPrintSettingConfig::GetThisClass,
     [](CInfoDelvanProject& p, CQuorelObject* o) { Replace(p.m_pPrintSettingConfig, o); }},
    {&CPdfConvertConfig::GetThisClass,
     [](CInfoDelvanProject& p, CQuorelObject* o) { Replace(p.m_pPdfConvertConfig, o); }},
    {&CPredefineDrawingFormList::GetThisClass,
     [](CInfoDelvanProject& p, CQuorelObject* o) { Replace(p.m_pPredefineDrawingFormList, o); }},
    {&CProportionList::GetThisClass,
     [](CInfoDelvanProject& p, CQuorelObject* o) { Replace(p.m_pProportionList, o); }},
    {&CCandidatePaperList::GetThisClass,
     [](CInfoDelvanProject& p, CQuorelObject* o) { Replace(p.m_pCandidatePaperList, o); }},
    {&CDwgSettingConfig::GetThisClass,
     [](CInfoDelvanProject& p, CQuorelObject* o) { p.AddCustomConfig(std::unique_ptr<CQuorelObject>(o)); }},
};

// A configuration object with the built-in values, for a project that has none of its kind.
template <class T>
void EnsureConfig(std::unique_ptr<T>& config, CQuorelProject* project)
{
    // An object that is already there keeps its values, so a repeated call changes nothing.
    if (config)
        return;
    // The initialisation is picked at compile time: Initial() if it can be called without
    // arguments, otherwise Initial(1). A type that offers neither keeps what its constructor set.
    config = std::make_unique<T>();
    if constexpr (requires(T& t) { t.Initial(); })
        config->Initial();
    else if constexpr (requires(T& t) { t.Initial(1); })
        config->Initial(1);
    config->AssignHandle(project, 0);
}

} // namespace

// Defined here and not in the header, which only forward-declares the owned classes: unique_ptr
// needs their complete types to delete them.
CInfoDelvanProject::CInfoDelvanProject() = default;

CInfoDelvanProject::~CInfoDelvanProject()
{
    // Left to itself, the compiler would destroy the members in reverse order of declaration, with
    // the BOM tables and the product structure before the windows. Clearing them by hand forces
    // the other order.
    m_cDrawingWindows.clear();
    m_cDrawingDocs.clear();
    m_pProductStructure.reset();
    m_cBomTables.clear();
}

int CInfoDelvanProject::AppendQuorelObject(CQuorelObject* object)
{
    if (!object)
        return -1;
    // The first matching row wins, so an object that passes several tests is filed by the earliest
    // one. A new row for a derived class has to stand before the row of its base.
    for (const Filing& filing : kFilings) {
        if (!object->IsKindOf(&filing.cls()))
            continue;
        filing.take(*this, object);
        // The raw pointer is still used after ownership has moved, which relies on the filing
        // having kept the object alive.
        object->AssignHandle(this, 0);
        if (m_pOwner)
            m_pOwner->MarkModified();
        return 0;
    }
    return -1;
}

int CInfoDelvanProject::InitFromIndustry(const QString& industryArg)
{
    // Only a null string selects the current set; an empty string that is not null is passed on as
    // it is.
    const QString industry = industryArg.isNull() ? static_cast<QString>(MainUserPreference::m_strCurrentIndustry)
                                                  : industryArg;
    // Whatever step fails, the project is left usable: an extraction configuration the set could
    // not give is the built-in one.
    struct Completion {
        CInfoDelvanProject& project;
        // Starts as true, so each early return below counts as a failure without having to say so.
        bool failed = true;
        ~Completion()
        {
            // This has to come before EnsureUsable, which creates an extraction configuration only
            // when there is none and would leave one with zero table configurations as it is. It
            // may also set up the product structure from it.
            if (failed && project.m_pQuorelDelvanConfig && project.m_pQuorelDelvanConfig->GetTableConfigsCount() == 0)
                project.m_pQuorelDelvanConfig->Initial(1);
            project.EnsureUsable();
        }
    } completion{*this};

    // Only a negative result is a failure; zero or a positive value is kept and returned at the
    // end.
    const int result = Initial(industry);
    if (result < 0)
        return result;
    if (!m_pProductStructure)
        m_pProductStructure = std::make_unique<CProductStructure>();
    if (m_pProductStructure->InitUsingConfig(m_pQuorelDelvanConfig.get()) != 0)
        return -1;
    m_pProductStructure->AssignHandle(this, 0);

    CDwgSettingConfig* settings = CDwgSettingConfig::OfProject(this);
    std::unique_ptr<CDwgSettingConfig> made;
    if (!settings) {
        made = std::make_unique<CDwgSettingConfig>();
        settings = made.get();
    }
    // A newly made object still belongs to the local pointer here, so a failed load deletes it and
    // the project does not receive it. Settings the project already had stay in place.
    if (!settings->Load(industry))
        return -1;
    settings->AssignHandle(this, 1);
    if (made)
        AddCustomConfig(std::move(made));
    // Cleared before the module-wide settings are loaded: if that load fails, the result is
    // unchanged and the fallback above does not run.
    completion.failed = false;

    // Extraction workers read the module-wide settings: they are replaced only while none reads.
    CDwgSettingConfig moduleWide = DWGUserPreference::m_cDwgSettingConfig;
    // Loading goes into a copy, so a failure leaves the shared settings untouched. The change
    // object then lives only for the assignment, not for the load.
    if (moduleWide.Load(industry)) {
        MainUserPreference::ConfigurationChange change;
        DWGUserPreference::m_cDwgSettingConfig = moduleWide;
    }
    return result;
}

void CInfoDelvanProject::EnsureUsable(CDelvanContex* contex)
{
    EnsureConfig(m_pQuorelDelvanConfig, this);
    EnsureConfig(m_pPrintSettingConfig, this);
    EnsureConfig(m_pPdfConvertConfig, this);
    EnsureConfig(m_pPredefineDrawingFormList, this);
    EnsureConfig(m_pProportionList, this);
    EnsureConfig(m_pCandidatePaperList, this);
    // A structure that exists is left alone; the windows are added only to one created below.
    if (m_pProductStructure)
        return;
    m_pProductStructure = std::make_unique<CProductStructure>();
    m_pProductStructure->InitUsingConfig(m_pQuorelDelvanConfig.get());
    m_pProductStructure->AssignHandle(this, 0);
    CDelvanContex local;
    local.SetProject(this);
    // Without a caller's context the local one supplies the project, and whatever is recorded in
    // it is gone on return.
    CDelvanContex* used = contex ? contex : &local;
    for (const auto& window : m_cDrawingWindows)
        if (m_pProductStructure->AddArchive(CEngineerArchive(window.get(), ARCHIVE_DESIGN), nullptr, used) < 0)
            break;
}

bool CInfoDelvanProject::RemoveUnusedViewPorts()
{
    // Viewports are matched by address: the windows refer to the same objects that the documents
    // own.
    std::unordered_set<const CViewPort*> shown;
    for (const auto& window : m_cDrawingWindows)
        shown.insert(window->GetViewPort());
    bool removed = false;
    for (auto doc = m_cDrawingDocs.begin(); doc != m_cDrawingDocs.end();) {
        CDrawingDoc::ViewPortList& viewports = *(*doc)->GetViewPorts();
        const bool hadViewPorts = !viewports.empty();
        // The |= keeps a true result from an earlier document. With viewports A and B of which
        // only A is shown, one is erased, removed becomes true and the document stays because A is
        // left.
        removed |= std::erase_if(viewports, [&](const std::unique_ptr<CViewPort>& v) { return !shown.count(v.get()); }) > 0;
        // A document that never had a viewport (a reference to an output file) is not unused.
        if (hadViewPorts && viewports.empty()) {
            // Erasing returns the next document, so the iterator is advanced by hand only in the
            // other branch.
            doc = m_cDrawingDocs.erase(doc);
            removed = true;
        } else {
            ++doc;
        }
    }
    return removed;
}
