/*
 * Checks how a CQuorelTable is filled, saved and searched. Add grows the prototype and the records
 * from a stream of field and value pairs, SaveToXML and LoadFromXML carry both through XML, and
 * GetRecordFieldText reads a value back by field name. Values are tied to their columns by
 * position alone, so several tests look at records that are shorter or longer than the prototype.
 */
#include "core/model/TextUtilities.h"
#include "core/extraction/CDrawingInfoField.h"
#include "core/extraction/CQuorelTable.h"
#include "core/extraction/XmlValues.h"
#include "platform/LeadingNumber.h"
#include "platform/Xml.h"

#include <QLocale>
#include <gtest/gtest.h>

using platform::Variant;

namespace {

// Writes the table into a document, saves it as text and parses it again, as a project file is
// written and read.
CQuorelTable RoundTrip(const CQuorelTable& table, QByteArray* text = nullptr)
{
    // EXPECT is used because the function returns a value, which the ASSERT macros do not allow;
    // after a failure the caller still gets a table, possibly an empty one. The optional text
    // receives the saved bytes, so a test can look at the written form as well.
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("QuorelTable");
    EXPECT_EQ(table.SaveToXML(doc, root, 0), 1);
    const QByteArray bytes = platform::xml::SaveToBytes(doc);
    if (text)
        *text = bytes;
    pugi::xml_document parsed;
    EXPECT_TRUE(platform::xml::LoadString(parsed, bytes));
    CQuorelTable back;
    EXPECT_EQ(back.LoadFromXML(parsed.child("QuorelTable")), 1);
    return back;
}

// The unnamed namespace keeps this helper apart from the one with the same signature in
// TableFilterTests.cpp; with external linkage the two would clash when linked into one program.
std::vector<QString> Texts(const CTableRecord& record)
{
    std::vector<QString> texts;
    for (const Variant& value : record)
        texts.push_back(value.ToString());
    return texts;
}

} // namespace

// The steps share one table, so their order matters. A value for the first column starts a new
// record, and one for a later column goes to the end of the current record.
TEST(QuorelTable, AddBuildsRecordsFromFieldStream)
{
    CQuorelTable table;
    const struct {
        const char* field;
        const char* value;
        int result;
    } steps[] = {
        {"代号", "A1", TABLE_ADD_NEW_TABLE},
        {"名称", "B1", TABLE_ADD_APPENDED},
        {"代号", "A2", TABLE_ADD_NEW_RECORD},
        {"名称", "B2", TABLE_ADD_APPENDED},
        {"名称", "C2", TABLE_ADD_APPENDED}, // a known later field appends, whatever its index
    };
    for (const auto& step : steps)
        EXPECT_EQ(table.Add(QString::fromUtf8(step.field), QString::fromUtf8(step.value)), step.result) << step.value;

    // The repeated field adds no column, so the second record ends up with three values against
    // two columns. Code that walks a record must not take the prototype's size as its length.
    ASSERT_EQ(table.Prototype.GetSize(), 2);
    for (const CDrawingInfoField& field : table.Prototype) {
        EXPECT_EQ(field.Type, platform::VT_BSTR);
        EXPECT_EQ(field.Flag, FIELD_SIGNATURE);
        EXPECT_TRUE(field.Label.isEmpty());
    }
    EXPECT_EQ(table.Prototype[0].Name, QString::fromUtf8("代号"));
    EXPECT_EQ(table.Prototype[1].Name, QString::fromUtf8("名称"));
    ASSERT_EQ(table.Records.size(), 2u);
    EXPECT_EQ(Texts(table.Records[0]), (std::vector<QString>{"A1", "B1"}));
    EXPECT_EQ(Texts(table.Records[1]), (std::vector<QString>{"A2", "B2", "C2"}));
    EXPECT_TRUE(table.Records[0][0].IsString());
}

// Were case to count, "code" would be an unknown field and would add a third column instead of
// starting the second record.
TEST(QuorelTable, AddMatchesFieldNamesWithoutCase)
{
    CQuorelTable table;
    EXPECT_EQ(table.Add("Code", "1"), TABLE_ADD_NEW_TABLE);
    EXPECT_EQ(table.Add("NAME", "x"), TABLE_ADD_APPENDED);
    EXPECT_EQ(table.Add("code", "2"), TABLE_ADD_NEW_RECORD);
    EXPECT_EQ(table.Add("name", "y"), TABLE_ADD_APPENDED);
    EXPECT_EQ(table.Prototype.GetSize(), 2);
    EXPECT_EQ(table.Records.size(), 2u);
}

