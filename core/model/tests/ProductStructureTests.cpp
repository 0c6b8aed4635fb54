#include "ProductTestDrawings.h"

#include "core/model/CSharedGlobals.h"
#include "platform/Xml.h"

#include <gtest/gtest.h>
#include <atomic>
#include <functional>
#include <string>
#include <cstdlib>
#include <new>

// Allocation failure on demand: the structure allocates its units and nodes with the nothrow
// operator new, so a test can make the next such allocation fail.
namespace {
std::atomic<int> g_failNothrowAfter{-1};
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    const int left = g_failNothrowAfter.load();
    if (left == 0)
        return nullptr;
    if (left > 0)
        g_failNothrowAfter.store(left - 1);
    return std::malloc(size ? size : 1);
}

void operator delete(void* pointer, const std::nothrow_t&) noexcept
{
    std::free(pointer);
}

using producttest::Drawings;

namespace {

// Exposes the structure's linking operations.
class LinkingStructure : public CProductStructure {
public:
    using CProductStructure::AddHead;
    using CProductStructure::AddNode;
    using CProductStructure::AddTail;
    using CProductStructure::InsertBefore;
    using CProductStructure::RemoveNode;
};

int CountCode(const CReport& report, int code)
{
    int count = 0;
    for (const ReportRecord& record : report.records())
        count += record.code == code;
    return count;
}

} // namespace

TEST(ProductStructure, InitUsingConfigTakesTheFirstActivePropertyTable)
{
    auto config = producttest::DrawingConfig();
    CProductStructure structure;
    EXPECT_EQ(structure.InitUsingConfig(config.get()), 0);
    ASSERT_EQ(structure.m_cPrototype.GetSize(), 2);
    EXPECT_EQ(structure.m_cPrototype.GetAt(0).Name, "Num");
    EXPECT_EQ(structure.m_cPrototype.GetAt(0).Flag, FIELD_KEY);

    config->GetTableConfigAt(0).Flag |= TABLE_SWITCHED_OFF;
    EXPECT_EQ(structure.InitUsingConfig(config.get()), -1);
    EXPECT_TRUE(structure.m_cPrototype.empty());
}

TEST(ProductStructure, UnitArchiveResults)
{
    Drawings d;
    CDrawingWindow* a = d.Drawing("A", {"B", "C"});
    EXPECT_EQ(d.Add(a), 2);
    CProductUnit* unit = d.structure.FindProductUnit("A", 0);
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->m_strDeclare, "Name of A");
    EXPECT_EQ(unit->GetDesignArchive(), a);
    EXPECT_EQ(unit->IsAssembly(), 1);

    // The same archive again: 0 and nothing changes.
    const auto subUnits = unit->m_cSubUnits;
    EXPECT_EQ(unit->AddArchive(CEngineerArchive(a, ARCHIVE_DESIGN), d.structure.m_cPrototype, nullptr, &d.structure), 0);
    EXPECT_EQ(unit->m_cSubUnits, subUnits);
    // A second drawing with the same key, or a PDF archive: 1, only the list grows.
    CDrawingWindow* copy = d.Drawing("A", {"X"});
    EXPECT_EQ(d.Add(copy), 1);
    EXPECT_EQ(unit->AddArchive(CEngineerArchive(d.docs.back().get(), ARCHIVE_PDF), d.structure.m_cPrototype, nullptr,
                               &d.structure),
              1);
    EXPECT_EQ(unit->m_cArchives.size(), 3u);
    EXPECT_EQ(unit->m_cSubUnits, subUnits);
    EXPECT_EQ(unit->GetDesignArchive(), a);
    EXPECT_EQ(d.Shape(), "A(B C)");

    // Memory running out while a new sub-unit is made: -1 and the last error code 3.
    CDrawingWindow* e = d.Drawing("E", {"F", "G"});
    CSharedGlobals::SetLastErrorCode(0);
    g_failNothrowAfter = 1; // the unit of E is made, its first row's unit is not
    EXPECT_EQ(d.Add(e), -1);
    g_failNothrowAfter = -1;
    EXPECT_EQ(CSharedGlobals::GetLastErrorCode(), ERRCODE_OUT_OF_MEMORY);
}

