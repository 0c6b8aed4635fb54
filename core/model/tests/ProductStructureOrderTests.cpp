// The product structure does not depend on the order in which drawings arrive: assemblies first,
// parts first (as the extraction pool finishes them) or any other order gives every assembly its
// whole tree, siblings in detail-list order, and a top level of the units that no added drawing
// lists, in the order in which their drawings came. A tree edited by hand, as the structure view
// deletes a node, goes on growing as a walk of its top level would make it.
#include "ProductTestDrawings.h"

#include <gtest/gtest.h>

#include <QHash>
#include <algorithm>
#include <numeric>
#include <random>
#include <set>
#include <string>

using producttest::Drawings;

namespace {

// A project of drawings whose detail lists name later drawings (assemblies of assemblies, a few
// listed by more than one assembly or twice by one), parts that have no drawing and standard
// parts that many assemblies share.
struct Project {
    QStringList keys;
    QHash<QString, QStringList> rows;   // key -> detail-list rows
};

Project RandomProject(unsigned seed, int drawings)
{
    std::mt19937 random(seed);
    auto below = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    Project project;
    for (int i = 0; i < drawings; ++i)
        project.keys << QStringLiteral("D%1").arg(i);
    for (int i = 0; i < drawings; ++i) {
        QStringList& list = project.rows[project.keys[i]];
        const int later = drawings - i - 1;
        for (int n = below(5); n > 0 && later > 0; --n)
            list << project.keys[i + 1 + below(std::min(later, 12))];
        for (int n = below(3); n > 0; --n)
            list << QStringLiteral("GB-%1").arg(below(4));
        if (below(3) == 0)
            list << QStringLiteral("P-%1").arg(i);
        std::shuffle(list.begin(), list.end(), random);
        if (!list.isEmpty() && below(4) == 0)
            list << list.front();
    }
    return project;
}

// Each node's key with "*" when it is flagged as an assembly, its children in brackets.
QString Tree(const CProductStructureNode* first)
{
    QStringList parts;
    for (const CProductStructureNode* node = first; node; node = node->m_pNextCousin) {
        QString text = node->m_pUnit ? node->m_pUnit->m_strKey : QStringLiteral("?");
        if (node->IsAssembly())
            text += QLatin1Char('*');
        if (node->m_pFirstChild)
            text += QLatin1Char('(') + Tree(node->m_pFirstChild) + QLatin1Char(')');
        parts << text;
    }
    return parts.join(QLatin1Char(' '));
}

std::string TopLevel(const Drawings& d)
{
    return Tree(d.structure.m_cRootNode.m_pFirstChild).toStdString();
}

// What the tree of a unit must be: its detail list expanded all the way down.
QString Expanded(const Project& project, const QString& key)
{
    const QStringList list = project.rows.value(key);
    QString text = key;
    if (list.isEmpty())
        return text;
    QStringList children;
    for (const QString& row : list)
        children << Expanded(project, row);
    return text + QStringLiteral("*(") + children.join(QLatin1Char(' ')) + QLatin1Char(')');
}

// The top level: the drawings that no drawing lists, in the order of their arrival.
std::string ExpectedTree(const Project& project, const std::vector<int>& order)
{
    std::set<QString> listed;
    for (const QStringList& list : project.rows)
        listed.insert(list.begin(), list.end());
    QStringList tops;
    for (int i : order)
        if (!listed.count(project.keys[i]))
            tops << Expanded(project, project.keys[i]);
    return tops.join(QLatin1Char(' ')).toStdString();
}

// Every link agrees with its counterpart and every node holds its handle in the project.
void CheckLinks(const CProductStructureNode& parent, CQuorelProject& project)
{
    const CProductStructureNode* previous = nullptr;
    for (const CProductStructureNode* node = parent.m_pFirstChild; node; node = node->m_pNextCousin) {
        EXPECT_EQ(node->m_pParent, &parent);
        EXPECT_EQ(node->m_pPrevCousin, previous);
        EXPECT_EQ(project.FromHandle(node->RetHandle()), node);
        CheckLinks(*node, project);
        previous = node;
    }
}

std::vector<int> Order(int drawings, const char* kind, unsigned seed)
{
    std::vector<int> order(static_cast<std::size_t>(drawings));
    std::iota(order.begin(), order.end(), 0);
    if (std::string(kind) == "parts first")
        std::reverse(order.begin(), order.end());
    else if (std::string(kind) == "random")
        std::shuffle(order.begin(), order.end(), std::mt19937(seed));
    return order;
}

TEST(ProductStructureOrder, EveryArrivalOrderGivesTheSameAssemblies)
{
    for (const unsigned seed : {1u, 7u, 2024u}) {
        const Project project = RandomProject(seed, 40);
        unsigned shuffles = 0;
        for (const char* kind : {"assemblies first", "parts first", "random", "random"}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << kind);
            const std::vector<int> order = Order(40, kind, seed * 31 + ++shuffles);
            Drawings d;
            std::vector<CDrawingWindow*> windows;
            for (const QString& key : project.keys)
                windows.push_back(d.Drawing(key, project.rows.value(key)));
            for (int i : order)
                ASSERT_EQ(d.Add(windows[static_cast<std::size_t>(i)]), 2) << project.keys[i].toStdString();
            EXPECT_EQ(TopLevel(d), ExpectedTree(project, order));
            CheckLinks(d.structure.m_cRootNode, d.project);
        }
    }
}

