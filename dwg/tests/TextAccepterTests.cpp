#include "dwg/EntityWalk.h"
#include "dwg/tests/WalkTestDrawing.h"
#include "geometry/CExtents.h"

#include <gtest/gtest.h>

using walktest::Drawing;

namespace {

const QString kGulimDiameter = QStringLiteral("{\\fGulim|b0|i0|c129|p34;%%C}");

struct Delivered {
    QString contents;
    double x, y;
    int h, v;
};

std::vector<Delivered> Walk(Drawing& drawing, int mode = ACCEPT_FIELD_TEXTS, CExtents* box = nullptr)
{
    walktest::TextCatcher catcher;
    EXPECT_TRUE(
        WalkLayoutEntities(nullptr, &catcher.filter, *drawing.db, drawing.ModelLayout(), mode, box, nullptr).isOk());
    std::vector<Delivered> texts;
    CQuorelFieldFilter& field = catcher.Field();
    for (int i = 0; i < field.GetTextCount(); ++i) {
        const CText& text = field.GetTextAt(i);
        texts.push_back({text.GetContents(), text.GetAttachPoint().x, text.GetAttachPoint().y, text.GetHAlignMode(),
                         text.GetVAlignMode()});
    }
    return texts;
}

kit::MText& AddMText(Drawing& drawing, kit::BlockRecord& block, const QString& contents, int attachment)
{
    auto mtext = std::make_unique<kit::MText>();
    mtext->contents = contents;
    mtext->location = {30, 40, 0};
    mtext->attachment = attachment;
    return drawing.Add(block, std::move(mtext));
}

} // namespace

TEST(TextAccepters, SingleLineTextIsRewrittenAndDelivered)
{
    Drawing drawing;
    kit::Text& text = drawing.Text(drawing.Model(), QString::fromUtf16(u"4\u00D7%%C10"), 10, 20);
    const std::vector<Delivered> texts = Walk(drawing);
    EXPECT_EQ(text.text, "4X%%C10");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].contents, QString::fromUtf16(u"4X\u220510"));
    EXPECT_DOUBLE_EQ(texts[0].x, 10);
    EXPECT_DOUBLE_EQ(texts[0].y, 20);
}

TEST(TextAccepters, DiameterSignOfMultiLineText)
{
    Drawing drawing;
    kit::MText& mtext = AddMText(drawing, drawing.Model(), QString::fromUtf16(u"\u220520"), kit::MText::kTopLeft);
    kit::Text& text = drawing.Text(drawing.Model(), QString::fromUtf16(u"\u220520"), 0, 0);
    const std::vector<Delivered> texts = Walk(drawing);
    EXPECT_EQ(mtext.contents, kGulimDiameter + "20");
    EXPECT_EQ(text.text, "%%C20");
    ASSERT_EQ(texts.size(), 2u);
    for (const Delivered& d : texts)
        EXPECT_EQ(d.contents, QString::fromUtf16(u"\u220520"));
}

TEST(TextAccepters, AlignmentAndPoint)
{
    struct Case {
        int attachment;
        int h, v;
    };
    for (const Case& c : {Case{kit::MText::kMiddleCenter, 1, 2}, Case{kit::MText::kBottomLeft, 0, 3},
                          Case{kit::MText::kTopRight, 2, 1}}) {
        Drawing drawing;
        AddMText(drawing, drawing.Model(), QStringLiteral("\\A1;\\H2.5;Part\\PNo"), c.attachment);
        const std::vector<Delivered> texts = Walk(drawing);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].contents, "Part\rNo");
        EXPECT_EQ(texts[0].h, c.h) << c.attachment;
        EXPECT_EQ(texts[0].v, c.v) << c.attachment;
        EXPECT_DOUBLE_EQ(texts[0].x, 30);
    }
    Drawing drawing;
    kit::Text& left = drawing.Text(drawing.Model(), QStringLiteral("L"), 1, 2);
    left.alignmentPoint = {100, 100, 0};
    kit::Text& centered = drawing.Text(drawing.Model(), QStringLiteral("C"), 3, 4);
    centered.horizontalMode = kit::Text::kCenter;
    centered.alignmentPoint = {50, 60, 0};
    const std::vector<Delivered> texts = Walk(drawing);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_DOUBLE_EQ(texts[0].x, 1);
    EXPECT_DOUBLE_EQ(texts[1].x, 50);
    EXPECT_DOUBLE_EQ(texts[1].y, 60);
    EXPECT_EQ(texts[1].h, 1);
}

