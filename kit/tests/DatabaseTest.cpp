#include "kit/db/Database.h"
#include "kit/db/Entities.h"
#include "kit/db/EntityIterator.h"

#include <gtest/gtest.h>

namespace {

TEST(Database, DefaultDrawingHasLayoutsBlocksAndTables)
{
    const auto db = kit::Database::createDefault();
    ASSERT_NE(db->modelSpace(), nullptr);
    ASSERT_NE(db->paperSpace(), nullptr);
    ASSERT_NE(db->layer("0"), nullptr);
    EXPECT_NE(db->linetype("continuous"), nullptr); // names ignore case
    EXPECT_EQ(db->linetype("Continuous")->numDashes(), 0);

    const std::vector<kit::Layout*> layouts = db->layouts();
    ASSERT_EQ(layouts.size(), 2u);
    EXPECT_EQ(layouts[0]->layoutName, "Layout1"); // dictionary order: by name
    EXPECT_EQ(layouts[1]->layoutName, "Model");
    EXPECT_TRUE(layouts[1]->isModelLayout());
    EXPECT_TRUE(layouts[1]->isModelType());
    EXPECT_EQ(db->blockOfLayout(*layouts[1]), db->modelSpace());
    EXPECT_EQ(db->layoutOfBlock(*db->paperSpace()), layouts[0]);
}

TEST(Database, LayoutEntriesThatNameNoLayoutAreTakenOut)
{
    // An entry without a name or an object is taken out silently: nothing is lost. Any other
    // entry that names no layout is damage, and is reported.
    const struct {
        const char* what;
        const char* name;
        bool namesTheDictionary;   // the entry names an object that is no layout
        bool warns;
    } cases[] = {
        {"no name, no object", "", false, false},
        {"a name, no object", "Sheet", false, true},
        {"no name, another object", "", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto db = kit::Database::createDefault();
        kit::Dictionary* layouts = db->layoutDictionary();
        ASSERT_TRUE(layouts);
        layouts->set(QString::fromLatin1(c.name), c.namesTheDictionary ? layouts->handle : kit::Handle());
        const std::vector<kit::ReadWarning> warnings = db->removeLayoutEntriesWithoutLayout();
        EXPECT_EQ(c.warns ? 1u : 0u, warnings.size());
        EXPECT_EQ(2u, layouts->size());
        EXPECT_EQ(2u, db->layouts().size());
    }
}

TEST(Database, AppendedObjectsGetUniqueHandlesAndAreFound)
{
    auto db = kit::Database::createDefault();
    auto line = std::make_unique<kit::Line>();
    line->handle = db->layer("0")->handle; // taken: gets a fresh one
    kit::Entity* added = db->appendEntity(*db->modelSpace(), std::move(line));
    EXPECT_NE(added->handle, db->layer("0")->handle);
    EXPECT_EQ(db->objectByHandle(added->handle), added);
    EXPECT_EQ(added->ownerHandle, db->modelSpace()->handle);

    auto reference = std::make_unique<kit::BlockReference>();
    reference->attributes.push_back(std::make_unique<kit::Attribute>());
    kit::Entity* insert = db->appendEntity(*db->modelSpace(), std::move(reference));
    kit::Attribute* attribute = static_cast<kit::BlockReference*>(insert)->attributes[0].get();
    EXPECT_EQ(db->objectByHandle(attribute->handle), attribute);
    EXPECT_EQ(attribute->ownerHandle, insert->handle);
    EXPECT_EQ(db->objectByHandle(kit::Handle(0xFFFFFF)), nullptr);
}

TEST(Database, IteratorSkipsErasedAndMeetsAppendedEntities)
{
    auto db = kit::Database::createDefault();
    kit::BlockRecord& model = *db->modelSpace();
    for (int i = 0; i < 3; ++i)
        db->appendEntity(model, std::make_unique<kit::Line>());
    model.entityAt(1)->erased = true;

    int visited = 0;
    int appended = 0;
    for (kit::EntityIterator it(model); !it.done(); it.step()) {
        ++visited;
        // Appending while walking (an exploded entity's parts) must not disturb the walk.
        if (appended < 2) {
            for (int i = 0; i < 50; ++i)
                db->appendEntity(model, std::make_unique<kit::Circle>());
            ++appended;
        }
        ASSERT_FALSE(it.entity()->erased);
    }
    EXPECT_EQ(visited, 2 + 100);
}

TEST(Database, OverallViewportIsTheFirstViewportOfTheSheet)
{
    auto db = kit::Database::createDefault();
    kit::BlockRecord& paper = *db->paperSpace();
    db->appendEntity(paper, std::make_unique<kit::Line>());
    auto first = std::make_unique<kit::Viewport>();
    first->id = 1;
    kit::Entity* sheet = db->appendEntity(paper, std::move(first));
    db->appendEntity(paper, std::make_unique<kit::Viewport>());
    EXPECT_EQ(db->overallViewport(*db->layoutOfBlock(paper)), sheet);
    EXPECT_EQ(db->overallViewport(*db->layoutOfBlock(*db->modelSpace())), nullptr);
}

TEST(Database, PlotPlotStylesFlagIsSetAndCleared)
{
    kit::PlotSettings settings;
    settings.plotFlags = kit::PlotSettings::kModelType;
    settings.setPlotPlotStyles(true);
    EXPECT_EQ(settings.plotFlags, kit::PlotSettings::kModelType | 32);
    settings.setPlotPlotStyles(false);
    EXPECT_EQ(settings.plotFlags, kit::PlotSettings::kModelType);
}

} // namespace
