#include <gtest/gtest.h>

#include <cwchar>

#include "geometry/CText.h"

// The library's own text box (the extraction subsystem's stored text of the same name is another
// class, in the global namespace).
TEST(GeometryText, BoxContentsAndCopies)
{
    ksge::CText text;
    EXPECT_EQ(text.GetContents(), nullptr);
    EXPECT_EQ(text.GetHAlignMode(), 0);
    // A text without a box gets a default (empty) one, made once and kept.
    const CExtents first = text.GetExtents();
    EXPECT_GT(first.MinX(), first.MaxX());
    text.SetExtents(new CExtents(0, 4, 0, 1, 0, 0));
    EXPECT_EQ(text.GetExtents().MaxX(), 4.0);
    CExtents box;
    EXPECT_EQ(text.UpdateExtents(1, 0, box, nullptr), -1);

    ASSERT_EQ(text.SetContents(L"标题栏"), 1);
    text.SetAttachPoint(C3Point(1, 2, 0));
    text.SetHAlignMode('c');
    text.SetVAlignMode('b');
    ksge::CText copy(text);
    ASSERT_EQ(text.SetContents(nullptr), 1);
    EXPECT_EQ(text.GetContents(), nullptr);
    EXPECT_EQ(std::wcscmp(copy.GetContents(), L"标题栏"), 0);
    EXPECT_EQ(copy.GetAttachPoint().y, 2.0);
    EXPECT_EQ(copy.GetHAlignMode(), 'c');
    EXPECT_EQ(copy.GetVAlignMode(), 'b');
    EXPECT_EQ(copy.GetExtents().MaxX(), 4.0);
    ksge::CText assigned;
    assigned = copy;
    copy.SetExtents(nullptr);
    EXPECT_EQ(assigned.GetExtents().MaxX(), 4.0);
    EXPECT_EQ(std::wcscmp(assigned.GetContents(), L"标题栏"), 0);

}