TEST(TextAccepters, AttributesOfReferencesAndMultiInserts)
{
    Drawing drawing;
    kit::BlockRecord& block = drawing.Block(QStringLiteral("TK"));
    drawing.Text(block, QStringLiteral("inside"), 5, 5);
    kit::BlockReference& reference = drawing.Insert(drawing.Model(), QStringLiteral("TK"), 100, 200);
    drawing.Attribute(reference, QStringLiteral("shown"), 110, 210);
    kit::Attribute& hidden = drawing.Attribute(reference, QString::fromUtf16(u"\u22055"), 120, 220);
    hidden.flags = kit::kAttributeInvisible;
    kit::Attribute& multiLine = drawing.Attribute(reference, QString(), 0, 0);
    multiLine.mtext = std::make_unique<kit::MText>();
    multiLine.mtext->contents = QString::fromUtf16(u"{\\C1;\u22058}");
    multiLine.mtext->location = {130, 230, 0};
    multiLine.mtext->attachment = kit::MText::kMiddleCenter;

    auto insert = std::make_unique<kit::MInsertBlock>();
    insert->blockName = QStringLiteral("TK");
    insert->rows = 1;
    insert->columns = 2;
    insert->columnSpacing = 1000;
    kit::MInsertBlock& multi = drawing.Add(drawing.Model(), std::move(insert));
    kit::Attribute& multiHidden = drawing.Attribute(multi, QString::fromUtf16(u"\u22056"), 0, 0);
    multiHidden.flags = kit::kAttributeInvisible;

    const std::vector<Delivered> texts = Walk(drawing);
    std::vector<QString> contents;
    for (const Delivered& d : texts)
        contents.push_back(d.contents);
    // The block's text once per instance, then the reference's visible attributes.
    EXPECT_EQ(contents, (std::vector<QString>{"inside", "shown", QString::fromUtf16(u"\u22058"), "inside", "inside"}));
    EXPECT_DOUBLE_EQ(texts[0].x, 105);
    EXPECT_DOUBLE_EQ(texts[0].y, 205);
    EXPECT_DOUBLE_EQ(texts[2].x, 130);
    EXPECT_EQ(texts[2].h, 1);
    EXPECT_EQ(texts[2].v, 2);
    EXPECT_DOUBLE_EQ(texts[4].x, 1005);
    EXPECT_EQ(hidden.text, QString::fromUtf16(u"\u22055"));
    EXPECT_EQ(multiLine.mtext->contents, "{\\C1;" + kGulimDiameter + "8}");
    EXPECT_EQ(multiHidden.text, "%%C6");
}

TEST(TextAccepters, WindowAndModes)
{
    Drawing drawing;
    drawing.Text(drawing.Model(), QStringLiteral("F"), 10, 10);
    drawing.Text(drawing.Model(), QStringLiteral("F"), 500, 500);
    CExtents box;
    box.Update(C3Point(0, 0, -1));
    box.Update(C3Point(100, 100, 1));
    EXPECT_EQ(Walk(drawing, ACCEPT_FIELD_TEXTS, &box).size(), 1u);
    EXPECT_EQ(Walk(drawing, ACCEPT_FIELD_TEXTS).size(), 2u);
    // Table mode offers texts by label: the field named "F" takes them.
    EXPECT_EQ(Walk(drawing, ACCEPT_TABLE_TEXTS, &box).size(), 1u);
    EXPECT_EQ(Walk(drawing, ACCEPT_TABLE_TEXTS | ACCEPT_FIELD_TEXTS).size(), 4u);
    EXPECT_EQ(Walk(drawing, ACCEPT_TABLE_LINES).size(), 0u);
}

TEST(TextAccepters, DimensionsAreRewrittenNotDelivered)
{
    Drawing drawing;
    kit::BlockRecord& block = drawing.Block(QStringLiteral("*D1"));
    kit::MText& shown = AddMText(drawing, block, QString::fromUtf16(u"\u220512"), kit::MText::kMiddleCenter);
    kit::Text& single = drawing.Text(block, QString::fromUtf16(u"\u220512"), 0, 0);
    auto dimension = std::make_unique<kit::Dimension>();
    dimension->blockName = QStringLiteral("*D1");
    dimension->text = QString::fromUtf16(u"\u2205<>");
    kit::Dimension& added = drawing.Add(drawing.Model(), std::move(dimension));
    auto arcAligned = std::make_unique<kit::UnknownEntity>(QStringLiteral("ARCALIGNEDTEXT"));
    drawing.Add(drawing.Model(), std::move(arcAligned));
    // Table-lines mode rewrites too.
    EXPECT_TRUE(Walk(drawing, ACCEPT_TABLE_LINES).empty());
    EXPECT_EQ(added.text, kGulimDiameter + "<>");
    EXPECT_EQ(shown.contents, kGulimDiameter + "12");
    EXPECT_EQ(single.text, "%%C12");
    EXPECT_TRUE(Walk(drawing).empty());
}

TEST(TextAccepters, AttributeDefinitionInTheLayoutIsAText)
{
    Drawing drawing;
    auto definition = std::make_unique<kit::AttributeDefinition>();
    definition->text = QStringLiteral("default");
    definition->position = {7, 8, 0};
    drawing.Add(drawing.Model(), std::move(definition));
    const std::vector<Delivered> texts = Walk(drawing);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].contents, "default");
}
