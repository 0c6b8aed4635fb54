// Field lists read into records: which field a count, default or condition refers to, and what
// a record's names find, on lists made here and on every record of sample drawings.
#include "kit/dwg/DwgFieldDecoder.h"
#include "kit/dwg/DwgFieldLayout.h"
#include "kit/dwg/DwgFile.h"
#include "kit/tests/DwgFixture.h"
#include "kit/tests/DwgSampleSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using kit::DwgFieldDef;
using kit::DwgRecord;
using kit::Field;
using kit::Group;
using K = kit::DwgFieldKind;
using C = kit::DwgCondition;

// The entries of a record in order, as "name=value" (lists in brackets, arrays in braces).
std::string Describe(const DwgRecord& record)
{
    std::string text;
    for (const auto& field : record.fields) {
        if (!text.empty())
            text += ' ';
        text += field.name;
        const kit::DwgValue& value = field.value;
        switch (value.kind) {
        case kit::DwgValue::Kind::Int: text += '=' + std::to_string(value.integer); break;
        case kit::DwgValue::Kind::Real: text += '=' + std::to_string(value.point.x); break;
        case kit::DwgValue::Kind::Bytes: text += '#' + std::to_string(value.bytes().size()); break;
        case kit::DwgValue::Kind::Array:
            text += '{';
            for (const auto& item : value.array())
                text += std::to_string(item.integer) + ',';
            text += '}';
            break;
        case kit::DwgValue::Kind::List:
            text += '[';
            for (const auto& item : value.items())
                text += '(' + Describe(item) + ')';
            text += ']';
            break;
        default: text += "=?"; break;
        }
    }
    return text;
}

// Items of a list refer to a field of the record around them until they have one of that name.
constexpr DwgFieldDef kItem[] = {
    Field("a", K::RC).when(C::Equal, "mode", 1),
    Field("mode", K::RC),
    Field("b", K::RC).when(C::Equal, "mode", 7),
};

constexpr DwgFieldDef kFirst[] = {
    Field("mode", K::RC),
    Field("v", K::RC).when(C::Equal, "mode", 0),
    Field("v", K::RC).when(C::Equal, "mode", 1),
    Field("w", K::RC).when(C::Greater, "v", 10),   // whichever "v" was read
    Field("count", K::RC),
    Group("items", "count", kItem),
    Field("raw", K::Bytes).from("count"),
    Field("scale", K::RD),
    Field("other", K::DD).from("scale").when(C::NotEqual, "count", 1),
};

// Read after kFirst into the same record: a name of both lists finds the first one's field.
constexpr DwgFieldDef kSecond[] = {
    Field("mode", K::RC),
    Field("t", K::RC).when(C::Equal, "mode", 1),
    Field("r", K::RC).times("count"),
};