// Deletes a node as the structure view does: its children take its place among its siblings.
void DeleteByHand(CProductStructureNode* node, CQuorelProject& project)
{
    CProductStructureNode* parent = node->m_pParent;
    CProductStructureNode* previous = node->m_pPrevCousin;
    CProductStructureNode* next = node->m_pNextCousin;
    CProductStructureNode* first = node->m_pFirstChild;
    CProductStructureNode* last = first;
    for (CProductStructureNode* child = first; child; child = child->m_pNextCousin) {
        child->m_pParent = parent;
        last = child;
    }
    CProductStructureNode* head = first ? first : next;
    if (previous)
        previous->m_pNextCousin = head;
    else
        parent->m_pFirstChild = head;
    if (first) {
        first->m_pPrevCousin = previous;
        last->m_pNextCousin = next;
        if (next)
            next->m_pPrevCousin = last;
    } else if (next) {
        next->m_pPrevCousin = previous;
    }
    node->m_pParent = node->m_pPrevCousin = node->m_pNextCousin = node->m_pFirstChild = nullptr;
    node->Free(&project);
}

TEST(ProductStructureOrder, NodesDeletedByHandLeaveATreeThatGrowsAsBefore)
{
    Drawings d;
    d.Add(d.Drawing("X"));
    d.Add(d.Drawing("A", {"B", "C"}));
    d.Add(d.Drawing("Y"));
    // The last top-level node goes, then the assembly in the middle: its parts move up.
    DeleteByHand(d.structure.FindNode(nullptr, "Y", 0, 0), d.project);
    DeleteByHand(d.structure.FindNode(nullptr, "A", 0, 0), d.project);
    EXPECT_EQ(TopLevel(d), "X B C");
    // New drawings go to the end; an assembly of parts that stand at the top takes them in.
    d.Add(d.Drawing("Z"));
    EXPECT_EQ(TopLevel(d), "X B C Z");
    d.Add(d.Drawing("E", {"C", "X"}));
    EXPECT_EQ(TopLevel(d), "B Z E*(C X)");
    d.Add(d.Drawing("C", {"Q"}));
    EXPECT_EQ(TopLevel(d), "B Z E*(C*(Q) X)");
    CheckLinks(d.structure.m_cRootNode, d.project);
}

TEST(ProductStructureOrder, ASubtreeEditedByHandIsBuiltWholeWhenItsAssemblyTakesItIn)
{
    Drawings d;
    d.Add(d.Drawing("Q", {"R", "S"}));
    d.Add(d.Drawing("P", {"T"}));
    DeleteByHand(d.structure.FindNode(nullptr, "R", 0, 1), d.project);
    EXPECT_EQ(TopLevel(d), "Q*(S) P*(T)");
    d.Add(d.Drawing("A", {"Q", "P", "Q"}));
    EXPECT_EQ(TopLevel(d), "A*(Q*(R S) P*(T) Q*(R S))");
    CheckLinks(d.structure.m_cRootNode, d.project);
}

} // namespace