TEST(ProductStructure, RowsOfOneKeyShareOneUnit)
{
    Drawings d;
    EXPECT_EQ(d.Add(d.Drawing("ASM", {"A", "B", "A"})), 2);
    const CProductUnit* assembly = d.structure.FindProductUnit("ASM", 0);
    ASSERT_EQ(assembly->m_cSubUnits.size(), 3u);
    EXPECT_EQ(assembly->m_cSubUnits[0], assembly->m_cSubUnits[2]);
    EXPECT_NE(assembly->m_cSubUnits[0], assembly->m_cSubUnits[1]);
    EXPECT_EQ(assembly->m_cSubUnits[1]->m_strDeclare, "Row B");
    EXPECT_EQ(d.UnitKeys(), QStringList({"ASM", "A", "B"}));
    // Each listing gets its own node.
    EXPECT_EQ(d.Shape(), "ASM(A B A)");
    EXPECT_EQ(assembly->Include(assembly->m_cSubUnits[1]), 1);
    EXPECT_EQ(assembly->m_cSubUnits[1]->Include(assembly), 0);
}

TEST(ProductStructure, RowKeysKeepTheBlankOfAnEmptyKeyValue)
{
    Drawings d;
    // A prototype of three key fields: GB, nothing and 93 give "GB  93".
    CTablePrototype prototype;
    for (const char* field : {"Std", "Mid", "Num"})
        prototype.push_back(CDrawingInfoField(field, "", platform::VT_BSTR, FIELD_KEY));
    d.structure.m_cPrototype = prototype;
    CDrawingWindow* window = d.Drawing("ASM");
    auto list = std::make_unique<CQuorelTable>();
    list->Name = "Parts";
    list->Add("Std", "GB");
    list->Add("Mid", "");
    list->Add("Num", "93");
    list->Add("Std", "");
    list->Add("Mid", "");
    list->Add("Num", "");
    list->Add("Std", "");
    list->Add("Mid", "");
    list->Add("Num", "");
    window->GetViewPort()->AddQuorelTable(std::move(list));
    window->SetKey("ASM");
    EXPECT_EQ(d.Add(window), 2);
    const CProductUnit* assembly = d.structure.FindProductUnit("ASM", 0);
    ASSERT_EQ(assembly->m_cSubUnits.size(), 3u);
    EXPECT_EQ(assembly->m_cSubUnits[0]->m_strKey, "GB  93");
    // Rows without key each make a unit of their own.
    EXPECT_EQ(assembly->m_cSubUnits[1]->m_strKey, "");
    EXPECT_NE(assembly->m_cSubUnits[1], assembly->m_cSubUnits[2]);
}

TEST(ProductStructure, AssemblyFirstThenItsParts)
{
    Drawings d;
    EXPECT_EQ(d.Add(d.Drawing("A", {"B", "Q"})), 2);
    EXPECT_EQ(d.Shape(), "A(B Q)");
    CProductStructureNode* qBefore = d.structure.FindNode(nullptr, "Q", 0, 1);
    EXPECT_EQ(d.Add(d.Drawing("Q")), 2);
    EXPECT_EQ(d.Shape(), "A(B Q)");
    EXPECT_NE(d.structure.FindNode(nullptr, "Q", 0, 1), qBefore); // rebuilt in place
    EXPECT_EQ(d.Add(d.Drawing("B", {"S"})), 2);
    EXPECT_EQ(d.Shape(), "A(B(S) Q)");
    EXPECT_EQ(d.UnitKeys(), QStringList({"A", "B", "Q", "S"}));
}

TEST(ProductStructure, PartFirstThenItsAssembly)
{
    Drawings d;
    EXPECT_EQ(d.Add(d.Drawing("Q")), 2);
    EXPECT_EQ(d.Shape(), "Q");
    const CInfoHandle oldTop = d.structure.m_cRootNode.m_pFirstChild->RetHandle();
    EXPECT_EQ(d.Add(d.Drawing("A", {"B", "Q"})), 2);
    EXPECT_EQ(d.Shape(), "A(B Q)");
    EXPECT_EQ(d.project.FromHandle(oldTop), nullptr);
    EXPECT_EQ(d.UnitKeys(), QStringList({"Q", "A", "B"}));
}

