#include "core/model/CHandleTable.h"
#include "core/model/CInfoHandle.h"
#include "core/model/CQuorelArchive.h"

#include <gtest/gtest.h>

TEST(InfoHandle, TextFormOfValues)
{
    const struct {
        std::uint64_t value;
        const char* text;
    } cases[] = {
        {0, "0"}, {100, "64"}, {500, "1F4"}, {1ull << 32, "100000000"},
        {0xFFFFFFFFFFFFFFFFull, "FFFFFFFFFFFFFFFF"}, {0x123456789ABCull, "123456789ABC"},
    };
    for (const auto& c : cases) {
        const CInfoHandle handle(static_cast<std::int64_t>(c.value));
        EXPECT_EQ(handle.ToAscii(), QString::fromLatin1(c.text)) << c.text;
        EXPECT_EQ(CInfoHandle(handle.ToAscii()).Value(), c.value) << c.text;
    }
}

TEST(InfoHandle, ReadingTexts)
{
    const struct {
        const char* text;
        std::uint64_t value;
    } cases[] = {
        {"1f4", 500}, {"1F4", 500}, {"1G", 16}, {"", 0}, {"12345678901234567", 0},
        {"fffffffffffffffF", 0xFFFFFFFFFFFFFFFFull}, {"ZZ", 0}, {"abc", 0xABC},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CInfoHandle(QString::fromLatin1(c.text)).Value(), c.value) << c.text;
}

TEST(InfoHandle, ConstructionAndArithmetic)
{
    EXPECT_TRUE(CInfoHandle(5).IsNull());
    const CInfoHandle low(static_cast<std::int64_t>(0x1FFFFFFFFull));
    // Adding to the low half never carries into the high half.
    EXPECT_EQ(CInfoHandle(low, 1).Value(), 0x100000000ull);
    CInfoHandle carried(static_cast<std::int64_t>(0xFFFFFFFFull));
    ++carried;
    EXPECT_EQ(carried.Value(), 0x100000000ull);
    // Handles compare as unsigned values.
    EXPECT_TRUE(CInfoHandle(std::int64_t(-1)) > CInfoHandle(std::int64_t(1)));
}

TEST(HandleTable, KeepsFirstObjectAndNeverOwns)
{
    CHandleTable table;
    CQuorelArchive first(CInfoHandle(std::int64_t(120)));
    CQuorelArchive second(CInfoHandle(std::int64_t(120)));
    EXPECT_TRUE(table.Add(&first));
    EXPECT_FALSE(table.Add(&second));
    EXPECT_EQ(table.Find(std::int64_t(120)), &first);
    // Removing by object erases the entry of its handle, whichever object it holds.
    table.Remove(&second);
    EXPECT_EQ(table.Find(std::int64_t(120)), nullptr);
    EXPECT_EQ(table.Remove(std::int64_t(120)), nullptr);
}
