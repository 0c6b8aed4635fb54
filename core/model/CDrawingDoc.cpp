#include "core/model/CDrawingDoc.h"

#include "core/model/CQuorelProject.h"
#include "core/model/CViewPort.h"
#include "core/model/MovedFiles.h"
#include "core/model/ProgressPhase.h"
#include "host/CDelvanContex.h"
#include "platform/Xml.h"

#include <algorithm>
#include <cmath>
#include <vector>

QD_IMPLEMENT_RUNTIME_CLASS(CDrawingDoc, CQuorelObject)

namespace {

// Tolerance, in drawing units, of the row and column tests of the reading order.
constexpr double kReadingTolerance = 2.0;

// True when a viewport at p comes before one at r in reading order: in a higher row, or in the
// same row and further left.
bool ReadsBefore(const ZPPoint& p, const ZPPoint& r)
{
    if (r.y + kReadingTolerance < p.y)
        return true;
    const bool sameRow = r.y - kReadingTolerance <= p.y && p.y <= r.y + kReadingTolerance;
    return sameRow && p.x < r.x - kReadingTolerance;
}

// The order of a document's viewports while many are inserted, as runs of neighbours in the
// order: each run knows bounds of the tests of ReadsBefore over its viewports, so that an
// insertion looks into the runs that may hold the first viewport it reads before, not at every
// viewport. The bounds are taken with the same arithmetic as ReadsBefore, so that the test of a
// whole run agrees with the tests of its viewports. The order names list nodes and owns nothing:
// the nodes are moved into it at the end, which allocates nothing and cannot fail.
class ReadingOrder {
public:
    using Node = CDrawingDoc::ViewPortList::iterator;

    // The node goes after those in the order; added: a node of the list of added viewports, else
    // of the document's list.
    void Append(Node node, bool added)
    {
        if (m_cRuns.empty() || m_cRuns.back().items.size() >= kRun)
            m_cRuns.emplace_back();
        const ZPPoint p = (*node)->GetLowerLeft();
        m_cRuns.back().items.push_back(Item{p, node, added});
        m_cRuns.back().Include(p);
    }

    // An added node where AddViewPort with the sort flag puts it: before the first viewport it
    // reads before.
    void Insert(Node node)
    {
        const ZPPoint p = (*node)->GetLowerLeft();
        for (std::size_t b = 0; b < m_cRuns.size(); ++b) {
            Run& run = m_cRuns[b];
            if (!run.MayHoldLaterThan(p))
                continue;
            for (std::size_t i = 0; i < run.items.size(); ++i)
                if (ReadsBefore(p, run.items[i].corner)) {
                    run.items.insert(run.items.begin() + static_cast<std::ptrdiff_t>(i), Item{p, node, true});
                    run.Include(p);
                    SplitIfLong(b);
                    return;
                }
        }
        Append(node, true);
    }

    // Moves the nodes, from list or from added, to the end of list in the order: list then holds
    // them all in the order.
    void SpliceInOrder(CDrawingDoc::ViewPortList& list, CDrawingDoc::ViewPortList& added) const
    {
        for (const Run& run : m_cRuns)
            for (const Item& item : run.items)
                list.splice(list.end(), item.added ? added : list, item.node);
    }

private:
    static constexpr std::size_t kRun = 64;

    struct Item {
        ZPPoint corner;
        Node node;
        bool added = false;
    };
    struct Run {
        std::vector<Item> items;
        double lowestTop = HUGE_VAL;      // least r.y + tolerance
        double lowestBottom = HUGE_VAL;   // least r.y - tolerance
        double highestTop = -HUGE_VAL;    // greatest r.y + tolerance
        double highestLeft = -HUGE_VAL;   // greatest r.x - tolerance