TEST(ProductStructure, TwoAssembliesShareAPartInBothOrders)
{
    for (bool partFirst : {false, true}) {
        Drawings d;
        if (partFirst) {
            EXPECT_EQ(d.Add(d.Drawing("Q", {"R"})), 2);
        }
        EXPECT_EQ(d.Add(d.Drawing("A", {"Q"})), 2);
        EXPECT_EQ(d.Add(d.Drawing("D", {"Q", "E"})), 2);
        if (!partFirst) {
            EXPECT_EQ(d.Shape(), "A(Q) D(Q E)");
            EXPECT_EQ(d.Add(d.Drawing("Q", {"R"})), 2);
        }
        EXPECT_EQ(d.Shape(), "A(Q(R)) D(Q(R) E)") << partFirst;
        const CProductUnit* q = d.structure.FindProductUnit("Q", 0);
        int units = 0;
        for (const auto& unit : d.structure.m_cUnits)
            units += unit.get() == q;
        EXPECT_EQ(units, 1);
        // Rebuilding Q again replaces both of its subtrees.
        EXPECT_EQ(d.structure.UpdateStructureTree(nullptr, const_cast<CProductUnit*>(q), &d.project), 2);
        EXPECT_EQ(d.Shape(), "A(Q(R)) D(Q(R) E)");
    }
}

TEST(ProductStructure, DrawingThatListsItselfIsRefused)
{
    Drawings d;
    EXPECT_EQ(d.Add(d.Drawing("A", {"B", "A"})), 2);
    const CProductUnit* a = d.structure.FindProductUnit("A", 0);
    ASSERT_EQ(a->m_cSubUnits.size(), 1u);
    EXPECT_EQ(a->m_cSubUnits[0]->m_strKey, "B");
    EXPECT_EQ(CountCode(d.Report(), WARNCODE_CYCLIC_STRUCTURE), 1);
    EXPECT_EQ(d.Shape(), "A(B)");

    // A longer cycle: B's drawing lists A, which lists B.
    EXPECT_EQ(d.Add(d.Drawing("B", {"A", "C"})), 2);
    const CProductUnit* b = d.structure.FindProductUnit("B", 0);
    ASSERT_EQ(b->m_cSubUnits.size(), 1u);
    EXPECT_EQ(b->m_cSubUnits[0]->m_strKey, "C");
    EXPECT_EQ(CountCode(d.Report(), WARNCODE_CYCLIC_STRUCTURE), 2);
    EXPECT_EQ(d.Shape(), "A(B(C))");
}

TEST(ProductStructure, EmptyKeysAndRepeatedWindowsAreReported)
{
    Drawings d;
    CDrawingWindow* first = d.Drawing("", {}, "first.dwg");
    CDrawingWindow* second = d.Drawing("", {}, "second.dwg");
    EXPECT_EQ(d.Add(first), 2);
    EXPECT_EQ(d.Add(second), 2);
    EXPECT_EQ(d.structure.m_cUnits.size(), 2u);
    EXPECT_EQ(CountCode(d.Report(), WARNCODE_EMPTY_KEY), 2);
    EXPECT_EQ(d.Report().recordUserMessage1(0), "first.dwg");
    EXPECT_EQ(d.Shape(), " ");

    CDrawingWindow* part = d.Drawing(" P ");
    EXPECT_EQ(d.Add(part), 2);
    EXPECT_EQ(d.Add(part), 0);
    const ReportRecord& repeated = d.Report().records().back();
    EXPECT_EQ(repeated.code, WARNCODE_DUPLICATE_ARCHIVE);
    EXPECT_EQ(repeated.userMessage1, "P");
    EXPECT_EQ(repeated.userMessage2, "ignored!");
    EXPECT_EQ(d.structure.AddArchive(CEngineerArchive(part, ARCHIVE_PDF), nullptr, &d.contex), 0);

    std::vector<CProductUnit*> holders;
    EXPECT_EQ(d.structure.FindProductUnit(CEngineerArchive(part, ARCHIVE_DESIGN), holders), 1);
    EXPECT_EQ(holders.front()->m_strKey, " P ");
    EXPECT_EQ(d.structure.FindProductUnit("p", 0), nullptr);
    EXPECT_EQ(d.structure.FindProductUnit("p", 1), holders.front());
    EXPECT_EQ(d.structure.FindProductUnit("  P", 0), holders.front());
}

