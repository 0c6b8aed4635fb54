/*
 * Builds, saves and reloads small documents to pin down the exact bytes, the treatment of blank
 * text and the wording of parse errors. Indentation is stored in the tree as text nodes while
 * elements are appended, so each parent has to be closed after its last child. Loading reports
 * failure through its return value and an optional message.
 */
#include "platform/Xml.h"

#include <gtest/gtest.h>

using namespace platform::xml;

TEST(Xml, WritesIndentationAsTextNodes)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Root");
    // The number is the depth of the parent: 0 puts one tab before Papers, and 1 puts two before
    // Paper.
    pugi::xml_node list = AppendElement(root, "Papers", 0);
    AppendTextElement(list, "Paper", "A4", 1);
    CloseElement(list, 1);
    AppendTextElement(root, "Sep", " ", 0, true);
    CloseElement(root, 0);
    EXPECT_EQ(SaveToBytes(doc),
              QByteArray("<Root>\n\t<Papers>\n\t\t<Paper>A4</Paper>\n\t</Papers>\n\t<Sep xml:space=\"preserve\"> </Sep>\n</Root>"));
}

TEST(Xml, BlankTextIsKeptOnlyWhenPreserved)
{
    pugi::xml_document doc;
    // B keeps its blanks by its own attribute, E by that of its parent D.
    ASSERT_TRUE(LoadString(doc, "<R>\n\t<A>  </A>\n\t<B xml:space=\"preserve\">  </B>\n\t<C> x </C>"
                                "<D xml:space=\"preserve\"><E> </E></D><F/></R>"));
    const pugi::xml_node root = doc.child("R");
    EXPECT_EQ(ElementText(root.child("A")), QString());
    EXPECT_EQ(ElementText(root.child("B")), QString("  "));
    EXPECT_EQ(ElementText(root.child("C")), QString(" x "));
    EXPECT_EQ(ElementText(root.child("D").child("E")), QString(" ")); // inherited
    EXPECT_EQ(ElementText(root.child("F")), QString());
    // Exact-name walks: case matters.
    EXPECT_FALSE(root.child("a"));
}

TEST(Xml, RoundTripsUnicodeAndRejectsBrokenText)
{
    pugi::xml_document doc;
    AppendTextElement(doc.append_child("R"), "Name", QString::fromUtf8("明细表 & <x>"), 0);
    pugi::xml_document back;
    ASSERT_TRUE(LoadString(back, SaveToBytes(doc)));
    EXPECT_EQ(ElementText(back.child("R").child("Name")), QString::fromUtf8("明细表 & <x>"));

    QString error;
    EXPECT_FALSE(LoadString(back, "<R><unclosed></R>", &error));
    EXPECT_FALSE(error.isEmpty());
    // A failed load must also drop what the document held before.
    EXPECT_FALSE(back.first_child());
    EXPECT_FALSE(LoadFile(back, "/nonexistent/file.xml", &error));
    EXPECT_TRUE(error.contains("No such file")) << error.toStdString();
}

TEST(Xml, ParseErrorsSayWhere)
{
    // Lines and columns count characters from 1, so that a user finds the place in an editor.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"<R><unclosed></R>", "Start-end tags mismatch at line 1, column 16"},
        {"<R>\n  <名称>x</R>", "Start-end tags mismatch at line 2, column 10"},
        {"<R>\r\n<a></b></R>", "Start-end tags mismatch at line 2, column 6"},
        {"", "No document element found at line 1, column 1"},
    };
    for (const auto& c : cases) {
        pugi::xml_document doc;
        QString error;
        EXPECT_FALSE(LoadString(doc, QByteArray(c.text), &error)) << c.text;
        EXPECT_EQ(error, QString::fromUtf8(c.error)) << c.text;
    }
}