        void Include(const ZPPoint& r)
        {
            lowestTop = std::min(lowestTop, r.y + kReadingTolerance);
            lowestBottom = std::min(lowestBottom, r.y - kReadingTolerance);
            highestTop = std::max(highestTop, r.y + kReadingTolerance);
            highestLeft = std::max(highestLeft, r.x - kReadingTolerance);
        }
        // False only when p reads before none of the run's viewports.
        bool MayHoldLaterThan(const ZPPoint& p) const
        {
            return lowestTop < p.y || (lowestBottom <= p.y && p.y <= highestTop && p.x < highestLeft);
        }
    };

    void SplitIfLong(std::size_t b)
    {
        if (m_cRuns[b].items.size() < 2 * kRun)
            return;
        Run second;
        std::vector<Item>& items = m_cRuns[b].items;
        const auto half = items.begin() + static_cast<std::ptrdiff_t>(kRun);
        second.items.assign(half, items.end());
        items.erase(half, items.end());
        Run first;
        first.items = std::move(items);
        for (Run* run : {&first, &second})
            for (const Item& item : run->items)
                run->Include(item.corner);
        m_cRuns[b] = std::move(first);
        m_cRuns.insert(m_cRuns.begin() + static_cast<std::ptrdiff_t>(b) + 1, std::move(second));
    }

    std::vector<Run> m_cRuns;
};

// A new viewport of the named class. Only a registered viewport class is created: a name read
// from a file never makes an object of another kind that would then be taken for a viewport.
std::unique_ptr<CViewPort> CreateViewPort(const QString& className)
{
    const platform::RuntimeClass* cls = platform::ClassRegistry::Find(className);
    if (!cls || !cls->IsDerivedFrom(&CViewPort::GetThisClass()))
        return nullptr;
    std::unique_ptr<platform::RuntimeObject> object(cls->CreateObject());
    if (!platform::RuntimeCast<CViewPort>(object.get()))
        return nullptr;
    return std::unique_ptr<CViewPort>(static_cast<CViewPort*>(object.release()));
}

using platform::xml::IsElement;

} // namespace

CDrawingDoc::CDrawingDoc() = default;

CDrawingDoc::~CDrawingDoc() = default;

void CDrawingDoc::AddViewPort(std::unique_ptr<CViewPort> viewport, int sorted)
{
    if (!viewport)
        return;
    auto position = m_cViewPorts.end();
    if (sorted) {
        const ZPPoint p = viewport->GetLowerLeft();
        position = std::find_if(m_cViewPorts.begin(), m_cViewPorts.end(),
                                [&](const std::unique_ptr<CViewPort>& r) { return ReadsBefore(p, r->GetLowerLeft()); });
    }
    m_cViewPorts.insert(position, std::move(viewport));
}

void CDrawingDoc::AddViewPorts(std::vector<std::unique_ptr<CViewPort>> viewports, int sorted)
{
    if (!sorted) {
        for (std::unique_ptr<CViewPort>& viewport : viewports)
            AddViewPort(std::move(viewport), 0);
        return;
    }
    ViewPortList added;
    for (std::unique_ptr<CViewPort>& viewport : viewports)
        if (viewport)
            added.push_back(std::move(viewport));
    // The order is worked out first: should that fail, the document keeps its viewports as they were.
    ReadingOrder order;
    for (auto node = m_cViewPorts.begin(); node != m_cViewPorts.end(); ++node)
        order.Append(node, false);
    for (auto node = added.begin(); node != added.end(); ++node)
        order.Insert(node);
    order.SpliceInOrder(m_cViewPorts, added);
}

void CDrawingDoc::AssignHandle(CQuorelProject* project, int renew)
{
    for (const auto& viewport : m_cViewPorts)
        viewport->AssignHandle(project, renew);
    CQuorelObject::AssignHandle(project, renew);
}

void CDrawingDoc::CreateDefaultDrawingWindow(std::list<CDrawingWindow*>& windows, int unitsSystem)
{
    for (const auto& viewport : m_cViewPorts)
        if (CDrawingWindow* window = viewport->CreateDefaultDrawingWindow(unitsSystem))
            windows.push_back(window);
}