TEST(ProductStructure, ClearRemovesTheHandlesOfWhatItDeletes)
{
    Drawings d;
    d.Add(d.Drawing("A", {"B", "C"}));
    std::vector<CInfoHandle> handles;
    for (const auto& unit : d.structure.m_cUnits)
        handles.push_back(unit->RetHandle());
    for (CProductStructureNode* n = d.structure.m_cRootNode.m_pFirstChild; n; n = n->m_pFirstChild)
        handles.push_back(n->RetHandle());
    for (const CInfoHandle& h : handles)
        ASSERT_NE(d.project.FromHandle(h), nullptr);

    // Forgetting keeps the objects and their handles.
    std::vector<CProductUnit*> units;
    for (const auto& unit : d.structure.m_cUnits)
        units.push_back(unit.get());
    CProductStructureNode* top = d.structure.m_cRootNode.m_pFirstChild;
    d.structure.Clear(0, &d.project);
    EXPECT_TRUE(d.structure.m_cUnits.empty());
    EXPECT_EQ(d.structure.m_cRootNode.m_pFirstChild, nullptr);
    for (const CInfoHandle& h : handles)
        EXPECT_NE(d.project.FromHandle(h), nullptr);
    // Put them back and clear for good.
    for (CProductUnit* unit : units)
        d.structure.m_cUnits.emplace_back(unit);
    d.structure.m_cRootNode.m_pFirstChild = top;
    d.structure.Clear(1, &d.project);
    for (const CInfoHandle& h : handles)
        EXPECT_EQ(d.project.FromHandle(h), nullptr);
    EXPECT_EQ(d.project.FromHandle(d.structure.RetHandle()), &d.structure);
}

TEST(ProductStructure, NodeLinkingOperations)
{
    LinkingStructure s;
    auto make = [&](const QString& key) { return s.CreateStructureTree(key, nullptr); };
    CProductStructureNode* x = make("X");
    CProductStructureNode* y = make("Y");
    s.AddTail(x, nullptr);
    s.AddTail(y, &s.m_cRootNode);
    s.InsertBefore(make("N1"), &s.m_cRootNode, nullptr);
    EXPECT_EQ(Drawings::Shape(s.m_cRootNode.m_pFirstChild), "X Y N1");
    s.InsertBefore(make("N2"), &s.m_cRootNode, x);
    EXPECT_EQ(Drawings::Shape(s.m_cRootNode.m_pFirstChild), "N2 X Y N1");
    s.AddHead(make("N3"), &s.m_cRootNode);
    s.AddNode(make("N4"), &s.m_cRootNode, x);
    s.AddNode(make("N5"), &s.m_cRootNode, y->m_pFirstChild);
    EXPECT_EQ(Drawings::Shape(s.m_cRootNode.m_pFirstChild), "N3 N2 X N4 Y N1 N5");
    for (CProductStructureNode* n = s.m_cRootNode.m_pFirstChild; n; n = n->m_pNextCousin) {
        EXPECT_EQ(n->m_pParent, &s.m_cRootNode);
        if (n->m_pNextCousin) {
            EXPECT_EQ(n->m_pNextCousin->m_pPrevCousin, n);
        }
    }
    EXPECT_EQ(s.m_cRootNode.m_pFirstChild->m_pPrevCousin, nullptr);

    // Free on a middle child links its neighbours, on the first makes the second first.
    x->Free(nullptr);
    EXPECT_EQ(Drawings::Shape(s.m_cRootNode.m_pFirstChild), "N3 N2 N4 Y N1 N5");
    s.m_cRootNode.m_pFirstChild->Free(nullptr);
    EXPECT_EQ(Drawings::Shape(s.m_cRootNode.m_pFirstChild), "N2 N4 Y N1 N5");
    EXPECT_EQ(s.m_cRootNode.m_pFirstChild->m_pPrevCousin, nullptr);
    s.RemoveNode(y, 0);
    EXPECT_EQ(y->m_pParent, nullptr);
    EXPECT_EQ(Drawings::Shape(s.m_cRootNode.m_pFirstChild), "N2 N4 N1 N5");
    s.AddTail(y, nullptr);
    s.RemoveNode(y, 1);
    EXPECT_EQ(Drawings::Shape(s.m_cRootNode.m_pFirstChild), "N2 N4 N1 N5");
}

