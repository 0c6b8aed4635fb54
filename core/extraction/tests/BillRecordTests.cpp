#include "core/extraction/CBillRecord.h"
#include "platform/Xml.h"

#include <gtest/gtest.h>

using platform::Variant;

namespace {

CTablePrototype Prototype()
{
    CTablePrototype prototype;
    prototype.push_back(CDrawingInfoField(QStringLiteral("代号"), QString(), platform::VT_BSTR, 0));
    prototype.push_back(CDrawingInfoField(QStringLiteral("数量"), QString(), platform::VT_I4, 0));
    return prototype;
}

} // namespace

TEST(BillRecord, WritesItsValuesThenItsNodeHandle)
{
    CTableRecord values;
    values.push_back(Variant(QStringLiteral("QD.01")));
    values.push_back(Variant(3));
    const CBillRecord bill(values, CInfoHandle(std::int64_t(0x2A)));

    pugi::xml_document doc;
    pugi::xml_node record = doc.append_child("Record");
    ASSERT_EQ(bill.SaveToXML(doc, record, 1), 1);
    EXPECT_EQ(platform::xml::SaveToBytes(doc).toStdString(),
              std::string("<Record>\n\t\t<BillRecord>\n\t\t\t<Value>QD.01</Value>\n\t\t\t<Value>3</Value>\n\t\t</BillRecord>"
                          "\n\t\t<RefObjHandle>2A</RefObjHandle>\n\t</Record>"));

    // Read back through the detail prototype: each value takes its field's type.
    CBillRecord back;
    ASSERT_EQ(back.LoadFromXML(record, Prototype()), 1);
    EXPECT_EQ(back.GetBillRecord(), values);
    EXPECT_EQ(back.GetBillRecord().GetAt(1).Type(), platform::VT_I4);
    EXPECT_EQ(back.GetRefObject(), CInfoHandle(std::int64_t(0x2A)));
}

TEST(BillRecord, ReadsItsElementsByNameAndSkipsTheRest)
{
    pugi::xml_document doc;
    ASSERT_TRUE(platform::xml::LoadString(
        doc, "<Record><Other>x</Other><RefObjHandle>ff</RefObjHandle><!--c-->"
             "<BillRecord><Value>A</Value><Value>7</Value><Value>extra</Value></BillRecord></Record>"));
    CBillRecord bill;
    ASSERT_EQ(bill.LoadFromXML(doc.child("Record"), Prototype()), 1);
    EXPECT_EQ(bill.GetRefObject(), CInfoHandle(std::int64_t(0xFF)));
    ASSERT_EQ(bill.GetBillRecord().GetSize(), 2); // never more values than the prototype has fields
    EXPECT_EQ(bill.GetBillRecord().GetAt(1), Variant(7));

    // Without its elements a record keeps its defaults; without a node nothing is read.
    ASSERT_TRUE(platform::xml::LoadString(doc, "<Record/>"));
    CBillRecord empty;
    EXPECT_EQ(empty.LoadFromXML(doc.child("Record"), Prototype()), 1);
    EXPECT_TRUE(empty.GetBillRecord().empty());
    EXPECT_TRUE(empty.GetRefObject().IsNull());
    EXPECT_EQ(empty.LoadFromXML(pugi::xml_node(), Prototype()), 0);
}