TEST(DwgFieldDecoder, CountsDefaultsAndConditionsFindTheFieldsTheyName)
{
    // The RC values of the first list up to "raw", then "scale" (2.5) and, when "count" is not
    // 1, "other" (its default); then the RC values of the second list.
    const struct {
        const char* what;
        bool modeAddedBefore;   // an entry "mode" = 1 stands before the lists
        std::vector<int> first;
        bool otherRead;
        std::vector<int> second;
        const char* expected;
    } cases[] = {
        {"mode 1", false, {1, 20, 3, 2, 5, 7, 9, 6, 0, 0xAA, 0xBB}, true, {0, 4, 1, 2},
         "mode=1 v=20 w=3 count=2 items[(a=5 mode=7 b=9)(a=6 mode=0)] raw#2 scale=2.500000 other=2.500000 mode=0 t=4 "
         "r{1,2,}"},
        {"mode 0", false, {0, 8, 1, 7, 3, 0xAA}, false, {1, 0},
         "mode=0 v=8 count=1 items[(mode=7 b=3)] raw#1 scale=2.500000 mode=1 r{0,}"},
        {"an earlier mode wins", true, {0, 20, 3, 1, 5, 0, 0xAA}, false, {1, 4, 0},
         "mode=1 mode=0 v=20 w=3 count=1 items[(a=5 mode=0)] raw#1 scale=2.500000 mode=1 t=4 r{0,}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dwgtest::BitWriter w;
        for (const int value : c.first)
            w.byte(static_cast<std::uint8_t>(value));
        w.rd(2.5);
        if (c.otherRead)
            w.bits(0, 2);
        for (const int value : c.second)
            w.byte(static_cast<std::uint8_t>(value));
        w.byte(0);

        kit::DwgBitReader reader(w.data().data(), w.data().size());
        kit::DwgFieldDecoder decoder(reader, reader, kit::kDwgR2000, kit::CodePage(), 0x100);
        DwgRecord record;
        if (c.modeAddedBefore) {
            kit::DwgValue mode;
            mode.kind = kit::DwgValue::Kind::Int;
            mode.integer = 1;
            record.add("mode", mode);
        }
        ASSERT_TRUE(decoder.decode(kFirst, record));
        ASSERT_TRUE(decoder.decode(kSecond, record));
        EXPECT_EQ(c.expected, Describe(record));
        EXPECT_EQ(c.modeAddedBefore ? 1 : c.first[0], record.integer("mode"));
    }
}

// The first entry of that name, as a walk over the entries finds it.
const kit::DwgValue* Walk(const DwgRecord& record, std::string_view name)
{
    for (const auto& field : record.fields)
        if (name == field.name)
            return &field.value;
    return nullptr;
}

// Every name of the record (asked by the list's own text, by a copy of it and by a prefix of a
// longer one) and names of no entry find what a walk finds; so do the names of its items.
void ExpectFindsAsWalk(const DwgRecord& record, const std::string& where)
{
    std::vector<std::string> asked = {"", "nosuchfield", "x"};
    for (const auto& field : record.fields) {
        const std::string_view name(field.name);
        EXPECT_EQ(Walk(record, name), record.find(name)) << where << " " << name;
        asked.emplace_back(name);
        if (name.size() > 1) {
            const std::string_view prefix = name.substr(0, name.size() - 1);
            EXPECT_EQ(Walk(record, prefix), record.find(prefix)) << where << " " << name;
        }
    }
    for (const std::string& name : asked)
        EXPECT_EQ(Walk(record, name), record.find(name)) << where << " " << name;
    for (const auto& field : record.fields)
        for (const DwgRecord& item : field.value.items())
            ExpectFindsAsWalk(item, where + "/" + field.name);
}

TEST(DwgFieldDecoder, NamesOfEveryRecordOfTheSamplesFindTheirFirstEntry)
{
    QD_REQUIRE_SHARED_DATA();
    // The brought-in 2018 sample has attributes that embed their text (lists joined into one).
    for (const QString& name : {QStringLiteral("example_r14.dwg"), QStringLiteral("example_2000.dwg"),
                                QStringLiteral("example_2007.dwg"), QStringLiteral("example_2018.dwg"),
                                QStringLiteral("../pending/2018/Dynblocks.dwg"),
                                dwgtest::BroughtInSample(QStringLiteral("2018/dynblock_r2018.dwg"))}) {
        SCOPED_TRACE(name.toStdString());
        const std::vector<std::uint8_t> bytes = dwgtest::ReadSample(name);
        kit::DwgFile file;
        ASSERT_TRUE(file.parseInPlace(bytes));
        ExpectFindsAsWalk(file.header(), "header");
        for (const auto& location : file.objectMap()) {
            kit::DwgObject object;
            QString problem;
            if (file.decodeObject(location, object, problem))
                ExpectFindsAsWalk(object.fields, object.typeName.toStdString());
        }
    }
}

// Entries taken away or added by hand leave a record that finds what a walk finds.
TEST(DwgFieldDecoder, RecordsChangedByHandFindWhatAWalkFinds)
{
    QD_REQUIRE_SHARED_DATA();
    const std::vector<std::uint8_t> bytes = dwgtest::ReadSample(QStringLiteral("example_2018.dwg"));
    kit::DwgFile file;
    ASSERT_TRUE(file.parseInPlace(bytes));
    ASSERT_GT(file.header().fields.size(), 100u);
    const struct {
        const char* what;
        void (*change)(DwgRecord&);
    } cases[] = {
        {"first removed", [](DwgRecord& r) { r.fields.erase(r.fields.begin()); }},
        {"tenth removed", [](DwgRecord& r) { r.fields.erase(r.fields.begin() + 10); }},
        {"one added", [](DwgRecord& r) { r.add(r.fields[10].name, kit::DwgValue{}); }},
        {"one removed, one added",
         [](DwgRecord& r) {
             r.fields.erase(r.fields.begin() + 10);
             r.add("$EXTRA", kit::DwgValue{});
         }},
        {"emptied", [](DwgRecord& r) { r.fields.clear(); }},
    };
    for (const auto& c : cases) {
        DwgRecord record = file.header();
        c.change(record);
        ExpectFindsAsWalk(record, c.what);
    }
}

// Threads that read the same drawing at once (and so make the layouts of its field lists at
// once) read what one thread reads.
TEST(DwgFieldDecoder, ThreadsReadingAtOnceReadAlike)
{
    QD_REQUIRE_SHARED_DATA();
    // Each thread reads its own file, as workers do (a DwgFile is read by one thread at a
    // time); what they share are the layouts of the field lists, made while they read.
    const std::vector<std::uint8_t> bytes = dwgtest::ReadSample(QStringLiteral("example_2010.dwg"));
    const auto readAll = [&bytes]() {
        std::vector<std::string> records;
        kit::DwgFile file;
        if (!file.parseInPlace(bytes))
            return records;
        for (const auto& location : file.objectMap()) {
            kit::DwgObject object;
            QString problem;
            file.decodeObject(location, object, problem);
            records.push_back(object.typeName.toStdString() + ": " + Describe(object.fields));
        }
        return records;
    };
    std::vector<std::vector<std::string>> read(8);
    std::vector<std::thread> threads;
    for (auto& records : read)
        threads.emplace_back([&records, &readAll]() { records = readAll(); });
    for (auto& thread : threads)
        thread.join();
    const std::vector<std::string> alone = readAll();
    ASSERT_FALSE(alone.empty());
    for (const auto& records : read)
        EXPECT_EQ(alone, records);
}

} // namespace