TEST(ProductStructure, FindNodeTrimsAndLooksDeepOnlyWhenAsked)
{
    Drawings d;
    d.Add(d.Drawing("A", {"B"}));
    EXPECT_EQ(d.structure.FindNode(nullptr, "   ", 0, 1), nullptr);
    EXPECT_NE(d.structure.FindNode(nullptr, "  A ", 0, 0), nullptr);
    EXPECT_EQ(d.structure.FindNode(nullptr, "B", 0, 0), nullptr);
    CProductStructureNode* b = d.structure.FindNode(nullptr, "B", 0, 1);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->m_pParent, d.structure.m_cRootNode.m_pFirstChild);
    EXPECT_EQ(d.structure.FindNode(nullptr, "b", 1, 1), b);
    EXPECT_EQ(d.structure.m_cRootNode.FindNode(b->m_pUnit, 1), b);
    EXPECT_EQ(d.structure.m_cRootNode.FindNode(b->m_pUnit, 0), nullptr);
    EXPECT_EQ(d.structure.m_cRootNode.m_pFirstChild->IsAssembly(), 1);
    EXPECT_EQ(b->IsAssembly(), 0);
}

namespace {

// Writes the structure and reads it into a fresh project that holds the same drawings.
struct ReadBack {
    explicit ReadBack(Drawings& d)
    {
        pugi::xml_document xml;
        pugi::xml_node element = xml.append_child("Structure");
        EXPECT_EQ(d.structure.SaveToXML(xml, element, 0), 1);
        text = platform::xml::SaveToBytes(xml);
        EXPECT_TRUE(platform::xml::LoadString(parsed, text));
        contex.SetProject(&d.project);
        contex.SetReport(std::make_unique<CReport>());
        // The drawings stay registered; the old structure's units and nodes leave the table.
        d.structure.Clear(1, &d.project);
    }
    int Read(CProductStructure& into) { return into.LoadFromXML(parsed.child("Structure"), &contex, nullptr); }

    QByteArray text;
    pugi::xml_document parsed;
    CDelvanContex contex;
};

} // namespace

TEST(ProductStructure, XmlRoundTripKeepsUnitsOrderShapeAndHandles)
{
    Drawings d;
    d.structure.m_strName = "Gearbox";
    d.Add(d.Drawing("A", {"B", "Q", "B"}));
    d.Add(d.Drawing("D", {"Q"}));
    d.Add(d.Drawing("Q", {"R"}));
    d.Add(d.Drawing("", {}, "nokey.dwg"));
    d.structure.FindProductUnit("Q", 0)->m_cArchives.emplace_back(d.docs.front().get(), ARCHIVE_PDF);
    const QString shape = d.Shape();
    const QStringList keys = d.UnitKeys();
    std::vector<CInfoHandle> unitHandles;
    for (const auto& unit : d.structure.m_cUnits)
        unitHandles.push_back(unit->RetHandle());
    std::vector<std::pair<CInfoHandle, CInfoHandle>> nodeHandles; // node, unit
    std::vector<int> assemblies;
    std::function<void(const CProductStructureNode*)> collect = [&](const CProductStructureNode* n) {
        for (; n; n = n->m_pNextCousin) {
            nodeHandles.emplace_back(n->RetHandle(), n->m_pUnit->RetHandle());
            assemblies.push_back(n->IsAssembly());
            collect(n->m_pFirstChild);
        }
    };
    collect(d.structure.m_cRootNode.m_pFirstChild);
    EXPECT_EQ(shape, "A(B Q(R) B) D(Q(R)) ");

    ReadBack back(d);
    EXPECT_TRUE(back.text.contains("<PrevCusinRef>"));
    EXPECT_TRUE(back.text.contains("<ParentRef>0</ParentRef>"));
    CProductStructure read;
    ASSERT_EQ(back.Read(read), 1);
    EXPECT_EQ(read.m_strName, "Gearbox");
    EXPECT_EQ(read.m_cPrototype.GetSize(), 2);
    EXPECT_EQ(Drawings::Shape(read.m_cRootNode.m_pFirstChild), shape);
    QStringList readKeys;
    for (std::size_t i = 0; i < read.m_cUnits.size(); ++i) {
        readKeys << read.m_cUnits[i]->m_strKey;
        EXPECT_EQ(read.m_cUnits[i]->RetHandle(), unitHandles[i]);
        EXPECT_EQ(d.project.FromHandle(unitHandles[i]), read.m_cUnits[i].get());
    }
    EXPECT_EQ(readKeys, keys);
    std::vector<std::pair<CInfoHandle, CInfoHandle>> readHandles;
    std::function<void(const CProductStructureNode*)> collectRead = [&](const CProductStructureNode* n) {
        for (; n; n = n->m_pNextCousin) {
            readHandles.emplace_back(n->RetHandle(), n->m_pUnit->RetHandle());
            // The assembly flag survives the file: it is derived again from the unit.
            EXPECT_EQ(n->IsAssembly(), assemblies.at(readHandles.size() - 1));
            collectRead(n->m_pFirstChild);
        }
    };
    collectRead(read.m_cRootNode.m_pFirstChild);
    EXPECT_EQ(readHandles, nodeHandles);

    CProductUnit* a = read.FindProductUnit("A", 0);
    ASSERT_EQ(a->m_cSubUnits.size(), 3u);
    EXPECT_EQ(a->m_cSubUnits[0], a->m_cSubUnits[2]);
    EXPECT_EQ(a->GetDesignArchive(), d.windows[0].get());
    EXPECT_EQ(a->m_cProperties.GetSize(), 2);
    CProductUnit* q = read.FindProductUnit("Q", 0);
    ASSERT_EQ(q->m_cArchives.size(), 2u);
    EXPECT_EQ(q->m_cArchives[1].m_pObject, d.docs.front().get());
    EXPECT_EQ(back.contex.GetReport()->nRecords(), 0u);

    // Nothing changes when the structure read is handed a drawing it has.
    EXPECT_EQ(read.AddArchive(CEngineerArchive(d.windows[0].get(), ARCHIVE_DESIGN), nullptr, &back.contex), 0);
    read.Clear(1, &d.project);
}