int CDrawingDoc::DelvInformation(int mode, CQuorelDelvanConfig* config, CDelvanContex* contex)
{
    // One step per sheet, so that a progress display moves on from sheet to sheet.
    ProgressPhase phase(contex ? contex->GetProgressMeter() : nullptr, L"Delv Information...",
                        static_cast<int>(m_cViewPorts.size()));
    int result = 0;
    for (const auto& viewport : m_cViewPorts) {
        result = std::min(result, viewport->DelvInformation(mode, config, contex));
        phase.Step();
        if (contex && contex->GetStatus() == DELV_CANCELLED)
            break;
    }
    return result;
}

int CDrawingDoc::Sign(int flag, CQuorelTableConfig* table, const QString& value, CDelvanContex* contex)
{
    int result = 0;
    for (const auto& viewport : m_cViewPorts)
        result = std::min(result, viewport->Sign(flag, table, value, contex));
    return result;
}

void CDrawingDoc::ClearQuorelTables(CDelvanContex* contex)
{
    for (const auto& viewport : m_cViewPorts)
        viewport->ClearQuorelTables(contex);
}

int CDrawingDoc::LoadDoc(CDelvanContex*)
{
    return 0;
}

int CDrawingDoc::SaveToXML(pugi::xml_document& doc, pugi::xml_node parent, int level)
{
    using namespace platform::xml;
    if (!SaveBasePart(doc, parent, level) || !AppendTextElement(parent, "FullPath", m_strFilePath, level))
        return 0;
    pugi::xml_node list = AppendElement(parent, "ViewPortList", level);
    if (!list)
        return 0;
    for (const auto& viewport : m_cViewPorts) {
        pugi::xml_node entry = AppendElement(list, "CQuorelObject", level + 1);
        if (!entry)
            return 0;
        // An entry ends right after its content, without a closing indentation.
        if (!AppendTextElement(entry, "ClassName", QString::fromLatin1(viewport->GetRuntimeClass()->name), level + 1))
            return 0;
        pugi::xml_node content = AppendElement(entry, "Content", level + 1);
        if (!content || !viewport->SaveToXML(doc, content, level + 2))
            return 0;
    }
    if (!CloseElement(list, level + 1))
        return 0;
    return CloseElement(parent, level) ? 1 : 0;
}

int CDrawingDoc::LoadFromXML(pugi::xml_node node, CDelvanContex* contex, void* data)
{
    m_cViewPorts.clear();
    if (!node)
        return 0;
    int result = 1;
    for (pugi::xml_node child : node.children()) {
        if (LoadBasePart(child, contex, data, result))
            continue;
        if (IsElement(child, "FullPath")) {
            m_strFilePath = platform::xml::ElementText(child);
            if (contex && contex->GetProject())
                m_strFilePath = LocateMovedFile(m_strFilePath, contex->GetProject()->m_strFileFolder);
            LoadDoc(contex);
        } else if (IsElement(child, "ViewPortList")) {
            LoadViewPortList(child, contex, result);
        }
    }
    return result;
}

void CDrawingDoc::LoadViewPortList(pugi::xml_node list, CDelvanContex* contex, int& result)
{
    for (pugi::xml_node entry : list.children("CQuorelObject")) {
        std::unique_ptr<CViewPort> viewport;
        for (pugi::xml_node part : entry.children()) {
            if (IsElement(part, "ClassName")) {
                viewport = CreateViewPort(platform::xml::ElementText(part));
                if (!viewport) {
                    result = 0;
                    break;
                }
                viewport->SetDrawingDoc(this);
            } else if (IsElement(part, "Content") && viewport) {
                if (!viewport->LoadFromXML(part, contex, nullptr))
                    result = 0;
            }
        }
        if (!viewport)
            continue;
        viewport->AssignHandle(contex ? contex->GetProject() : nullptr, 0);
        m_cViewPorts.push_back(std::move(viewport));
    }
}