TEST(QuorelTable, AddWithoutRecordToAppendToIsRefused)
{
    // A prototype with columns but no record yet: only the first column may start a record.
    CQuorelTable table;
    table.Prototype.push_back(CDrawingInfoField("Code", "", platform::VT_BSTR, 0));
    table.Prototype.push_back(CDrawingInfoField("Name", "", platform::VT_BSTR, 0));
    // One name is a known later column and the other is unknown. Both are refused while there is
    // no record, and the unknown one must not leave a new column behind.
    for (const char* field : {"Name", "Weight"}) {
        EXPECT_EQ(table.Add(field, "v"), TABLE_ADD_REFUSED) << field;
        EXPECT_EQ(table.Prototype.GetSize(), 2);
        EXPECT_TRUE(table.Records.empty());
    }
    EXPECT_EQ(table.Add("Code", "1"), TABLE_ADD_NEW_RECORD);
    EXPECT_EQ(table.Add("Weight", "2"), TABLE_ADD_APPENDED);
    EXPECT_EQ(table.Prototype.GetSize(), 3);
}

// The search ignores case, so "b" stops at "B" in position 1 and never reaches the exact match in
// position 2. A name that is not found gives -1.
TEST(TablePrototype, FieldIndexTakesFirstMatch)
{
    CTablePrototype prototype;
    for (const char* name : {"A", "B", "b"})
        prototype.push_back(CDrawingInfoField(name, "", platform::VT_BSTR, 0));
    EXPECT_EQ(prototype.GetFieldIndex("b"), 1);
    EXPECT_EQ(prototype.GetFieldIndex("a"), 0);
    EXPECT_EQ(prototype.GetFieldIndex("C"), -1);
}

// The result has one bit for each part that differs: 0x02 for the name and 0x04 for the type.
// Label and flag share the 0x09 case, where both differ. Case counts here, unlike in
// GetFieldIndex.
TEST(DrawingInfoField, CompareBits)
{
    const CDrawingInfoField base("N", "L", platform::VT_BSTR, 0);
    const struct {
        CDrawingInfoField other;
        unsigned long bits;
    } cases[] = {
        {CDrawingInfoField("N", "L", platform::VT_BSTR, 0), 0},
        {CDrawingInfoField("N", "l", platform::VT_BSTR, 1), 0x09},
        {CDrawingInfoField("n", "L", platform::VT_BSTR, 0), 0x02},
        {CDrawingInfoField("N", "L", platform::VT_I4, 0), 0x04},
    };
    for (const auto& c : cases)
        EXPECT_EQ(base.Compare(c.other), c.bits) << c.other.Name.toStdString();
}