TEST(ProductStructure, EmptyStructureWritesNoUnitsOrNodes)
{
    Drawings d;
    ReadBack back(d);
    EXPECT_FALSE(back.text.contains("ProductUnits"));
    EXPECT_FALSE(back.text.contains("TreeNodes"));
    CProductStructure read;
    EXPECT_EQ(back.Read(read), 1);
    EXPECT_TRUE(read.m_cUnits.empty());
    EXPECT_EQ(read.m_cRootNode.m_pFirstChild, nullptr);
}

TEST(ProductStructure, DamagedReferencesAreDroppedNotCast)
{
    Drawings d;
    d.Add(d.Drawing("A", {"B"}));
    d.Add(d.Drawing("C"));
    ReadBack back(d);
    const QString units = QString::fromUtf8(back.text);
    CProductStructure first;
    ASSERT_EQ(back.Read(first), 1);
    CProductUnit* a = first.FindProductUnit("A", 0);
    CProductUnit* b = first.FindProductUnit("B", 0);
    const QString ha = a->RetHandle().ToAscii(), hb = b->RetHandle().ToAscii();
    const QString window = d.windows[0]->RetHandle().ToAscii();
    CProductStructureNode* nodeA = first.m_cRootNode.m_pFirstChild;
    CProductStructureNode* nodeB = nodeA->m_pFirstChild;
    CProductStructureNode* nodeC = nodeA->m_pNextCousin;
    const QString hnA = nodeA->RetHandle().ToAscii(), hnB = nodeB->RetHandle().ToAscii();
    const QString hnC = nodeC->RetHandle().ToAscii();
    first.Clear(1, &d.project);

    // B lists A (a cycle of sub-units); C's design archive names a unit; node C's parent is node
    // B and node A's parent is node C (a cycle of parents); node B's unit is a window.
    QString damaged = units;
    const QString emptySubUnits = "<SubUnits>\n\t\t\t\t</SubUnits>";
    const qsizetype atB = damaged.indexOf(emptySubUnits); // B's, the first unit without sub-units
    ASSERT_GE(atB, 0);
    damaged.replace(atB, emptySubUnits.size(), "<SubUnits><SubUnitRef>" + ha + "</SubUnitRef></SubUnits>");
    damaged.replace("<ArchiveRef>" + d.windows[1]->RetHandle().ToAscii() + "</ArchiveRef>", "<ArchiveRef>" + hb + "</ArchiveRef>");
    damaged.replace("<ParentRef>0</ParentRef>\n\t\t\t\t<PrevCusinRef>" + hnA,
                    "<ParentRef>" + hnB + "</ParentRef>\n\t\t\t\t<PrevCusinRef>" + hnA);
    damaged.replace("<ProductUnitRef>" + ha + "</ProductUnitRef>\n\t\t\t\t<ParentRef>0</ParentRef>",
                    "<ProductUnitRef>" + ha + "</ProductUnitRef>\n\t\t\t\t<ParentRef>" + hnC + "</ParentRef>");
    damaged.replace("<ProductUnitRef>" + hb + "</ProductUnitRef>", "<ProductUnitRef>" + window + "</ProductUnitRef>");
    ASSERT_NE(damaged, units);
    pugi::xml_document xml;
    ASSERT_TRUE(platform::xml::LoadString(xml, damaged.toUtf8()));
    CProductStructure read;
    ASSERT_EQ(read.LoadFromXML(xml.child("Structure"), &back.contex, nullptr), 1);

    // Every cycle is broken and every object keeps its class.
    const CProductUnit* readB = read.FindProductUnit("B", 0);
    const CProductUnit* readA = read.FindProductUnit("A", 0);
    EXPECT_EQ(readA->m_cSubUnits.size(), 1u);
    EXPECT_TRUE(readB->m_cSubUnits.empty());
    EXPECT_EQ(read.FindProductUnit("C", 0)->GetDesignArchive(), nullptr);
    std::function<int(const CProductStructureNode*, int)> count = [&](const CProductStructureNode* n, int depth) {
        int total = 0;
        for (; n; n = n->m_pNextCousin) {
            EXPECT_LT(depth, 10);
            EXPECT_TRUE(!n->m_pUnit || platform::RuntimeCast<CProductUnit>(n->m_pUnit));
            total += 1 + count(n->m_pFirstChild, depth + 1);
        }
        return total;
    };
    EXPECT_EQ(count(read.m_cRootNode.m_pFirstChild, 0), 3);
    EXPECT_GE(CountCode(*back.contex.GetReport(), WARNCODE_BAD_STRUCTURE_REFERENCE), 3);
    read.Clear(1, &d.project);
}

