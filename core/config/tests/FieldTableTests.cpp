// The field tables every stored class of plain values is written, read and compared with: each
// kind of member keeps the form the files have always had, and lists of items keep their own
// rules for how the list element ends.
#include "core/config/ConfigValues.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <vector>

namespace {

struct Sample {
    int count = 0;
    std::uint16_t angle = 0;
    std::uint32_t flags = 0;
    double shortest = 0;
    double real = 0;
    QString name;
    QString separator;
    int pairA = 0;
    int pairB = 0;
};

const config::ConfigField<Sample> kSampleFields[] = {
    {"Count", &Sample::count},
    {"Angle", &Sample::angle},
    {"Flags", &Sample::flags},
    {"Shortest", &Sample::shortest},
    {"Real", config::RealMember<Sample>{&Sample::real}},
    {"Name", &Sample::name},
    {"Separator", config::PreservedText<Sample>{&Sample::separator}},
    {"Pair", config::FieldCodec<Sample>{
                 [](const Sample& s) { return QString::number(s.pairA) + u',' + QString::number(s.pairB); },
                 [](Sample& s, const QString& text) {
                     s.pairA = text.section(u',', 0, 0).toInt();
                     s.pairB = text.section(u',', 1, 1).toInt();
                 }}},
};

struct Item {
    QString label;
    double size = 0;
};

const config::ConfigField<Item> kItemFields[] = {{"Label", &Item::label}, {"Size", &Item::size}};

std::string Xml(const pugi::xml_node& node)
{
    std::ostringstream text;
    node.print(text, "", pugi::format_raw);
    return text.str();
}

Sample Filled()
{
    Sample s;
    s.count = -7;
    s.angle = 270;
    s.flags = 0xFFFFFFFFu;
    s.shortest = 0.1;
    s.real = 1.0 / 3;
    s.name = QStringLiteral("图框 A");
    s.separator = QStringLiteral(" ");
    s.pairA = 3;
    s.pairB = 4;
    return s;
}

} // namespace

TEST(FieldTable, EachKindIsWrittenInItsOwnFormAndReadsBackTheSame)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Sample");
    const Sample written = Filled();
    ASSERT_EQ(config::SaveFields<Sample>(written, kSampleFields, root, 0), 1);

    EXPECT_STREQ(root.child("Count").text().get(), "-7");
    EXPECT_STREQ(root.child("Angle").text().get(), "270");
    EXPECT_STREQ(root.child("Flags").text().get(), "4294967295");
    EXPECT_STREQ(root.child("Shortest").text().get(), "0.1");
    // Seventeen digits where fifteen would not read back the same.
    EXPECT_STREQ(root.child("Real").text().get(), "0.33333333333333331");
    EXPECT_STREQ(root.child("Pair").text().get(), "3,4");
    EXPECT_STREQ(root.child("Separator").attribute("xml:space").value(), "preserve");
    EXPECT_FALSE(root.child("Name").attribute("xml:space"));

    // Read from the text, as a file is: the blank separator survives the parse, every bit of the
    // unsigned flags comes back, and an element no field names is left alone.
    root.append_child("Unknown").text().set("9");
    pugi::xml_document parsed;
    ASSERT_TRUE(platform::xml::LoadString(parsed, QByteArray::fromStdString(Xml(doc))));
    Sample read;
    ASSERT_EQ(config::LoadFields<Sample>(read, kSampleFields, parsed.child("Sample")), 1);
    EXPECT_TRUE(config::FieldsEqual<Sample>(read, written, kSampleFields));
    EXPECT_EQ(read.separator, QStringLiteral(" "));
    EXPECT_EQ(read.flags, 0xFFFFFFFFu);
    EXPECT_EQ(read.real, 1.0 / 3);
    EXPECT_EQ(config::LoadFields<Sample>(read, kSampleFields, pugi::xml_node()), 0);
}

TEST(FieldTable, EqualityLooksAtEveryKind)
{
    const Sample base = Filled();
    const std::vector<void (*)(Sample&)> changes = {
        [](Sample& s) { s.count = 1; },        [](Sample& s) { s.angle = 1; },
        [](Sample& s) { s.flags = 1; },        [](Sample& s) { s.shortest = 0.2; },
        [](Sample& s) { s.real = 0.25; },      [](Sample& s) { s.name = QStringLiteral("b"); },
        [](Sample& s) { s.separator.clear(); }, [](Sample& s) { s.pairB = 5; },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        Sample changed = base;
        changes[i](changed);
        EXPECT_FALSE(config::FieldsEqual<Sample>(base, changed, kSampleFields)) << "change " << i;
    }
}

TEST(FieldTable, ItemListsEndAsTheirFilesDoAndReadTheItemsTheyName)
{
    const std::vector<Item> none;
    const std::vector<std::unique_ptr<Item>> two = [] {
        std::vector<std::unique_ptr<Item>> items;
        items.push_back(std::make_unique<Item>(Item{QStringLiteral("a"), 1.5}));
        items.push_back(std::make_unique<Item>(Item{QStringLiteral("b"), 2}));
        return items;
    }();
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Root");
    ASSERT_TRUE(config::WriteItemList<Item>(root, "Open", "Item", none, {kItemFields}, 0, config::ListEnd::AfterItems));
    ASSERT_TRUE(config::WriteItemList<Item>(root, "Closed", "Item", none, {kItemFields}, 0, config::ListEnd::Always));
    ASSERT_TRUE(config::WriteItemList<Item>(root, "Items", "Item", two, {kItemFields}, 0, config::ListEnd::AfterItems));
    // An empty list that ends after its items has no closing indentation; one that always ends has.
    EXPECT_FALSE(root.child("Open").first_child());
    EXPECT_EQ(root.child("Closed").first_child().type(), pugi::node_pcdata);
    // Under a root element, the list one level in, its items two, their fields three.
    EXPECT_EQ(Xml(root.child("Items")),
              "<Items>\n\t\t<Item>\n\t\t\t<Label>a</Label>\n\t\t\t<Size>1.5</Size>\n\t\t</Item>"
              "\n\t\t<Item>\n\t\t\t<Label>b</Label>\n\t\t\t<Size>2</Size>\n\t\t</Item>\n\t</Items>");

    pugi::xml_node items = root.child("Items");
    items.append_child("Other").append_child("Label").text().set("c");
    std::vector<Item> named;
    config::ReadItemList<Item>(items, "Item", {kItemFields}, [&named](Item item) { named.push_back(item); });
    ASSERT_EQ(named.size(), 2u);
    EXPECT_EQ(named[1].label, QStringLiteral("b"));
    EXPECT_EQ(named[0].size, 1.5);
    std::vector<Item> any;
    config::ReadItemList<Item>(items, nullptr, {kItemFields}, [&any](Item item) { any.push_back(item); });
    ASSERT_EQ(any.size(), 3u);
    EXPECT_EQ(any[2].label, QStringLiteral("c"));
}