TEST(QuorelTable, XmlRoundTripKeepsValueTypes)
{
    CQuorelTable table;
    table.Name = QString::fromUtf8("明细表");
    table.Prototype.push_back(CDrawingInfoField("Count", "Qty", platform::VT_I4, FIELD_KEY));
    table.Prototype.push_back(CDrawingInfoField("Mass", "", platform::VT_R8, 0));
    table.Prototype.push_back(CDrawingInfoField("Name", "", platform::VT_BSTR, FIELD_DECLARE));
    CTableRecord first;
    first.push_back(Variant::FromI4(12));
    first.push_back(Variant(0.5));
    first.push_back(Variant(QString::fromUtf8("轴")));
    table.Records.push_back(first);
    // A record with one value for three columns must come back with one value, not padded to the
    // prototype's size.
    CTableRecord shortRecord;
    shortRecord.push_back(Variant::FromI4(-3));
    table.Records.push_back(shortRecord);

    // Numbers are written the same whatever the user's locale.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German));
    QByteArray text;
    const CQuorelTable back = RoundTrip(table, &text);
    QLocale::setDefault(previous);
    EXPECT_TRUE(text.contains("<Value>0.5</Value>")) << text.constData();

    EXPECT_EQ(back.Name, table.Name);
    ASSERT_EQ(back.Prototype.GetSize(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(back.Prototype[i].Compare(table.Prototype[i]), 0u) << i;
    ASSERT_EQ(back.Records.size(), 2u);
    EXPECT_EQ(back.Records[0].GetAt(0).Type(), platform::VT_I4);
    EXPECT_EQ(back.Records[0], first);
    EXPECT_EQ(back.Records[1], shortRecord);
}

// Each value is read with the type of the column at its element's position. In the case with
// Other, "x" is the second element and is read as the string column B; as the first it would meet
// the integer column A and fail. A value that cannot be read ends the record with 0, and the
// values after it are not read.
TEST(TableRecord, ReadsNoMoreValuesThanPrototypeFields)
{
    CTablePrototype prototype;
    prototype.push_back(CDrawingInfoField("A", "", platform::VT_I4, 0));
    prototype.push_back(CDrawingInfoField("B", "", platform::VT_BSTR, 0));
    const struct {
        const char* xml;
        int result;
        std::vector<Variant> values;
    } cases[] = {
        {"<Record><Value>7</Value><Value>x</Value><Value>extra</Value></Record>", 1, {Variant::FromI4(7), Variant("x")}},
        // Another element still takes its position.
        {"<Record><Other/><Value>x</Value></Record>", 1, {Variant("x")}},
        {"<Record>\n\t<Value>1</Value>\n\t<Value>y</Value>\n</Record>", 1, {Variant::FromI4(1), Variant("y")}},
        {"<Record><Value>not a number</Value><Value>x</Value></Record>", 0, {}},
        {"<Record/>", 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        pugi::xml_document doc;
        ASSERT_TRUE(platform::xml::LoadString(doc, c.xml));
        CTableRecord record;
        EXPECT_EQ(record.LoadFromXML(doc.first_child(), prototype), c.result);
        EXPECT_EQ(std::vector<Variant>(record.begin(), record.end()), c.values);
    }
}

TEST(QuorelTable, FailedRecordIsKeptAsFarAsRead)
{
    pugi::xml_document doc;
    ASSERT_TRUE(platform::xml::LoadString(doc,
        "<T><Name>t</Name><TablePrototype><Field><Name>A</Name><Type>3</Type></Field>"
        "<Field><Name>B</Name></Field></TablePrototype>"
        "<Records><Record><Value>bad</Value></Record><Record><Value>5</Value><Value>b</Value></Record></Records></T>"));
    CQuorelTable table;
    // A record that fails does not fail the table: it stays as an empty entry, so the records
    // after it keep their positions.
    EXPECT_EQ(table.LoadFromXML(doc.child("T")), 1);
    ASSERT_EQ(table.Prototype.GetSize(), 2);
    // Column B has neither a type nor a flag in the XML, so it gets the defaults, string and 0.
    EXPECT_EQ(table.Prototype[1].Type, platform::VT_BSTR);
    EXPECT_EQ(table.Prototype[1].Flag, 0);
    ASSERT_EQ(table.Records.size(), 2u);
    EXPECT_TRUE(table.Records[0].empty());
    EXPECT_EQ(table.Records[1].GetSize(), 2);
}

// The comparison is exact, with no tolerance. A value such as 1.0 / 3.0 survives only when enough
// digits are written, up to 17 significant ones for a double.
TEST(XmlValues, DoublesReadBackUnchanged)
{
    for (const double value : {0.0, 0.1, 1e-10, -123.456, 1.0 / 3.0})
        EXPECT_EQ(platform::LeadingDouble(xmlvalues::WriteDouble(value)), value) << value;
}

// The label is filled in only when none is given, the system flag is set and the name matches an
// entry exactly, case included. A name without an entry keeps an empty label.
TEST(DrawingInfoField, SystemFieldTakesLabelFromTable)
{
    const struct {
        const char* name;
        int flag;
        const char* label;
    } cases[] = {
        {"-FileName-", FIELD_SYSTEM, "文件名"},
        {"-FileName-", 0, ""},
        {"-filename-", FIELD_SYSTEM, ""},
        {"-Author-", FIELD_SYSTEM, ""},
    };
    for (const auto& c : cases) {
        const CDrawingInfoField field(c.name, QString(), platform::VT_BSTR, c.flag);
        EXPECT_EQ(field.Label, QString::fromUtf8(c.label)) << c.name << " " << c.flag;
    }
    EXPECT_EQ(CDrawingInfoField("-FileName-", "Mine", platform::VT_BSTR, FIELD_SYSTEM).Label, "Mine");
}

// The record starts with two values for three columns, so Note is a known field without a value. A
// miss returns 0 and leaves the text as it was.
TEST(RecordFieldText, FindsFieldsByExactName)
{
    CTablePrototype prototype;
    prototype.push_back(CDrawingInfoField("代号", "代号", platform::VT_BSTR, 1));
    prototype.push_back(CDrawingInfoField("Qty", "数量", platform::VT_I4, 0));
    prototype.push_back(CDrawingInfoField("Note", "备注", platform::VT_BSTR, 0));
    CTableRecord record;
    record.push_back(platform::Variant(QString("QD-100")));
    record.push_back(platform::Variant(3));

    QString text = "unchanged";
    EXPECT_EQ(GetRecordFieldText(&prototype, &record, "代号", text), 1);
    EXPECT_EQ(text, "QD-100");
    EXPECT_EQ(GetRecordFieldText(&prototype, &record, "Qty", text), 1);
    EXPECT_EQ(text, "3");

    const struct {
        const char* name;
    } misses[] = {{"qty"}, {"Missing"}, {"Note"}}; // case matters; no value past the record's end
    for (const auto& miss : misses) {
        text = "unchanged";
        EXPECT_EQ(GetRecordFieldText(&prototype, &record, QString::fromUtf8(miss.name), text), 0) << miss.name;
        EXPECT_EQ(text, "unchanged");
    }

    // With an empty value in third place Note is found: the call returns 1 and clears the text,
    // which sets an empty value apart from a missing one.
    record.push_back(platform::Variant());
    EXPECT_EQ(GetRecordFieldText(&prototype, &record, "Note", text), 1);
    EXPECT_TRUE(text.isEmpty());
}