TEST(ProductStructure, NodesAreWrittenAfterTheirDescendants)
{
    Drawings d;
    d.Add(d.Drawing("X", {"X1", "X2"}));
    d.Add(d.Drawing("Y"));
    pugi::xml_document xml;
    pugi::xml_node element = xml.append_child("Structure");
    ASSERT_EQ(d.structure.SaveToXML(xml, element, 0), 1);
    QStringList order;
    for (pugi::xml_node node : element.child("TreeNodes").children("TreeNode")) {
        const CInfoHandle unit(platform::xml::ElementText(node.child("ProductUnitRef")));
        order << static_cast<CProductUnit*>(d.project.FromHandle(unit))->m_strKey;
        const bool leaf = order.back() != "X";
        EXPECT_EQ(bool(node.child("ChildRef")), !leaf);
    }
    EXPECT_EQ(order, QStringList({"X1", "X2", "X", "Y"}));
    const pugi::xml_node x = element.child("TreeNodes").find_child([](pugi::xml_node n) {
        return bool(n.child("ChildRef"));
    });
    EXPECT_STREQ(x.child("ParentRef").text().get(), "0");
    EXPECT_TRUE(x.child("NextCusinRef"));
    EXPECT_FALSE(x.child("PrevCusinRef"));

    // A unit without archives or sub-units still writes both lists, each holding its closing
    // indentation only.
    const pugi::xml_node x1 = element.child("ProductUnits").find_child([](pugi::xml_node n) {
        return std::string(n.child("Key").text().get()) == "X1";
    });
    for (const char* list : {"ArchiveList", "SubUnits"}) {
        const pugi::xml_node l = x1.child(list);
        ASSERT_TRUE(l) << list;
        ASSERT_EQ(l.first_child(), l.last_child()) << list;
        EXPECT_EQ(l.first_child().type(), pugi::node_pcdata) << list;
    }
}

