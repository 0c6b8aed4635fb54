// Proxy entities are drawn with their graphics, each part in its own traits.
#include "kit/db/Database.h"
#include "kit/db/Entities.h"
#include "kit/render/DrawingContext.h"
#include "kit/testing/ProxyGraphicsTestWriter.h"

#include <gtest/gtest.h>

namespace {

TEST(ProxyDisplayTest, AProxyIsDrawnWithItsGraphics)
{
    std::shared_ptr<kit::Database> db(kit::Database::createDefault());
    auto proxy = std::make_unique<kit::ProxyEntity>();
    proxy->graphicsData = kittest::ProxyGraphicsWriter()
                              .color(1)
                              .polyline({{0, 0, 0}, {10, 0, 0}, {10, 5, 0}})
                              .text({1, 1, 0}, 2, "A")
                              .bytes();
    kit::Entity* added = db->appendEntity(*db->modelSpace(), std::move(proxy));
    {
        kit::DrawingContext context(db);
        const auto list = context.displayList(*db->modelSpace());
        ASSERT_EQ(list->items.size(), 2u);
        EXPECT_EQ(list->items[0].kind, kit::DisplayItem::kPolyline);
        EXPECT_EQ(list->items[0].color, kit::DisplayColor::index(1));
        EXPECT_EQ(list->items[0].count, 3u);
        EXPECT_TRUE(list->items[1].flags & kit::DisplayItem::kText);
    }
    // Hidden, as it is once its parts have become entities of the drawing, it draws nothing.
    added->setVisibility(false);
    kit::DrawingContext context(db);
    EXPECT_TRUE(context.displayList(*db->modelSpace())->items.empty());
}

} // namespace