TEST(ProductStructure, ArchivesThatDoNotResolveHaveNoObject)
{
    Drawings d;
    CDrawingWindow* window = d.Drawing("A");
    const char* text = "<Archive><Type>1</Type><ArchiveRef>FFFF</ArchiveRef></Archive>";
    pugi::xml_document xml;
    ASSERT_TRUE(platform::xml::LoadString(xml, QByteArray(text)));
    CEngineerArchive missing;
    EXPECT_EQ(missing.LoadFromXML(xml.child("Archive"), &d.contex), 1);
    EXPECT_EQ(missing.GetType(), 1);
    EXPECT_EQ(missing.m_pObject, nullptr);
    CEngineerArchive withoutContext(window, 4);
    EXPECT_EQ(withoutContext.LoadFromXML(xml.child("Archive"), nullptr), 1);
    EXPECT_EQ(withoutContext.GetType(), 1);
    EXPECT_EQ(withoutContext.m_pObject, window); // left as it was
    EXPECT_EQ(d.Report().nRecords(), 0u);
}

TEST(ProductStructure, UnitMadeFromAKeyFillsOnlyItsKeyFields)
{
    Drawings d;
    d.structure.m_cPrototype.clear();
    for (int flag : {0, int(FIELD_KEY), int(FIELD_DECLARE)})
        d.structure.m_cPrototype.push_back(CDrawingInfoField("F" + QString::number(flag), "", platform::VT_BSTR, flag));
    CProductStructureNode* node = d.structure.CreateStructureTree(" K ", &d.project);
    ASSERT_TRUE(node);
    ASSERT_TRUE(node->m_pUnit);
    EXPECT_EQ(node->m_pUnit->m_strKey, " K ");
    ASSERT_EQ(node->m_pUnit->m_cProperties.GetSize(), 3);
    EXPECT_EQ(node->m_pUnit->m_cProperties.GetAt(0).ToString(), "");
    EXPECT_EQ(node->m_pUnit->m_cProperties.GetAt(1).ToString(), " K ");
    EXPECT_EQ(node->m_pUnit->m_cProperties.GetAt(2).ToString(), "");
    EXPECT_EQ(d.structure.CreateStructureTree("  ", &d.project), nullptr);
    // The second tree of the key is made on the same unit.
    CProductStructureNode* again = d.structure.CreateStructureTree("K", &d.project);
    EXPECT_EQ(again->m_pUnit, node->m_pUnit);
    EXPECT_EQ(node->UpdateNodeProperties(d.structure.m_cPrototype, nullptr), -1);
    node->Free(&d.project);
    again->Free(&d.project);
}

namespace {

// Opens the node's constructors to the test.
class OpenNode : public CProductStructureNode {
public:
    explicit OpenNode(CProductUnit* unit) : CProductStructureNode(unit) {}
    OpenNode(const OpenNode& other) : CProductStructureNode(other) {}
    OpenNode& operator=(const OpenNode&) = delete;
    void Assign(const CProductStructureNode& other) { CProductStructureNode::operator=(other); }
    ~OpenNode() override
    {
        // The subtree is the test's to delete: free the children, the node itself is on the stack.
        while (m_pFirstChild)
            m_pFirstChild->Free(nullptr);
    }
};

} // namespace

TEST(ProductStructure, NodeCopiesAreDeepOnTheSameUnits)
{
    Drawings d;
    d.Add(d.Drawing("A", {"B", "C", "B"}));
    d.Add(d.Drawing("B", {"X"}));
    CProductUnit* a = d.structure.FindProductUnit("A", 0);
    OpenNode built(a);
    EXPECT_EQ(built.IsAssembly(), 1);
    EXPECT_EQ(Drawings::Shape(&built), "A(B(X) C B(X))");
    OpenNode copy(built);
    EXPECT_EQ(Drawings::Shape(&copy), "A(B(X) C B(X))");
    EXPECT_TRUE(copy.RetHandle().IsNull());
    EXPECT_NE(copy.m_pFirstChild, built.m_pFirstChild);
    EXPECT_EQ(copy.m_pFirstChild->m_pUnit, built.m_pFirstChild->m_pUnit);
    EXPECT_EQ(copy.m_pFirstChild->m_pParent, &copy);

    OpenNode other(d.structure.FindProductUnit("C", 0));
    other.Assign(built);
    EXPECT_EQ(Drawings::Shape(&other), "A(B(X) C B(X))");
    // Assigning a node its own child keeps the copy intact.
    other.Assign(*other.m_pFirstChild);
    EXPECT_EQ(Drawings::Shape(&other), "B(X)");
    EXPECT_EQ(other.FindNode("X", 0, 1)->m_pParent, other.m_pFirstChild->m_pParent);
}
