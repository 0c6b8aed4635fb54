/*
 * Describes the record of each DWG object type from R13 on as constant lists of fields, in file
 * order, with version tests and conditions on fields read earlier. Two tables pair a type with its
 * lists: one for types with a fixed number, one for types known by class name. Each entry has two
 * lists, a part shared with related types and the type's own part. `fixed` looks a number up
 * through an index built on first use, and `byClassName` searches the class table by name. Both
 * return pointers into constant tables, or nullptr for a type without a description. Conditions
 * and counts find fields by name, so a count or flag has to stand ahead of whatever uses it.
 */
#include "kit/dwg/DwgObjectTypes.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace kit {

namespace {

using K = DwgFieldKind;
using C = DwgCondition;

// ---- shared parts ---------------------------------------------------------------------------

constexpr DwgFieldDef kNone[] = {{}};

// Field lists read one after the other as one list.
template <std::size_t... N>
constexpr std::array<DwgFieldDef, (N + ...)> Join(const DwgFieldDef (&... lists)[N])
{
    // Filled with empty defs first, then overwritten. The sizes of the joined lists add up to the
    // size of the array, so no empty def is left at the end, where it would read as a nameless
    // field.
    std::array<DwgFieldDef, (N + ...)> all{};
    // Position of the next list in the result. The comma fold runs from left to right, so each
    // list is copied at `at` before `at` grows by its size. For kEmbeddedMText the lists of 26,
    // 19, 18 and 3 fields start at 0, 26, 45 and 63, which makes 66 in all.
    std::size_t at = 0;
    ((std::copy(std::begin(lists), std::end(lists), all.begin() + static_cast<std::ptrdiff_t>(at)), at += N), ...);
    // The defs are copied, not referred to, so the result is one contiguous list. Names used in a
    // condition of a later list can therefore match a field of an earlier one.
    return all;
}

// The first part of the named table entries, such as LAYER, LTYPE or BLOCK_HEADER, read before
// their own list. The control objects do not use it. A change here moves the start of each of
// those entries' own fields. The external reference index is read before 2007 only, while the
// dependent bit after it is read in every version.
constexpr DwgFieldDef kTableEntry[] = {
    Field("name", K::TV),
    Field("flag64", K::B),
    Field("xrefindex", K::BS).before(kDwgR2007),
    Field("xrefdependent", K::B),
    Field("xrefblock", K::H),
};

// The first part of TEXT, ATTRIB and ATTDEF, in two layouts that share their field names. R13 and
// R14 store each value. From 2000 `dataflags` comes first, and a set bit means that the value is
// left out: with 0x15 the elevation, oblique angle and width factor are absent, and the width
// factor then counts as 1.0. The later alignment point is read relative to `insertion`, so that
// field has to come before it.
constexpr DwgFieldDef kTextBody[] = {
    Field("dataflags", K::RC).in(kDwgR2000),
    Field("elevation", K::BD).in(kDwgR13R14),
    Field("elevation", K::RD).in(kDwgR2000).unlessFlag("dataflags", 0x01),
    Field("insertion", K::RD2),
    Field("alignment", K::RD2).in(kDwgR13R14),
    Field("alignment", K::DD2).in(kDwgR2000).from("insertion").unlessFlag("dataflags", 0x02),
    Field("extrusion", K::BE),
    Field("thickness", K::BT),
    Field("oblique", K::BD).in(kDwgR13R14),
    Field("oblique", K::RD).in(kDwgR2000).unlessFlag("dataflags", 0x04),
    Field("rotation", K::BD).in(kDwgR13R14),
    Field("rotation", K::RD).in(kDwgR2000).unlessFlag("dataflags", 0x08),
    Field("height", K::BD).in(kDwgR13R14),
    Field("height", K::RD).in(kDwgR2000),
    Field("widthfactor", K::BD).in(kDwgR13R14),
    Field("widthfactor", K::RD).in(kDwgR2000).unlessFlag("dataflags", 0x10, 1.0),
    Field("text", K::TV),
    Field("generation", K::BS).in(kDwgR13R14),
    Field("generation", K::BS).in(kDwgR2000).unlessFlag("dataflags", 0x20),
    Field("halign", K::BS).in(kDwgR13R14),
    Field("halign", K::BS).in(kDwgR2000).unlessFlag("dataflags", 0x40),
    Field("valign", K::BS).in(kDwgR13R14),
    Field("valign", K::BS).in(kDwgR2000).unlessFlag("dataflags", 0x80),
    Field("style", K::H),
};

// The first part of the dimension types, both the numbered ones and ARC_DIMENSION; the points that
// differ by type follow in their own lists. `pt12` is the one numbered point that belongs here. A
// field added to this list shifts the start of each of those types, so it needs the right version
// test.
constexpr DwgFieldDef kDimension[] = {
    Field("classversion", K::RC).in(kDwgR2010),
    Field("extrusion", K::BD3),
    Field("textmidpoint", K::RD2),
    Field("elevation", K::BD),
    Field("flags1", K::RC),
    Field("usertext", K::TV),
    Field("textrotation", K::BD),
    Field("horizdir", K::BD),
    Field("insscale", K::BD3),
    Field("insrotation", K::BD),
    Field("attachment", K::BS).in(kDwgR2000),
    Field("linespacingstyle", K::BS).in(kDwgR2000),
    Field("linespacingfactor", K::BD).in(kDwgR2000),
    Field("measurement", K::BD).in(kDwgR2000),
    Field("unknownbit", K::B).in(kDwgR2007),
    Field("fliparrow1", K::B).in(kDwgR2007),
    Field("fliparrow2", K::B).in(kDwgR2007),
    Field("pt12", K::RD2),
    Field("dimstyle", K::H),
    Field("block", K::H),
};

// Read on its own for PLOTSETTINGS and as the first part of LAYOUT, under both its number and its
// class name. The plotted view changes its form with the version: before 2004 it is a name in
// `plotviewname`, from 2004 a handle in `plotview`. Code that uses it has to look at the field
// that the version has.
constexpr DwgFieldDef kPlotSettings[] = {
    Field("pagesetupname", K::TV),
    Field("printerconfig", K::TV),
    Field("plotflags", K::BS),
    Field("leftmargin", K::BD),
    Field("bottommargin", K::BD),
    Field("rightmargin", K::BD),
    Field("topmargin", K::BD),
    Field("paperwidth", K::BD),
    Field("paperheight", K::BD),
    Field("papersize", K::TV),
    Field("plotorigin", K::BD2),
    Field("paperunits", K::BS),
    Field("plotrotation", K::BS),
    Field("plottype", K::BS),
    Field("windowmin", K::BD2),
    Field("windowmax", K::BD2),
    Field("plotviewname", K::TV).before(kDwgR2004),
    Field("plotview", K::H).in(kDwgR2004),
    Field("visualstyle", K::H).in(kDwgR2007),
    Field("realworldunits", K::BD),
    Field("drawingunits", K::BD),
    Field("stylesheet", K::TV),
    Field("scaletype", K::BS),
    Field("scalefactor", K::BD),
    Field("paperimageorigin", K::BD2),
    Field("shadeplotmode", K::BS).in(kDwgR2004),
    Field("shadeplotreslevel", K::BS).in(kDwgR2004),
    Field("shadeplotcustomdpi", K::BS).in(kDwgR2004),
};

// Shared by IMAGE and WIPEOUT. `cliptype` chooses the form of the clip boundary: 1 gives two
// corners and no count, any other value gives a count and that many points. With `cliptype` 2 and
// `numclipverts` 5, five points are read and the two corners are skipped. The two forms exclude
// each other, so their conditions have to stay opposites.
constexpr DwgFieldDef kImageBody[] = {
    Field("classversion", K::BL),
    Field("pt0", K::BD3),
    Field("uvector", K::BD3),
    Field("vvector", K::BD3),
    Field("size", K::RD2),
    Field("displayprops", K::BS),
    Field("clipping", K::B),
    Field("brightness", K::RC),
    Field("contrast", K::RC),
    Field("fade", K::RC),
    Field("clipmode", K::B).in(kDwgR2010),
    Field("cliptype", K::BS),
    Field("clipcorner1", K::RD2).when(C::Equal, "cliptype", 1),
    Field("clipcorner2", K::RD2).when(C::Equal, "cliptype", 1),
    Field("numclipverts", K::BL).when(C::NotEqual, "cliptype", 1),
    Field("clipverts", K::RD2).times("numclipverts").when(C::NotEqual, "cliptype", 1),
    Field("imagedef", K::H),
    Field("imagedefreactor", K::H),
};

// ---- entities -------------------------------------------------------------------------------

constexpr DwgFieldDef kText[] = {{}};

// MTEXT: the text and its frame, then from 2018 a copy of its layout, kept when the text is not
// annotative. Multi-line attributes embed the same.
constexpr DwgFieldDef kMTextBody[] = {
    Field("insertion", K::BD3),
    Field("extrusion", K::BD3),
    Field("xaxisdir", K::BD3),
    Field("rectwidth", K::BD),
    Field("rectheight", K::BD).in(kDwgR2007),
    Field("height", K::BD),
    Field("attachment", K::BS),
    Field("drawingdir", K::BS),
    Field("extentsheight", K::BD),
    Field("extentswidth", K::BD),
    Field("text", K::TV),
    Field("linespacingstyle", K::BS).in(kDwgR2000),
    Field("linespacingfactor", K::BD).in(kDwgR2000),
    Field("unknownbit", K::B).in(kDwgR2000),
    Field("backgroundflags", K::BL).in(kDwgR2004),
    Field("backgroundscale", K::BD).in(kDwgR2004).ifFlag("backgroundflags", 1),
    Field("backgroundcolor", K::CMC).in(kDwgR2004).ifFlag("backgroundflags", 1),
    Field("backgroundtransparency", K::BL).in(kDwgR2004).ifFlag("backgroundflags", 1),
    Field("style", K::H),
};

// The second part of MTEXT and a piece of kEmbeddedMText. Each field needs 2018, so an earlier
// MTEXT ends with kMTextBody. The column fields test only `columntype`, which is itself read only
// for a text that is not annotative, so the list relies on an unread `columntype` counting as 0.
// With `columntype` 2 and `columncount` 3, three heights follow; with `columntype` 1 the count,
// width, gutter and two bits are read but no heights.
constexpr DwgFieldDef kMTextLayout[] = {
    Field("notannotative", K::B).in(kDwgR2018),
    Field("contextversion", K::BS).in(kDwgR2018).when(C::NotEqual, "notannotative", 0),
    Field("contextdefault", K::B).in(kDwgR2018).when(C::NotEqual, "notannotative", 0),
    Field("contextapp", K::H).in(kDwgR2018).when(C::NotEqual, "notannotative", 0),
    Field("contextattachment", K::BL).in(kDwgR2018).when(C::NotEqual, "notannotative", 0),
    Field("contextxaxisdir", K::BD3).in(kDwgR2018).when(C::NotEqual, "notannotative", 0),
    Field("contextinsertion", K::BD3).in(kDwgR2018).when(C::NotEqual, "notannotative", 0),
    Field("contextrectwidth", K::BD).in(kDwgR2018).when(C::NotEqual, "notannotative", 0),
    Field("contextrectheight", K::BD).in(kDwgR2018).when(C::NotEqual, "notannotative", 0),
    Field("contextextentswidth", K::BD).in(kDwgR2018).when(C::NotEqual, "notannotative", 0),
    Field("contextextentsheight", K::BD).in(kDwgR2018).when(C::NotEqual, "notannotative", 0),
    Field("columntype", K::BS).in(kDwgR2018).when(C::NotEqual, "notannotative", 0),
    Field("columncount", K::BL).in(kDwgR2018).when(C::NotEqual, "columntype", 0),
    Field("columnwidth", K::BD).in(kDwgR2018).when(C::NotEqual, "columntype", 0),
    Field("columngutter", K::BD).in(kDwgR2018).when(C::NotEqual, "columntype", 0),
    Field("columnautoheight", K::B).in(kDwgR2018).when(C::NotEqual, "columntype", 0),
    Field("columnflowreversed", K::B).in(kDwgR2018).when(C::NotEqual, "columntype", 0),
    Field("columnheights", K::BD).times("columncount").in(kDwgR2018).when(C::Equal, "columntype", 2),
};

// A text embedded in an attribute (from 2018) carries the data of an entity of its own, as the
// record of an entity begins, and its handles.
constexpr DwgFieldDef kEmbeddedEntity[] = {
    Field("entitymode", K::BB),
    Field("numreactors", K::BL),
    Field("noxdictionary", K::B),
    Field("hasdsdata", K::B).in(kDwgR2013),
    Field("color", K::EntityColor),
    Field("linetypescale", K::BD),
    Field("linetypeflags", K::BB),
    Field("plotstyleflags", K::BB),
    Field("materialflags", K::BB).in(kDwgR2007),
    Field("shadowflags", K::RC).in(kDwgR2007),
    Field("fullvisualstyle", K::B).in(kDwgR2010),
    Field("facevisualstyle", K::B).in(kDwgR2010),
    Field("edgevisualstyle", K::B).in(kDwgR2010),
    Field("invisibility", K::BS),
    Field("lineweight", K::RC),
    Field("owner", K::H).when(C::Equal, "entitymode", 0),
    Field("reactors", K::H).times("numreactors"),
    Field("xdictionary", K::H).when(C::Equal, "noxdictionary", 0),
    Field("layer", K::H),
    Field("linetype", K::H).when(C::Equal, "linetypeflags", 3),
    Field("material", K::H).in(kDwgR2007).when(C::Equal, "materialflags", 3),
    Field("shadow", K::H).in(kDwgR2007).when(C::Equal, "shadowflags", 3),
    Field("plotstyle", K::H).when(C::Equal, "plotstyleflags", 3),
    Field("fullvisualstylehandle", K::H).in(kDwgR2010).when(C::NotEqual, "fullvisualstyle", 0),
    Field("facevisualstylehandle", K::H).in(kDwgR2010).when(C::NotEqual, "facevisualstyle", 0),
    Field("edgevisualstylehandle", K::H).in(kDwgR2010).when(C::NotEqual, "edgevisualstyle", 0),
};

// An annotative embedded text keeps its annotation data (the extended data of its application)
// where a text of its own would keep the copy of its layout.
constexpr DwgFieldDef kEmbeddedAnnotation[] = {
    Field("annotationsize", K::BS).when(C::Equal, "notannotative", 0),
    Field("annotation", K::Bytes).from("annotationsize").when(C::Equal, "notannotative", 0),
    Field("annotationapp", K::H).when(C::NotEqual, "annotationsize", 0),
};

// The order matters beyond the file layout: kEmbeddedAnnotation tests `notannotative`, which
// kMTextLayout reads, so it has to come after it. The two are alternatives at run time. A nonzero
// `notannotative` reads the copy of the layout, and 0 reads the annotation size and its bytes
// instead. The entity part comes first because the embedded text starts like a record of its own.
constexpr auto kEmbeddedMText = Join(kEmbeddedEntity, kMTextBody, kMTextLayout, kEmbeddedAnnotation);

// From 2010 the attribute part starts with its class version; from 2018 a kind follows (1 one
// line; 2 and 4 multi-line, with the text embedded and the attributes that continue it).
#define ATTRIBUTE_PART                                                                        \
    Field("version", K::RC).in(kDwgR2010),                                                    \
    Field("mtextkind", K::RC).in(kDwgR2018),                                                  \
    Record("mtext", kEmbeddedMText).in(kDwgR2018).ifFlag("mtextkind", 6),                     \
    Field("numsecondary", K::BS).in(kDwgR2018).ifFlag("mtextkind", 6),                        \
    Field("secondary", K::H).times("numsecondary").in(kDwgR2018).ifFlag("mtextkind", 6),      \
    Field("tag", K::TV),                                                                      \
    Field("fieldlength", K::BS),                                                              \
    Field("attflags", K::RC),                                                                 \
    Field("lockposition", K::B).in(kDwgR2007)

// Follows kTextBody in an ATTRIB record. The test of `mtextkind` against 6 covers both multi-line
// kinds: 2 & 6 is 2 and 4 & 6 is 4, while 1 & 6 is 0, so a one-line attribute goes straight on to
// its tag. `numsecondary` has the same test as the handles it counts.
constexpr DwgFieldDef kAttrib[] = {ATTRIBUTE_PART};

// The same fields as ATTRIB, then the prompt, which only a definition has. From 2010 a second
// version byte stands before the prompt, besides the one that opens the attribute part. Leaving it
// out would start the prompt in the wrong place.
constexpr DwgFieldDef kAttdef[] = {
    ATTRIBUTE_PART,
    Field("definitionversion", K::RC).in(kDwgR2010),
    Field("prompt", K::TV),
};

#undef ATTRIBUTE_PART

// Only the name is read here. The block's base point and the handles of its entities come with the
// BLOCK_HEADER entry.
constexpr DwgFieldDef kBlock[] = {Field("name", K::TV)};

// `hasattribs` decides whether attribute handles follow. Before 2004 these are the first and last
// of a chain; from 2004 a count and one handle for each attribute. `owned` has no condition of its
// own and relies on an unread `numowned` counting as 0. With `hasattribs` 1 and `numowned` 3, a
// 2004 record gives the block, three attributes and `seqend`. The scale has one name but another
// kind from 2000, which takes in the whole scale as one field.
constexpr DwgFieldDef kInsert[] = {
    Field("insertion", K::BD3),
    Field("scale", K::BD3).in(kDwgR13R14),
    Field("scale", K::InsertScale).in(kDwgR2000),
    Field("rotation", K::BD),
    Field("extrusion", K::BD3),
    Field("hasattribs", K::B),
    Field("numowned", K::BL).in(kDwgR2004).when(C::NotEqual, "hasattribs", 0),
    Field("block", K::H),
    Field("firstattrib", K::H).when(C::NotEqual, "hasattribs", 0).before(kDwgR2004),
    Field("lastattrib", K::H).when(C::NotEqual, "hasattribs", 0).before(kDwgR2004),
    Field("owned", K::H).times("numowned").in(kDwgR2004),
    Field("seqend", K::H).when(C::NotEqual, "hasattribs", 0),
};

// An INSERT with the column and row counts and spacings put between `numowned` and `block`. As
// they stand in the middle, the list is written out in full instead of being joined to kInsert. A
// change to the reference fields of kInsert is therefore needed here too, and in kTable, which
// starts with the same fields.
constexpr DwgFieldDef kMInsert[] = {
    Field("insertion", K::BD3),
    Field("scale", K::BD3).in(kDwgR13R14),
    Field("scale", K::InsertScale).in(kDwgR2000),
    Field("rotation", K::BD),
    Field("extrusion", K::BD3),
    Field("hasattribs", K::B),
    Field("numowned", K::BL).in(kDwgR2004).when(C::NotEqual, "hasattribs", 0),
    Field("numcols", K::BS),
    Field("numrows", K::BS),
    Field("colspacing", K::BD),
    Field("rowspacing", K::BD),
    Field("block", K::H),
    Field("firstattrib", K::H).when(C::NotEqual, "hasattribs", 0).before(kDwgR2004),
    Field("lastattrib", K::H).when(C::NotEqual, "hasattribs", 0).before(kDwgR2004),
    Field("owned", K::H).times("numowned").in(kDwgR2004),
    Field("seqend", K::H).when(C::NotEqual, "hasattribs", 0),
};

// ---- tables ---------------------------------------------------------------------------------
//
// A table is a block reference (its anonymous block draws it) with a grid. Up to 2007 the grid
// follows the reference as rows x columns cells; from 2010 the table holds its table content:
// columns, rows of cells with their contents, cell styles and merged ranges, then the table's
// direction and how it breaks.

// Overrides of one cell up to 2007: each flag bit says which value follows.
constexpr DwgFieldDef kTableCellAttdef[] = {
    Field("attdef", K::H),
    Field("index", K::BS),
    Field("text", K::TV),
};

// One cell of the grid up to 2007. Each set bit of `overrideflags` brings one value: 0x21 brings
// the alignment (0x1) and the text height (0x20). The values follow the list, not the order of the
// bits. Each edge has its colour, lineweight and visibility together, with bits four places apart,
// as 0x40, 0x400 and 0x4000 for the top. Sorting the fields by bit would misread a cell that
// overrides more than one edge.
constexpr DwgFieldDef kTableCell[] = {
    Field("celltype", K::BS),   // 1 text, 2 block
    Field("edgeflags", K::RC),
    Field("mergedvalue", K::B),
    Field("autofit", K::B),
    Field("mergedwidth", K::BL),
    Field("mergedheight", K::BL),
    Field("rotation", K::BD),
    Field("valuehandle", K::H),  // text style of a text cell, block of a block cell
    // Before 2007 a text cell keeps its text here (not when it shows a field).
    Field("text", K::TV).before(kDwgR2007).when(C::NullHandle, "valuehandle", 0),
    Field("blockscale", K::BD).when(C::Equal, "celltype", 2),
    Field("hasattdefs", K::B).when(C::Equal, "celltype", 2),
    Field("numattdefs", K::BS).when(C::NotEqual, "hasattdefs", 0),
    Group("attdefs", "numattdefs", kTableCellAttdef),
    Field("hasoverrides", K::B),
    Field("overrideflags", K::BL).when(C::NotEqual, "hasoverrides", 0),
    Field("virtualedges", K::RC).when(C::NotEqual, "hasoverrides", 0),
    Field("alignment", K::BS).ifFlag("overrideflags", 0x1),
    Field("backgroundnone", K::B).ifFlag("overrideflags", 0x2),
    Field("background", K::CMC).ifFlag("overrideflags", 0x4),
    Field("contentcolor", K::CMC).ifFlag("overrideflags", 0x8),
    Field("textstyle", K::H).ifFlag("overrideflags", 0x10),
    Field("textheight", K::BD).ifFlag("overrideflags", 0x20),
    Field("topcolor", K::CMC).ifFlag("overrideflags", 0x40),
    Field("toplineweight", K::BS).ifFlag("overrideflags", 0x400),
    Field("topvisible", K::BS).ifFlag("overrideflags", 0x4000),
    Field("rightcolor", K::CMC).ifFlag("overrideflags", 0x80),
    Field("rightlineweight", K::BS).ifFlag("overrideflags", 0x800),
    Field("rightvisible", K::BS).ifFlag("overrideflags", 0x8000),
    Field("bottomcolor", K::CMC).ifFlag("overrideflags", 0x100),
    Field("bottomlineweight", K::BS).ifFlag("overrideflags", 0x1000),
    Field("bottomvisible", K::BS).ifFlag("overrideflags", 0x10000),
    Field("leftcolor", K::CMC).ifFlag("overrideflags", 0x200),
    Field("leftlineweight", K::BS).ifFlag("overrideflags", 0x2000),
    Field("leftvisible", K::BS).ifFlag("overrideflags", 0x20000),
    // From 2007 the cell's value (its text among others).
    Field("unknown", K::BL).in(kDwgR2007),
    Field("value", K::TableValue).in(kDwgR2007),
};

// Content format of a cell style or a cell content (2010 on).
constexpr DwgFieldDef kTableContentFormat[] = {
    Field("overrideflags", K::BL),
    Field("propertyflags", K::BL),
    Field("datatype", K::BL),
    Field("unittype", K::BL),
    Field("format", K::TV),
    Field("rotation", K::BD),
    Field("blockscale", K::BD),
    Field("alignment", K::BL),
    Field("color", K::CMC),
    Field("textstyle", K::H),
    Field("textheight", K::BD),
};

// One border of a cell style. `edges` equal to 0 ends the entry at once, so an entry that is
// counted in `numborders` may consist of that single number. The other fields are read all
// together or not at all.
constexpr DwgFieldDef kTableBorder[] = {
    Field("edges", K::BL),
    Field("overrides", K::BL).when(C::NotEqual, "edges", 0),
    Field("bordertype", K::BL).when(C::NotEqual, "edges", 0),
    Field("color", K::CMC).when(C::NotEqual, "edges", 0),
    Field("lineweight", K::BL).when(C::NotEqual, "edges", 0),
    Field("linetype", K::H).when(C::NotEqual, "edges", 0),
    Field("visible", K::BL).when(C::NotEqual, "edges", 0),
    Field("spacing", K::BD).when(C::NotEqual, "edges", 0),
};

// Style overrides of a table, a row, a column or a cell (2010 on).
constexpr DwgFieldDef kTableCellStyle[] = {
    Field("styletype", K::BL),
    Field("hasdata", K::BS),
    Field("propertyoverrides", K::BL).when(C::NotEqual, "hasdata", 0),
    Field("mergeflags", K::BL).when(C::NotEqual, "hasdata", 0),
    Field("background", K::CMC).when(C::NotEqual, "hasdata", 0),
    Field("layout", K::BL).when(C::NotEqual, "hasdata", 0),
    OptionalRecord("contentformat", "hasdata", kTableContentFormat),
    Field("marginflags", K::BS).when(C::NotEqual, "hasdata", 0),
    Field("margins", K::BD).repeat(6).ifFlag("marginflags", 1),
    Field("numborders", K::BL).when(C::NotEqual, "hasdata", 0),
    Group("borders", "numborders", kTableBorder),
};

// A name with a value, used for the custom data of cells, columns and rows alike. Each of the
// three reads its own `numitems` just ahead of the group.
constexpr DwgFieldDef kTableCustomItem[] = {
    Field("name", K::TV),
    Field("value", K::TableValue),
};

// The value of one attribute when a cell shows a block. It resembles kTableCellAttdef of the
// earlier layout, but here the text comes before the index, and the index has another kind, so the
// two lists cannot stand in for each other.
constexpr DwgFieldDef kTableContentAttribute[] = {
    Field("attdef", K::H),
    Field("value", K::TV),
    Field("index", K::BL),
};

// One content of a cell; a cell may have several. `contenttype` 1 reads a value. The mask 6 covers
// both 2 and 4, so a field and a block each read one handle into `object`, and only `contenttype`
// tells which of the two it refers to. The attribute count is read for each content type, and the
// format follows only when `hasformat` is nonzero.
constexpr DwgFieldDef kTableContent[] = {
    Field("contenttype", K::BL),   // 1 value, 2 field, 4 block
    Field("value", K::TableValue).when(C::Equal, "contenttype", 1),
    Field("object", K::H).ifFlag("contenttype", 6),
    Field("numattributes", K::BL),
    Group("attributes", "numattributes", kTableContentAttribute),
    Field("hasformat", K::BS),
    OptionalRecord("contentformat", "hasformat", kTableContentFormat),
};

// One measured box of a cell's content. The cell counts these in `numgeometry`, which is read only
// when the cell has geometry, so a cell without it brings no boxes.
constexpr DwgFieldDef kTableGeometry[] = {
    Field("topleft", K::BD3),
    Field("center", K::BD3),
    Field("contentwidth", K::BD),
    Field("contentheight", K::BD),
    Field("width", K::BD),
    Field("height", K::BD),
    Field("unknown", K::BL),
};

// One cell from 2010 on. Its parts follow each other without sizes of their own, so one wrong
// field in a nested list shifts the rest of the cell and the cells after it. The style record is
// read for each cell and may be short, since its own `hasdata` decides what it holds. `linkedrows`
// and `linkedcolumns` come only with linked data, and the geometry fields only when `hasgeometry`
// is nonzero.
constexpr DwgFieldDef kTableContentCell[] = {
    Field("stateflags", K::BL),
    Field("tooltip", K::TV),
    Field("customdata", K::BL),
    Field("numitems", K::BL),
    Group("items", "numitems", kTableCustomItem),
    Field("haslinkeddata", K::BL),
    Field("datalink", K::H).when(C::NotEqual, "haslinkeddata", 0),
    Field("linkedrows", K::BL).when(C::NotEqual, "haslinkeddata", 0),
    Field("linkedcolumns", K::BL).when(C::NotEqual, "haslinkeddata", 0),
    Field("linkedunknown", K::BL).when(C::NotEqual, "haslinkeddata", 0),
    Field("numcontents", K::BL),
    Group("contents", "numcontents", kTableContent),
    Record("style", kTableCellStyle),
    Field("styleid", K::BL),
    Field("hasgeometry", K::BL),
    Field("geometryflags", K::BL).when(C::NotEqual, "hasgeometry", 0),
    Field("widthwithgap", K::BD).when(C::NotEqual, "hasgeometry", 0),
    Field("heightwithgap", K::BD).when(C::NotEqual, "hasgeometry", 0),
    Field("numgeometry", K::BL).when(C::NotEqual, "hasgeometry", 0),
    Field("geometryhandle", K::H).when(C::NotEqual, "hasgeometry", 0),
    Group("geometry", "numgeometry", kTableGeometry),
};

// One column from 2010 on, with its width inside the entry. Up to 2007 the widths stand together
// in `colwidths` of kTable, so code that wants a width has two places to look, by version.
constexpr DwgFieldDef kTableContentColumn[] = {
    Field("name", K::TV),
    Field("customdata", K::BL),
    Field("numitems", K::BL),
    Group("items", "numitems", kTableCustomItem),
    Record("style", kTableCellStyle),
    Field("styleid", K::BL),
    Field("width", K::BD),
};

// One row from 2010 on. The cells come first and the row's own style and height last, so the
// height is known only after its cells are read. Each row has a cell count of its own and does not
// take it from the number of columns in the table.
constexpr DwgFieldDef kTableContentRow[] = {
    Field("numcells", K::BL),
    Group("cells", "numcells", kTableContentCell),
    Field("customdata", K::BL),
    Field("numitems", K::BL),
    Group("items", "numitems", kTableCustomItem),
    Record("style", kTableCellStyle),
    Field("styleid", K::BL),
    Field("height", K::BD),
};

// A merged block of cells given by its first and last row and column, in the order top, left,
// bottom, right. Up to 2007 the merge is kept in the cell itself as `mergedwidth` and
// `mergedheight`, so sizes and positions must not be mixed up between the versions.
constexpr DwgFieldDef kTableMergedRange[] = {
    Field("toprow", K::BL),
    Field("leftcolumn", K::BL),
    Field("bottomrow", K::BL),
    Field("rightcolumn", K::BL),
};

// Place and height of one part of a broken table. The entries are counted by `numheights` of
// kTableBreaks.
constexpr DwgFieldDef kTableBreakHeight[] = {
    Field("position", K::BD3),
    Field("height", K::BD),
    Field("flags", K::BL),
};

// Read only when `hasbreaks` of the table is nonzero. The count of heights comes after the options
// and spacing, and the two unknown numbers have to be read to reach it.
constexpr DwgFieldDef kTableBreaks[] = {
    Field("options", K::BL),
    Field("flowdirection", K::BL),
    Field("spacing", K::BD),
    Field("unknown1", K::BL),
    Field("unknown2", K::BL),
    Field("numheights", K::BL),
    Group("heights", "numheights", kTableBreakHeight),
};

// The rows that one part of the table shows, from a start to an end row. kTable counts these apart
// from the break data, so they are read even when `hasbreaks` is 0.
constexpr DwgFieldDef kTableRowRange[] = {
    Field("position", K::BD3),
    Field("startrow", K::BL),
    Field("endrow", K::BL),
};

// Starts with the fields of kInsert, then takes one of two layouts. The names `numcols`,
// `numrows`, `tablestyle` and `direction` appear once in each, and the version tests keep the two
// apart. Up to 2007 `numcells` follows from the rows and columns read before it: 4 rows and 3
// columns give 12 cells. The border lists have one value for each set bit, so flags of 0x15 bring
// three. From 2010 the cells are nested in the rows, and the overrides of the whole table take the
// form of a cell style.
constexpr DwgFieldDef kTable[] = {
    Field("insertion", K::BD3),
    Field("scale", K::BD3).in(kDwgR13R14),
    Field("scale", K::InsertScale).in(kDwgR2000),
    Field("rotation", K::BD),
    Field("extrusion", K::BD3),
    Field("hasattribs", K::B),
    Field("numowned", K::BL).in(kDwgR2004).when(C::NotEqual, "hasattribs", 0),
    Field("block", K::H),
    Field("firstattrib", K::H).when(C::NotEqual, "hasattribs", 0).before(kDwgR2004),
    Field("lastattrib", K::H).when(C::NotEqual, "hasattribs", 0).before(kDwgR2004),
    Field("owned", K::H).times("numowned").in(kDwgR2004),
    Field("seqend", K::H).when(C::NotEqual, "hasattribs", 0),
    // Up to 2007: the grid and its cells, then overrides of the whole table.
    Field("valueflags", K::BS).before(kDwgR2010),
    Field("direction", K::BD3).before(kDwgR2010),
    Field("numcols", K::BL).before(kDwgR2010),
    Field("numrows", K::BL).before(kDwgR2010),
    Field("colwidths", K::BD).times("numcols").before(kDwgR2010),
    Field("rowheights", K::BD).times("numrows").before(kDwgR2010),
    Field("tablestyle", K::H).before(kDwgR2010),
    Field("numcells", K::TableCellCount).before(kDwgR2010),
    Group("cells", "numcells", kTableCell).before(kDwgR2010),
    Field("hastableoverrides", K::B).before(kDwgR2010),
    Field("tableoverrideflags", K::BL).before(kDwgR2010).when(C::NotEqual, "hastableoverrides", 0),
    Field("titlesuppressed", K::B).before(kDwgR2010).ifFlag("tableoverrideflags", 0x1),
    Field("flowdirection", K::BS).before(kDwgR2010).ifFlag("tableoverrideflags", 0x4),
    Field("horizontalmargin", K::BD).before(kDwgR2010).ifFlag("tableoverrideflags", 0x8),
    Field("verticalmargin", K::BD).before(kDwgR2010).ifFlag("tableoverrideflags", 0x10),
    Field("titlerowcolor", K::CMC).before(kDwgR2010).ifFlag("tableoverrideflags", 0x20),
    Field("headerrowcolor", K::CMC).before(kDwgR2010).ifFlag("tableoverrideflags", 0x40),
    Field("datarowcolor", K::CMC).before(kDwgR2010).ifFlag("tableoverrideflags", 0x80),
    Field("titlerowfillnone", K::B).before(kDwgR2010).ifFlag("tableoverrideflags", 0x100),
    Field("headerrowfillnone", K::B).before(kDwgR2010).ifFlag("tableoverrideflags", 0x200),
    Field("datarowfillnone", K::B).before(kDwgR2010).ifFlag("tableoverrideflags", 0x400),
    Field("titlerowfillcolor", K::CMC).before(kDwgR2010).ifFlag("tableoverrideflags", 0x800),
    Field("headerrowfillcolor", K::CMC).before(kDwgR2010).ifFlag("tableoverrideflags", 0x1000),
    Field("datarowfillcolor", K::CMC).before(kDwgR2010).ifFlag("tableoverrideflags", 0x2000),
    Field("titlerowalignment", K::BS).before(kDwgR2010).ifFlag("tableoverrideflags", 0x4000),
    Field("headerrowalignment", K::BS).before(kDwgR2010).ifFlag("tableoverrideflags", 0x8000),
    Field("datarowalignment", K::BS).before(kDwgR2010).ifFlag("tableoverrideflags", 0x10000),
    Field("titletextstyle", K::H).before(kDwgR2010).ifFlag("tableoverrideflags", 0x20000),
    Field("headertextstyle", K::H).before(kDwgR2010).ifFlag("tableoverrideflags", 0x40000),
    Field("datatextstyle", K::H).before(kDwgR2010).ifFlag("tableoverrideflags", 0x80000),
    Field("titlerowheight", K::BD).before(kDwgR2010).ifFlag("tableoverrideflags", 0x100000),
    Field("headerrowheight", K::BD).before(kDwgR2010).ifFlag("tableoverrideflags", 0x200000),
    Field("datarowheight", K::BD).before(kDwgR2010).ifFlag("tableoverrideflags", 0x400000),
    // Border colours, lineweights and visibility: one value for each flag bit set.
    Field("hasbordercolors", K::B).before(kDwgR2010),
    Field("bordercolorflags", K::BL).before(kDwgR2010).when(C::NotEqual, "hasbordercolors", 0),
    Field("bordercolors", K::CMC).perSetBit("bordercolorflags").before(kDwgR2010),
    Field("hasborderlineweights", K::B).before(kDwgR2010),
    Field("borderlineweightflags", K::BL).before(kDwgR2010).when(C::NotEqual, "hasborderlineweights", 0),
    Field("borderlineweights", K::BS).perSetBit("borderlineweightflags").before(kDwgR2010),
    Field("hasbordervisibility", K::B).before(kDwgR2010),
    Field("bordervisibilityflags", K::BL).before(kDwgR2010).when(C::NotEqual, "hasbordervisibility", 0),
    Field("bordervisibility", K::BS).perSetBit("bordervisibilityflags").before(kDwgR2010),
    // From 2010: the table content.
    Field("unknownrc", K::RC).in(kDwgR2010),
    Field("unknownhandle", K::H).in(kDwgR2010),
    Field("unknownbl", K::BL).in(kDwgR2010),
    Field("unknownbit", K::B).in(kDwgR2010).before(kDwgR2013),
    Field("unknownbl2", K::BL).in(kDwgR2013),
    Field("contentname", K::TV).in(kDwgR2010),
    Field("contentdescription", K::TV).in(kDwgR2010),
    Field("numcols", K::BL).in(kDwgR2010),
    Group("columns", "numcols", kTableContentColumn).in(kDwgR2010),
    Field("numrows", K::BL).in(kDwgR2010),
    Group("rows", "numrows", kTableContentRow).in(kDwgR2010),
    Field("numfieldrefs", K::BL).in(kDwgR2010),
    Field("fieldrefs", K::H).times("numfieldrefs").in(kDwgR2010),
    Record("tablestyleoverrides", kTableCellStyle).in(kDwgR2010),
    Field("nummerged", K::BL).in(kDwgR2010),
    Group("merged", "nummerged", kTableMergedRange).in(kDwgR2010),
    Field("tablestyle", K::H).in(kDwgR2010),
    Field("unknownbs", K::BS).in(kDwgR2010),
    Field("direction", K::BD3).in(kDwgR2010),
    Field("hasbreaks", K::BL).in(kDwgR2010),
    OptionalRecord("breaks", "hasbreaks", kTableBreaks).in(kDwgR2010),
    Field("numrowranges", K::BL).in(kDwgR2010),
    Group("rowranges", "numrowranges", kTableRowRange).in(kDwgR2010),
};

// A vertex of a 2D polyline. Both widths come through one kind made for them. From 2010 an id
// stands between the bulge and the tangent direction; without its version test an earlier record
// would lose its tangent to the id.
constexpr DwgFieldDef kVertex2d[] = {
    Field("flags", K::RC),
    Field("point", K::BD3),
    Field("widths", K::VertexWidths),
    Field("bulge", K::BD),
    Field("vertexid", K::BL).in(kDwgR2010),
    Field("tangentdir", K::BD),
};

// Flags and a point, shared by the vertices of 3D polylines, meshes and polyface meshes. Only the
// type number tells these apart, so a field added for one of them needs a list of its own.
constexpr DwgFieldDef kVertex3d[] = {
    Field("flags", K::RC),
    Field("point", K::BD3),
};

// A face of a polyface mesh. It has no flags and no point, only the numbers of up to four
// vertices, so its shape can be worked out only together with the VERTEX_PFACE entities of the
// same polyline.
constexpr DwgFieldDef kVertexPFaceFace[] = {
    Field("vertex1", K::BS),
    Field("vertex2", K::BS),
    Field("vertex3", K::BS),
    Field("vertex4", K::BS),
};

// The vertices are entities of their own, reached by handle. Before 2004 only the first and last
// are named, and the ones between have to be found by following the entities. From 2004 `numowned`
// handles name them all. Unlike in kInsert, the count has no condition, because no flag here says
// that a polyline has no vertices. `seqend` is read in both forms.
constexpr DwgFieldDef kPolyline2d[] = {
    Field("flags", K::BS),
    Field("curvetype", K::BS),
    Field("startwidth", K::BD),
    Field("endwidth", K::BD),
    Field("thickness", K::BT),
    Field("elevation", K::BD),
    Field("extrusion", K::BE),
    Field("numowned", K::BL).in(kDwgR2004),
    Field("firstvertex", K::H).before(kDwgR2004),
    Field("lastvertex", K::H).before(kDwgR2004),
    Field("owned", K::H).times("numowned").in(kDwgR2004),
    Field("seqend", K::H),
};

// As for the 2D polyline, but with two separate bytes for spline and closed flags in place of one
// flag number. Bits tested for a 2D polyline therefore cannot be applied to the fields of this
// one.
constexpr DwgFieldDef kPolyline3d[] = {
    Field("splineflags", K::RC),
    Field("closedflags", K::RC),
    Field("numowned", K::BL).in(kDwgR2004),
    Field("firstvertex", K::H).before(kDwgR2004),
    Field("lastvertex", K::H).before(kDwgR2004),
    Field("owned", K::H).times("numowned").in(kDwgR2004),
    Field("seqend", K::H),
};

// `numverts` and `numfaces` describe the mesh, while `numowned` alone says how many handles follow
// from 2004. The handles must be counted by `numowned`, not by the sum of the other two.
constexpr DwgFieldDef kPolylinePFace[] = {
    Field("numverts", K::BS),
    Field("numfaces", K::BS),
    Field("numowned", K::BL).in(kDwgR2004),
    Field("firstvertex", K::H).before(kDwgR2004),
    Field("lastvertex", K::H).before(kDwgR2004),
    Field("owned", K::H).times("numowned").in(kDwgR2004),
    Field("seqend", K::H),
};

// A mesh of M by N vertices. The two densities are separate from the two counts, and neither pair
// sets the number of handles, which is `numowned` from 2004.
constexpr DwgFieldDef kPolylineMesh[] = {
    Field("flags", K::BS),
    Field("curvetype", K::BS),
    Field("mcount", K::BS),
    Field("ncount", K::BS),
    Field("mdensity", K::BS),
    Field("ndensity", K::BS),
    Field("numowned", K::BL).in(kDwgR2004),
    Field("firstvertex", K::H).before(kDwgR2004),
    Field("lastvertex", K::H).before(kDwgR2004),
    Field("owned", K::H).times("numowned").in(kDwgR2004),
    Field("seqend", K::H),
};

// The fields of CIRCLE followed by the two angles. The angles come last, after thickness and
// extrusion, not next to the radius.
constexpr DwgFieldDef kArc[] = {
    Field("center", K::BD3),
    Field("radius", K::BD),
    Field("thickness", K::BT),
    Field("extrusion", K::BE),
    Field("startangle", K::BD),
    Field("endangle", K::BD),
};

// Equal to the first four fields of kArc, but kept as a list of its own, so a change to one does
// not reach the other.
constexpr DwgFieldDef kCircle[] = {
    Field("center", K::BD3),
    Field("radius", K::BD),
    Field("thickness", K::BT),
    Field("extrusion", K::BE),
};

// R13 and R14 have two separate end points. From 2000 both are read as one field called `points`,
// through a kind that covers the two together. Code that takes a line from the record has to
// choose the names by version, as `start` and `end` are not read from 2000 on.
constexpr DwgFieldDef kLine[] = {
    Field("start", K::BD3).in(kDwgR13R14),
    Field("end", K::BD3).in(kDwgR13R14),
    Field("points", K::LinePoints).in(kDwgR2000),
    Field("thickness", K::BT),
    Field("extrusion", K::BE),
};

// The point order differs from one dimension type to the next: here `pt10` comes first, in
// kDimLinear and kDimAligned last. The points have the same kind, so swapping two of them would
// read without an error and draw a wrong dimension.
constexpr DwgFieldDef kDimOrdinate[] = {
    Field("pt10", K::BD3),
    Field("pt13", K::BD3),
    Field("pt14", K::BD3),
    Field("flags2", K::RC),
};

// The fields of an aligned dimension plus the rotation of the dimension line at the end. An
// aligned dimension does not need that rotation, as its direction follows from its points.
constexpr DwgFieldDef kDimLinear[] = {
    Field("pt13", K::BD3),
    Field("pt14", K::BD3),
    Field("pt10", K::BD3),
    Field("extlinerotation", K::BD),
    Field("dimrotation", K::BD),
};

// Ends with the rotation of the extension lines. It must not gain the `dimrotation` of kDimLinear,
// which would read past what this record holds.
constexpr DwgFieldDef kDimAligned[] = {
    Field("pt13", K::BD3),
    Field("pt14", K::BD3),
    Field("pt10", K::BD3),
    Field("extlinerotation", K::BD),
};

// An angle given by three points and the place of the arc. Unlike kDimAng2Ln it has four points of
// one kind and no `pt16`.
constexpr DwgFieldDef kDimAng3Pt[] = {
    Field("pt10", K::BD3),
    Field("pt13", K::BD3),
    Field("pt14", K::BD3),
    Field("pt15", K::BD3),
};

// An angle between two lines. `pt16` comes first and is the only point with two coordinates; the
// other four have three. `pt10`, which opens the three-point form, ends this one.
constexpr DwgFieldDef kDimAng2Ln[] = {
    Field("pt16", K::RD2),
    Field("pt13", K::BD3),
    Field("pt14", K::BD3),
    Field("pt15", K::BD3),
    Field("pt10", K::BD3),
};

// Used for both radius and diameter dimensions. The fields are the same, so the meaning of `pt10`
// and `pt15` depends on the type number, and code that draws them has to look at it.
constexpr DwgFieldDef kDimRadius[] = {
    Field("pt10", K::BD3),
    Field("pt15", K::BD3),
    Field("leaderlength", K::BD),
};

// Used by the class type ARC_DIMENSION only, after kDimension. The two leader points have no
// condition on `hasleader`: they are read even when it is 0, and their values then matter only to
// code that checks the flag.
constexpr DwgFieldDef kDimArc[] = {
    Field("pt10", K::BD3),
    Field("pt13", K::BD3),
    Field("pt14", K::BD3),
    Field("pt15", K::BD3),
    Field("partial", K::B),
    Field("startparam", K::BD),
    Field("endparam", K::BD),
    Field("hasleader", K::B),
    Field("leaderpt1", K::BD3),
    Field("leaderpt2", K::BD3),
};

// The position is three separate numbers instead of one point field, so code that takes the
// position by a single name, as it can for a circle's centre, has to put it together from `x`, `y`
// and `z`.
constexpr DwgFieldDef kPoint[] = {
    Field("x", K::BD),
    Field("y", K::BD),
    Field("z", K::BD),
    Field("thickness", K::BT),
    Field("extrusion", K::BE),
    Field("xaxisangle", K::BD),
};

// R13 and R14 have four corners and then the flags of hidden edges. From 2000 a single field of a
// special kind stands for the whole record, so `corner1` to `corner4` and `invisible` are not read
// under those names.
constexpr DwgFieldDef k3dFace[] = {
    Field("corner1", K::BD3).in(kDwgR13R14),
    Field("corner2", K::BD3).in(kDwgR13R14),
    Field("corner3", K::BD3).in(kDwgR13R14),
    Field("corner4", K::BD3).in(kDwgR13R14),
    Field("invisible", K::BS).in(kDwgR13R14),
    Field("corners", K::Face3dCorners).in(kDwgR2000),
};

// Used for SOLID and TRACE. The corners have two coordinates and share the one `elevation`, so the
// figure is flat in the plane that `extrusion` gives.
constexpr DwgFieldDef kSolid[] = {
    Field("thickness", K::BT),
    Field("elevation", K::BD),
    Field("corner1", K::RD2),
    Field("corner2", K::RD2),
    Field("corner3", K::RD2),
    Field("corner4", K::RD2),
    Field("extrusion", K::BE),
};

// Thickness and extrusion use the plain kinds here, not the special ones that LINE, ARC and CIRCLE
// use for the same names. Making them alike would misread the record. The shape is found by
// `shapeno` in the file that `shapefile` refers to.
constexpr DwgFieldDef kShape[] = {
    Field("insertion", K::BD3),
    Field("scale", K::BD),
    Field("rotation", K::BD),
    Field("widthfactor", K::BD),
    Field("oblique", K::BD),
    Field("thickness", K::BD),
    Field("shapeno", K::BS),
    Field("extrusion", K::BD3),
    Field("shapefile", K::H),
};

// R13 and R14 keep only the centre, the size and one handle here; the view itself is stored from
// 2000. `vpentheader` is listed twice because its place among the handles differs: alone in R13
// and R14, after the clip boundary from 2000, and gone from 2004. `numfrozenlayers` is read well
// ahead of its handles. A new handle has to go in its right place among the other handles, since
// they are told apart by order alone.
constexpr DwgFieldDef kViewport[] = {
    Field("center", K::BD3),
    Field("width", K::BD),
    Field("height", K::BD),
    Field("viewtarget", K::BD3).in(kDwgR2000),
    Field("viewdirection", K::BD3).in(kDwgR2000),
    Field("twist", K::BD).in(kDwgR2000),
    Field("viewheight", K::BD).in(kDwgR2000),
    Field("lenslength", K::BD).in(kDwgR2000),
    Field("frontclip", K::BD).in(kDwgR2000),
    Field("backclip", K::BD).in(kDwgR2000),
    Field("snapangle", K::BD).in(kDwgR2000),
    Field("viewcenter", K::RD2).in(kDwgR2000),
    Field("snapbase", K::RD2).in(kDwgR2000),
    Field("snapspacing", K::RD2).in(kDwgR2000),
    Field("gridspacing", K::RD2).in(kDwgR2000),
    Field("circlezoom", K::BS).in(kDwgR2000),
    Field("gridmajor", K::BS).in(kDwgR2007),
    Field("numfrozenlayers", K::BL).in(kDwgR2000),
    Field("statusflags", K::BL).in(kDwgR2000),
    Field("stylesheet", K::TV).in(kDwgR2000),
    Field("rendermode", K::RC).in(kDwgR2000),
    Field("ucsatorigin", K::B).in(kDwgR2000),
    Field("ucsperviewport", K::B).in(kDwgR2000),
    Field("ucsorigin", K::BD3).in(kDwgR2000),
    Field("ucsxaxis", K::BD3).in(kDwgR2000),
    Field("ucsyaxis", K::BD3).in(kDwgR2000),
    Field("ucselevation", K::BD).in(kDwgR2000),
    Field("ucsorthoview", K::BS).in(kDwgR2000),
    Field("shadeplotmode", K::BS).in(kDwgR2004),
    Field("defaultlights", K::B).in(kDwgR2007),
    Field("defaultlightingtype", K::RC).in(kDwgR2007),
    Field("brightness", K::BD).in(kDwgR2007),
    Field("contrast", K::BD).in(kDwgR2007),
    Field("ambientcolor", K::CMC).in(kDwgR2007),
    Field("vpentheader", K::H).in(kDwgR13R14),
    Field("frozenlayers", K::H).times("numfrozenlayers").in(kDwgR2000),
    Field("clipboundary", K::H).in(kDwgR2000),
    Field("vpentheader", K::H).in(kDwgR2000).before(kDwgR2004),
    Field("nameducs", K::H).in(kDwgR2000),
    Field("baseucs", K::H).in(kDwgR2000),
    Field("background", K::H).in(kDwgR2007),
    Field("visualstyle", K::H).in(kDwgR2007),
    Field("shadeplot", K::H).in(kDwgR2007),
    Field("sun", K::H).in(kDwgR2007),
};

// The minor axis is not stored, only its ratio to the major one. A major axis of length 4 with a
// ratio of 0.5 gives a minor axis of length 2. `majoraxis` carries the direction as well as the
// length.
constexpr DwgFieldDef kEllipse[] = {
    Field("center", K::BD3),
    Field("majoraxis", K::BD3),
    Field("extrusion", K::BD3),
    Field("axisratio", K::BD),
    Field("startangle", K::BD),
    Field("endangle", K::BD),
};

// One control point. `weighted` is not a field of this list but of kSpline, so the condition has
// to be looked up in the record around the group. Renaming the field there would break the test
// here.
constexpr DwgFieldDef kSplineControl[] = {
    Field("point", K::BD3),
    Field("weight", K::BD).when(C::NotEqual, "weighted", 0),
};

// `scenario` divides the fields: 1 is a spline by knots and control points, 2 one by fit points.
// The three lists at the end have no condition and rely on a count that was not read being 0. With
// `scenario` 1, 8 knots, 4 control points and `weighted` 0, the record gives eight knots, four
// points without weights and no fit points. From 2013 a special kind works out `scenario`, and the
// other fields then test it as before.
constexpr DwgFieldDef kSpline[] = {
    Field("scenario", K::BL).before(kDwgR2013),
    Field("scenario", K::SplineScenario).in(kDwgR2013),
    Field("degree", K::BL),
    Field("fittolerance", K::BD).when(C::Equal, "scenario", 2),
    Field("begintangent", K::BD3).when(C::Equal, "scenario", 2),
    Field("endtangent", K::BD3).when(C::Equal, "scenario", 2),
    Field("numfitpts", K::BL).when(C::Equal, "scenario", 2),
    Field("rational", K::B).when(C::Equal, "scenario", 1),
    Field("closed", K::B).when(C::Equal, "scenario", 1),
    Field("periodic", K::B).when(C::Equal, "scenario", 1),
    Field("knottolerance", K::BD).when(C::Equal, "scenario", 1),
    Field("ctrltolerance", K::BD).when(C::Equal, "scenario", 1),
    Field("numknots", K::BL).when(C::Equal, "scenario", 1),
    Field("numctrlpts", K::BL).when(C::Equal, "scenario", 1),
    Field("weighted", K::B).when(C::Equal, "scenario", 1),
    Field("knots", K::BD).times("numknots"),
    Group("ctrlpts", "numctrlpts", kSplineControl),
    Field("fitpts", K::BD3).times("numfitpts"),
};

// A base point and a direction, shared by RAY and XLINE. Only the type number tells whether the
// line runs one way or both ways from the point.
constexpr DwgFieldDef kRay[] = {
    Field("point", K::BD3),
    Field("vector", K::BD3),
};

// Three unknown fields occur twice, as their order differs by version: in R13 and R14 the two bits
// come before the number, from 2000 after it. `unknownpt` is left out for R13 alone. The dimension
// gap and arrowhead size are stored here up to R14, while later records give only the style to
// take them from. The unknown fields have to stay, since the reader gets to the fields after them
// only by reading them.
constexpr DwgFieldDef kLeader[] = {
    Field("unknownbit", K::B),
    Field("annottype", K::BS),
    Field("pathtype", K::BS),
    Field("numpoints", K::BL),
    Field("points", K::BD3).times("numpoints"),
    Field("endptproj", K::BD3),
    Field("extrusion", K::BD3),
    Field("xdirection", K::BD3),
    Field("offsettoblockins", K::BD3),
    Field("unknownpt", K::BD3).in(kDwgR14 | kDwgR2000),
    Field("dimgap", K::BD).in(kDwgR13R14),
    // From 2010 the annotation's box is no longer kept.
    Field("boxheight", K::BD).before(kDwgR2010),
    Field("boxwidth", K::BD).before(kDwgR2010),
    Field("hooklineonxdir", K::B),
    Field("arrowheadon", K::B),
    Field("arrowheadtype", K::BS).in(kDwgR13R14),
    Field("dimasz", K::BD).in(kDwgR13R14),
    Field("unknownb1", K::B).in(kDwgR13R14),
    Field("unknownb2", K::B).in(kDwgR13R14),
    Field("unknownbs", K::BS).in(kDwgR13R14),
    Field("byblockcolor", K::BS).in(kDwgR13R14),
    Field("unknownb3", K::B).in(kDwgR13R14),
    Field("unknownb4", K::B).in(kDwgR13R14),
    Field("unknownbs", K::BS).in(kDwgR2000),
    Field("unknownb1", K::B).in(kDwgR2000),
    Field("unknownb2", K::B).in(kDwgR2000),
    Field("annotation", K::H),
    Field("dimstyle", K::H),
};

// MULTILEADER: its leaders and its content as they are at its annotation scale (the context),
// then the values of its style that it overrides.
constexpr DwgFieldDef kMLeaderBreak[] = {
    Field("start", K::BD3),
    Field("end", K::BD3),
};

// One leader line, nested in a root. Its points and its breaks have separate counts, each ahead of
// its own list. The look of a single line, from its type to its flags, is stored from 2010 only;
// before that the values of the whole multileader apply.
constexpr DwgFieldDef kMLeaderLine[] = {
    Field("numpoints", K::BL),
    Field("points", K::BD3).times("numpoints"),
    Field("numbreaks", K::BL),
    Group("breaks", "numbreaks", kMLeaderBreak),
    Field("lineindex", K::BL),
    Field("leadertype", K::BS).in(kDwgR2010),
    Field("color", K::CMC).in(kDwgR2010),
    Field("linetype", K::H).in(kDwgR2010),
    Field("lineweight", K::BL).in(kDwgR2010),
    Field("arrowsize", K::BD).in(kDwgR2010),
    Field("arrowhead", K::H).in(kDwgR2010),
    Field("flags", K::BL).in(kDwgR2010),
};

// One place where leader lines meet the content. Both bits are read before either optional field,
// so `haslastpoint` 0 and `hasdogleg` 1 read the vector straight after the bits. Breaks occur at
// two levels, for the root itself and inside each line. `dogleglength` is read even without a
// dogleg.
constexpr DwgFieldDef kMLeaderRoot[] = {
    Field("haslastpoint", K::B),
    Field("hasdogleg", K::B),
    Field("lastpoint", K::BD3).when(C::NotEqual, "haslastpoint", 0),
    Field("doglegvector", K::BD3).when(C::NotEqual, "hasdogleg", 0),
    Field("numbreaks", K::BL),
    Group("breaks", "numbreaks", kMLeaderBreak),
    Field("leaderindex", K::BL),
    Field("dogleglength", K::BD),
    Field("numlines", K::BL),
    Group("lines", "numlines", kMLeaderLine),
    Field("attachmentdirection", K::BS).in(kDwgR2010),
};

// Read as a whole when `hastext` is nonzero; no field in it depends on another except the column
// sizes. The background values are read even when `backgroundenabled` is 0, so that bit decides
// whether they count, not whether they are there.
constexpr DwgFieldDef kMLeaderText[] = {
    Field("label", K::TV),
    Field("normal", K::BD3),
    Field("style", K::H),
    Field("location", K::BD3),
    Field("direction", K::BD3),
    Field("rotation", K::BD),
    Field("width", K::BD),
    Field("height", K::BD),
    Field("linespacingfactor", K::BD),
    Field("linespacingstyle", K::BS),
    Field("color", K::CMC),
    Field("alignment", K::BS),
    Field("flowdirection", K::BS),
    Field("backgroundcolor", K::CMC),
    Field("backgroundscale", K::BD),
    Field("backgroundtransparency", K::BL),
    Field("backgroundenabled", K::B),
    Field("backgroundmask", K::B),
    Field("columntype", K::BS),
    Field("autoheight", K::B),
    Field("columnwidth", K::BD),
    Field("columngutter", K::BD),
    Field("columnflowreversed", K::B),
    Field("numcolumnsizes", K::BL),
    Field("columnsizes", K::BD).times("numcolumnsizes"),
    Field("wordbreak", K::B),
    Field("unknownbit", K::B),
};

// Read when the content is a block. The transform is a fixed run of sixteen numbers with no count
// in the file. It is stored next to the location, scale and rotation, not in place of them.
constexpr DwgFieldDef kMLeaderBlock[] = {
    Field("block", K::H),
    Field("normal", K::BD3),
    Field("location", K::BD3),
    Field("scale", K::BD3),
    Field("rotation", K::BD),
    Field("color", K::CMC),
    Field("transform", K::BD).repeat(16),
};

// Used before 2010 only. The bit and the handle are read for each arrowhead, whatever the bit
// says.
constexpr DwgFieldDef kMLeaderArrowhead[] = {
    Field("isdefault", K::B),
    Field("arrowhead", K::H),
};

// The text for one attribute of the content block, matched to its definition by the handle. Labels
// are counted in kMLeader, outside the record of the block.
constexpr DwgFieldDef kMLeaderBlockLabel[] = {
    Field("attdef", K::H),
    Field("text", K::TV),
    Field("uiindex", K::BS),
    Field("width", K::BD),
};

// The context comes first, up to the attachments after `normalreversed`, then the style values.
// `hasblock` is read only when `hastext` is 0, so text and block never both follow: `hastext` 1
// reads the text record and goes on to `basepoint`. `overrides` is no condition for the fields
// after it, which are read whether overridden or not. The arrowhead group needs the same version
// test as its count. Names starting with `context` keep the values of the context apart from those
// of the style.
constexpr DwgFieldDef kMLeader[] = {
    Field("classversion", K::BS).in(kDwgR2010),
    Field("numroots", K::BL),
    Group("roots", "numroots", kMLeaderRoot),
    Field("contextscale", K::BD),
    Field("contentbase", K::BD3),
    Field("contexttextheight", K::BD),
    Field("contextarrowsize", K::BD),
    Field("landinggap", K::BD),
    Field("contextleftattachment", K::BS),
    Field("contextrightattachment", K::BS),
    Field("contextalignment", K::BS),
    Field("contextattachment", K::BS),
    Field("hastext", K::B),
    OptionalRecord("text", "hastext", kMLeaderText),
    Field("hasblock", K::B).when(C::Equal, "hastext", 0),
    OptionalRecord("block", "hasblock", kMLeaderBlock),
    Field("basepoint", K::BD3),
    Field("basedirection", K::BD3),
    Field("basevertical", K::BD3),
    Field("normalreversed", K::B),
    Field("contexttopattachment", K::BS).in(kDwgR2010),
    Field("contextbottomattachment", K::BS).in(kDwgR2010),
    Field("mleaderstyle", K::H),
    Field("overrides", K::BL),
    Field("leadertype", K::BS),
    Field("linecolor", K::CMC),
    Field("linetype", K::H),
    Field("lineweight", K::BL),
    Field("landing", K::B),
    Field("dogleg", K::B),
    Field("landingdistance", K::BD),
    Field("arrowhead", K::H),
    Field("arrowheadsize", K::BD),
    Field("contenttype", K::BS),
    Field("textstyle", K::H),
    Field("textleftattachment", K::BS),
    Field("textrightattachment", K::BS),
    Field("textangletype", K::BS),
    Field("textalignment", K::BS),
    Field("textcolor", K::CMC),
    Field("textframe", K::B),
    Field("blockcontent", K::H),
    Field("blockcolor", K::CMC),
    Field("blockscale", K::BD3),
    Field("blockrotation", K::BD),
    Field("blockconnection", K::BS),
    Field("annotative", K::B),
    // Up to 2007 the arrowheads of the style (from 2010 each leader line names its own).
    Field("numarrowheads", K::BL).before(kDwgR2010),
    Group("arrowheads", "numarrowheads", kMLeaderArrowhead).before(kDwgR2010),
    Field("numblocklabels", K::BL),
    Group("blocklabels", "numblocklabels", kMLeaderBlockLabel),
    Field("textdirectionnegative", K::B),
    Field("ipealignment", K::BS),
    Field("justification", K::BS),
    Field("scalefactor", K::BD),
    Field("attachmentdirection", K::BS).in(kDwgR2010),
    Field("topattachment", K::BS).in(kDwgR2010),
    Field("bottomattachment", K::BS).in(kDwgR2010),
    Field("textextended", K::B).in(kDwgR2013),
};

// R13 and R14 have three more fields in front, among them the height and gap. From 2000 the record
// starts at the insertion point, and the style is the only source for those two.
constexpr DwgFieldDef kTolerance[] = {
    Field("unknownbs", K::BS).in(kDwgR13R14),
    Field("height", K::BD).in(kDwgR13R14),
    Field("dimgap", K::BD).in(kDwgR13R14),
    Field("insertion", K::BD3),
    Field("xdirection", K::BD3),
    Field("extrusion", K::BD3),
    Field("text", K::TV),
    Field("dimstyle", K::H),
};

// The parameters of one line of the multiline at one vertex. Both counts may be 0, which leaves
// just the two counts, and they have to be read even so.
constexpr DwgFieldDef kMLineLine[] = {
    Field("numsegparms", K::BS),
    Field("segparms", K::BD).times("numsegparms"),
    Field("numareafillparms", K::BS),
    Field("areafillparms", K::BD).times("numareafillparms"),
};

// `numlines` is not in this list: it comes from kMLine and is the same for each vertex, so it is
// stored once. The lookup has to reach the record around the group, and the name must stay the
// same in both lists.
constexpr DwgFieldDef kMLineVertex[] = {
    Field("point", K::BD3),
    Field("direction", K::BD3),
    Field("miter", K::BD3),
    Group("lines", "numlines", kMLineLine),
};

// Two counts drive nested groups: `numverts` for the vertices and `numlines` for the lines in each
// of them. With 3 vertices and 2 lines, six kMLineLine entries are read. `numlines` has to stand
// ahead of the vertices for this to work.
constexpr DwgFieldDef kMLine[] = {
    Field("scale", K::BD),
    Field("justification", K::RC),
    Field("basepoint", K::BD3),
    Field("extrusion", K::BD3),
    Field("openclosed", K::BS),
    Field("numlines", K::RC),
    Field("numverts", K::BS),
    Group("vertices", "numverts", kMLineVertex),
    Field("mlinestyle", K::H),
};

// Start and end width of one segment. The entries are present only when bit 32 of the polyline's
// `flag` brought a count for them.
constexpr DwgFieldDef kLwWidth[] = {
    Field("start", K::BD),
    Field("end", K::BD),
};

// `flag` decides which values and counts are there. A flag of 20 (16 + 4) reads the constant
// width, the number of points, the number of bulges, the points and the bulges; elevation,
// thickness, extrusion, ids and widths are absent. All counts come before the first list, so a
// count cannot be moved next to its list. The optional values follow in the order 4, 8, 2, 1 of
// their bits, which is the order in the file.
constexpr DwgFieldDef kLwPolylineFull[] = {
    Field("flag", K::BS),
    Field("constwidth", K::BD).ifFlag("flag", 4),
    Field("elevation", K::BD).ifFlag("flag", 8),
    Field("thickness", K::BD).ifFlag("flag", 2),
    Field("extrusion", K::BD3).ifFlag("flag", 1),
    Field("numpoints", K::BL),
    Field("numbulges", K::BL).ifFlag("flag", 16),
    // From 2010 vertices may carry ids (dynamic blocks): a count, and one id per vertex.
    Field("numvertexids", K::BL).in(kDwgR2010).ifFlag("flag", 1024),
    Field("numwidths", K::BL).ifFlag("flag", 32),
    Field("points", K::LwPoints).from("numpoints"),
    Field("bulges", K::BD).times("numbulges"),
    Field("vertexids", K::BL).times("numvertexids").in(kDwgR2010),
    Group("widths", "numwidths", kLwWidth),
};

// One family of parallel pattern lines. `numdashes` may be 0, for unbroken lines, and then no
// lengths follow.
constexpr DwgFieldDef kHatchDashes[] = {
    Field("angle", K::BD),
    Field("basepoint", K::BD2),
    Field("offset", K::BD2),
    Field("numdashes", K::BS),
    Field("dashes", K::BD).times("numdashes"),
};

// One colour of a gradient with its value, counted by `numgradientcolors` and read from 2004 only.
constexpr DwgFieldDef kGradientColor[] = {
    Field("value", K::BD),
    Field("color", K::CMC),
};

// The gradient comes first and from 2004 is read even for a plain hatch, with `isgradient` to
// tell. A solid fill skips the angle, scale and pattern lines. `pixelsizeflag` and
// `boundaryhandlecount` are not fields of this list, so they have to be set by the time
// `pixelsize` and `boundaries` are reached, and `paths` is the field that describes the
// boundaries. It must stay ahead of both. The boundary handles of all paths are read as one run at
// the end.
constexpr DwgFieldDef kHatch[] = {
    Field("isgradient", K::BL).in(kDwgR2004),
    Field("gradientreserved", K::BL).in(kDwgR2004),
    Field("gradientangle", K::BD).in(kDwgR2004),
    Field("gradientshift", K::BD).in(kDwgR2004),
    Field("gradientsinglecolor", K::BL).in(kDwgR2004),
    Field("gradienttint", K::BD).in(kDwgR2004),
    Field("numgradientcolors", K::BL).in(kDwgR2004),
    Group("gradientcolors", "numgradientcolors", kGradientColor).in(kDwgR2004),
    Field("gradientname", K::TV).in(kDwgR2004),
    Field("elevation", K::BD),
    Field("extrusion", K::BD3),
    Field("pattern", K::TV),
    Field("solidfill", K::B),
    Field("associative", K::B),
    Field("numpaths", K::BL),
    Field("paths", K::HatchPaths).from("numpaths"),
    Field("style", K::BS),
    Field("patterntype", K::BS),
    Field("angle", K::BD).when(C::Equal, "solidfill", 0),
    Field("scale", K::BD).when(C::Equal, "solidfill", 0),
    Field("double", K::B).when(C::Equal, "solidfill", 0),
    Field("numdeflines", K::BS).when(C::Equal, "solidfill", 0),
    Group("deflines", "numdeflines", kHatchDashes).when(C::Equal, "solidfill", 0),
    Field("pixelsize", K::BD).when(C::NotEqual, "pixelsizeflag", 0),
    Field("numseeds", K::BL),
    Field("seeds", K::RD2).times("numseeds"),
    Field("boundaries", K::H).times("boundaryhandlecount"),
};

// The embedded object is kept as bytes, not taken apart. `datalength` gives their number, and the
// byte after them from 2000 is found only if that number is right.
constexpr DwgFieldDef kOle2Frame[] = {
    Field("flags", K::BS),
    Field("mode", K::BS).in(kDwgR2000),
    Field("datalength", K::BL),
    Field("data", K::Bytes).from("datalength"),
    Field("lockaspect", K::RC).in(kDwgR2000),
};

// ---- objects --------------------------------------------------------------------------------

constexpr DwgFieldDef kBlockControl[] = {
    Field("numentries", K::BL),
    Field("entries", K::H).times("numentries"),
    Field("modelspace", K::H),
    Field("paperspace", K::H),
};

// The two built-in linetypes are not among the counted entries. With `numentries` 3, five handles
// are read: three entries, then the two fixed ones. BLOCK_CONTROL treats model and paper space in
// the same way.
constexpr DwgFieldDef kLtypeControl[] = {
    Field("numentries", K::BL),
    Field("entries", K::H).times("numentries"),
    Field("byblock", K::H),
    Field("bylayer", K::H),
};

// From 2000 a second, smaller count stands between the number of entries and the handles. Its
// handles come after those of the entries, so without `numextra` they would be left unread.
constexpr DwgFieldDef kDimstyleControl[] = {
    Field("numentries", K::BL),
    Field("numextra", K::RC).in(kDwgR2000),
    Field("entries", K::H).times("numentries"),
    Field("extra", K::H).times("numextra").in(kDwgR2000),
};

// The control object of the tables that have nothing beyond their entries, such as LAYER, STYLE,
// VIEW and APPID. Block, linetype and dimension style tables have further handles and so have
// lists of their own.
constexpr DwgFieldDef kPlainControl[] = {
    Field("numentries", K::BL),
    Field("entries", K::H).times("numentries"),
};

// Follows kTableEntry, which has already read the name. A block that is an external reference owns
// no entities here: `isxref` 1 skips the count from 2004 and the first and last handles before it.
// `numinserts` has a special kind, as its value comes from a run in the file and not from one
// number. `owned` and `inserts` are handle lists with other handles between them, so a wrong count
// in the first shifts `endblock` and all that follows.
constexpr DwgFieldDef kBlockHeader[] = {
    Field("anonymous", K::B),
    Field("hasattribs", K::B),
    Field("isxref", K::B),
    Field("xrefoverlaid", K::B),
    Field("loaded", K::B).in(kDwgR2000),
    Field("numowned", K::BL).in(kDwgR2004).when(C::Equal, "isxref", 0),
    Field("basepoint", K::BD3),
    Field("xrefpath", K::TV),
    Field("numinserts", K::RcRunCount).in(kDwgR2000),
    Field("description", K::TV).in(kDwgR2000),
    Field("previewsize", K::BL).in(kDwgR2000),
    Field("preview", K::Bytes).from("previewsize").in(kDwgR2000),
    Field("insertunits", K::BS).in(kDwgR2007),
    Field("explodable", K::B).in(kDwgR2007),
    Field("blockscaling", K::RC).in(kDwgR2007),
    Field("block", K::H),
    Field("firstentity", K::H).when(C::Equal, "isxref", 0).before(kDwgR2004),
    Field("lastentity", K::H).when(C::Equal, "isxref", 0).before(kDwgR2004),
    Field("owned", K::H).times("numowned").in(kDwgR2004),
    Field("endblock", K::H),
    Field("inserts", K::H).times("numinserts").in(kDwgR2000),
    Field("layout", K::H).in(kDwgR2000),
};

// Dimension styles: their values up to the arrowhead size (leaders take their hook lines from it).
constexpr DwgFieldDef kDimStyle[] = {
    Field("$DIMTOL", K::B).in(kDwgR13R14),
    Field("$DIMLIM", K::B).in(kDwgR13R14),
    Field("$DIMTIH", K::B).in(kDwgR13R14),
    Field("$DIMTOH", K::B).in(kDwgR13R14),
    Field("$DIMSE1", K::B).in(kDwgR13R14),
    Field("$DIMSE2", K::B).in(kDwgR13R14),
    Field("$DIMALT", K::B).in(kDwgR13R14),
    Field("$DIMTOFL", K::B).in(kDwgR13R14),
    Field("$DIMSAH", K::B).in(kDwgR13R14),
    Field("$DIMTIX", K::B).in(kDwgR13R14),
    Field("$DIMSOXD", K::B).in(kDwgR13R14),
    Field("$DIMALTD", K::RC).in(kDwgR13R14),
    Field("$DIMZIN", K::RC).in(kDwgR13R14),
    Field("$DIMSD1", K::B).in(kDwgR13R14),
    Field("$DIMSD2", K::B).in(kDwgR13R14),
    Field("$DIMTOLJ", K::RC).in(kDwgR13R14),
    Field("$DIMJUST", K::RC).in(kDwgR13R14),
    Field("$DIMFIT", K::RC).in(kDwgR13R14),
    Field("$DIMUPT", K::B).in(kDwgR13R14),
    Field("$DIMTZIN", K::RC).in(kDwgR13R14),
    Field("$DIMALTZ", K::RC).in(kDwgR13R14),
    Field("$DIMALTTZ", K::RC).in(kDwgR13R14),
    Field("$DIMTAD", K::RC).in(kDwgR13R14),
    Field("$DIMUNIT", K::BS).in(kDwgR13R14),
    Field("$DIMAUNIT", K::BS).in(kDwgR13R14),
    Field("$DIMDEC", K::BS).in(kDwgR13R14),
    Field("$DIMTDEC", K::BS).in(kDwgR13R14),
    Field("$DIMALTU", K::BS).in(kDwgR13R14),
    Field("$DIMALTTD", K::BS).in(kDwgR13R14),
    Field("$DIMPOST", K::TV).in(kDwgR2000),
    Field("$DIMAPOST", K::TV).in(kDwgR2000),
    Field("$DIMSCALE", K::BD),
    Field("$DIMASZ", K::BD),
};

// R13 and R14 have four separate bits for the state of the layer; from 2000 a single `flags`
// number takes their place. Code that asks whether a layer is frozen or off has to choose by
// version. The plot style, material and visual style handles came with different versions, and
// each test keeps `linetype` at its right place among the handles.
constexpr DwgFieldDef kLayer[] = {
    Field("frozen", K::B).in(kDwgR13R14),
    Field("on", K::B).in(kDwgR13R14),
    Field("frozennew", K::B).in(kDwgR13R14),
    Field("locked", K::B).in(kDwgR13R14),
    Field("flags", K::BS).in(kDwgR2000),
    Field("color", K::CMC),
    Field("plotstyle", K::H).in(kDwgR2000),
    Field("material", K::H).in(kDwgR2007),
    Field("linetype", K::H),
    Field("visualstyle", K::H).in(kDwgR2013),
};

// An entry with `shapefile` set names a file of shapes and not a text font, so it is no style for
// text. `fixedheight` and `lastheight` are different things: the first belongs to the style, the
// second is the height last used.
constexpr DwgFieldDef kStyle[] = {
    Field("shapefile", K::B),
    Field("vertical", K::B),
    Field("fixedheight", K::BD),
    Field("widthfactor", K::BD),
    Field("oblique", K::BD),
    Field("generation", K::RC),
    Field("lastheight", K::BD),
    Field("font", K::TV),
    Field("bigfont", K::TV),
};

// One dash, gap or embedded shape. All seven fields are read for each dash, so `shapeflag` tells
// whether the shape fields mean anything, not whether they are stored.
constexpr DwgFieldDef kLtypeDash[] = {
    Field("length", K::BD),
    Field("shapecode", K::BS),
    Field("xoffset", K::RD),
    Field("yoffset", K::RD),
    Field("scale", K::BD),
    Field("rotation", K::BD),
    Field("shapeflag", K::BS),
};

// `numdashes` is used twice: 3 dashes mean three kLtypeDash entries and, at the end, three
// handles, so that handle and dash match by position. The texts of the dashes stand between them,
// before 2007 in a block of 256 bytes in each record, whether used or not, and from 2007 through a
// kind that works out whether they are there.
constexpr DwgFieldDef kLtype[] = {
    Field("description", K::TV),
    Field("patternlength", K::BD),
    Field("alignment", K::RC),
    Field("numdashes", K::RC),
    Group("dashes", "numdashes", kLtypeDash),
    Field("strings", K::Bytes).sized(256).before(kDwgR2007),
    Field("strings", K::LtypeStrings).in(kDwgR2007),
    Field("shapefiles", K::H).times("numdashes"),
};

// The coordinate system is read only from 2000 and only when `associateducs` is nonzero; its two
// handles follow the same test. Changing the condition on some of these fields but not on others
// would shift the rest of the entry. The four view mode bits are separate fields, each read in
// every version.
constexpr DwgFieldDef kView[] = {
    Field("height", K::BD),
    Field("width", K::BD),
    Field("center", K::RD2),
    Field("target", K::BD3),
    Field("direction", K::BD3),
    Field("twist", K::BD),
    Field("lenslength", K::BD),
    Field("frontclip", K::BD),
    Field("backclip", K::BD),
    Field("viewmode0", K::B),
    Field("viewmode1", K::B),
    Field("viewmode2", K::B),
    Field("viewmode3", K::B),
    Field("rendermode", K::RC).in(kDwgR2000),
    Field("paperspace", K::B),
    Field("associateducs", K::B).in(kDwgR2000),
    Field("ucsorigin", K::BD3).in(kDwgR2000).when(C::NotEqual, "associateducs", 0),
    Field("ucsxaxis", K::BD3).in(kDwgR2000).when(C::NotEqual, "associateducs", 0),
    Field("ucsyaxis", K::BD3).in(kDwgR2000).when(C::NotEqual, "associateducs", 0),
    Field("ucselevation", K::BD).in(kDwgR2000).when(C::NotEqual, "associateducs", 0),
    Field("ucsorthoview", K::BS).in(kDwgR2000).when(C::NotEqual, "associateducs", 0),
    Field("baseucs", K::H).in(kDwgR2000).when(C::NotEqual, "associateducs", 0),
    Field("nameducs", K::H).in(kDwgR2000).when(C::NotEqual, "associateducs", 0),
};

// Close to kView but not equal: `height` is followed by `aspectheight`, not by a width, and the
// coordinate system has no condition beyond the version. The lighting fields from 2007 stand in
// the middle, before the corners, so their version tests keep the many fields after them in place.
// The handles from 2007 come before the two from 2000.
constexpr DwgFieldDef kVport[] = {
    Field("height", K::BD),
    Field("aspectheight", K::BD),
    Field("center", K::RD2),
    Field("target", K::BD3),
    Field("direction", K::BD3),
    Field("twist", K::BD),
    Field("lenslength", K::BD),
    Field("frontclip", K::BD),
    Field("backclip", K::BD),
    Field("viewmode0", K::B),
    Field("viewmode1", K::B),
    Field("viewmode2", K::B),
    Field("viewmode3", K::B),
    Field("rendermode", K::RC).in(kDwgR2000),
    Field("defaultlights", K::B).in(kDwgR2007),
    Field("defaultlightingtype", K::RC).in(kDwgR2007),
    Field("brightness", K::BD).in(kDwgR2007),
    Field("contrast", K::BD).in(kDwgR2007),
    Field("ambientcolor", K::CMC).in(kDwgR2007),
    Field("lowerleft", K::RD2),
    Field("upperright", K::RD2),
    Field("ucsfollow", K::B),
    Field("circlezoom", K::BS),
    Field("fastzoom", K::B),
    Field("ucsicon0", K::B),
    Field("ucsicon1", K::B),
    Field("grid", K::B),
    Field("gridspacing", K::RD2),
    Field("snap", K::B),
    Field("snapstyle", K::B),
    Field("snapisopair", K::BS),
    Field("snaprotation", K::BD),
    Field("snapbase", K::RD2),
    Field("snapspacing", K::RD2),
    Field("unknownbit", K::B).in(kDwgR2000),
    Field("ucsperviewport", K::B).in(kDwgR2000),
    Field("ucsorigin", K::BD3).in(kDwgR2000),
    Field("ucsxaxis", K::BD3).in(kDwgR2000),
    Field("ucsyaxis", K::BD3).in(kDwgR2000),
    Field("ucselevation", K::BD).in(kDwgR2000),
    Field("ucsorthoview", K::BS).in(kDwgR2000),
    Field("gridflags", K::BS).in(kDwgR2007),
    Field("gridmajor", K::BS).in(kDwgR2007),
    Field("background", K::H).in(kDwgR2007),
    Field("visualstyle", K::H).in(kDwgR2007),
    Field("sun", K::H).in(kDwgR2007),
    Field("baseucs", K::H).in(kDwgR2000),
    Field("nameducs", K::H).in(kDwgR2000),
};

// The name in kTableEntry is what matters here: extended data refers to its application by the
// handle of this entry.
constexpr DwgFieldDef kAppId[] = {Field("unknown", K::RC)};

// All names come first, then all handles, so a name and its item match by position: with
// `numitems` 2, the second name belongs to the second handle. R14 alone has one more byte after
// the count. From 2000 two other fields stand in that place.
constexpr DwgFieldDef kDictionary[] = {
    Field("numitems", K::BL),
    Field("unknown", K::RC).in(kDwgR14),
    Field("cloning", K::BS).in(kDwgR2000),
    Field("hardowner", K::RC).in(kDwgR2000),
    Field("names", K::TV).times("numitems"),
    Field("items", K::H).times("numitems"),
};

// The name of a group is not among its fields; it is the key under which a dictionary lists the
// group. `entities` may be empty, when `numentities` is 0.
constexpr DwgFieldDef kGroup[] = {
    Field("description", K::TV),
    Field("unnamed", K::BS),
    Field("selectable", K::BS),
    Field("numentities", K::BL),
    Field("entities", K::H).times("numentities"),
};

// The linetype is a number in the linetype table before 2018 and a handle from 2018, under two
// names because the two are not interchangeable.
constexpr DwgFieldDef kMLineStyleLine[] = {
    Field("offset", K::BD),
    Field("color", K::CMC),
    Field("linetypeindex", K::BS).before(kDwgR2018),
    Field("linetype", K::H).in(kDwgR2018),
};

// The fill and the two end angles hold for the whole style, the offsets and colours for one line
// each. `numlines` is a small number of the same kind as in kMLine, whose vertices have to have as
// many lines.
constexpr DwgFieldDef kMLineStyle[] = {
    Field("name", K::TV),
    Field("description", K::TV),
    Field("flags", K::BS),
    Field("fillcolor", K::CMC),
    Field("startangle", K::BD),
    Field("endangle", K::BD),
    Field("numlines", K::RC),
    Group("lines", "numlines", kMLineStyleLine),
};

// The contents are kept as stored bytes. `numdatabytes` counts bytes, not values, and the cloning
// flag from 2000 stands after them.
constexpr DwgFieldDef kXRecord[] = {
    Field("numdatabytes", K::BL),
    Field("data", K::Bytes).from("numdatabytes"),
    Field("cloning", K::BS).in(kDwgR2000),
};

// Follows kPlotSettings, which is why the page setup is not repeated here. The list of viewports
// is stored from 2004; its count is read with the data and its handles last. `lastactiveviewport`
// is a single handle that is read in every version.
constexpr DwgFieldDef kLayout[] = {
    Field("layoutname", K::TV),
    Field("taborder", K::BS),
    Field("layoutflags", K::BS),
    Field("ucsorigin", K::BD3),
    Field("limmin", K::RD2),
    Field("limmax", K::RD2),
    Field("insbase", K::BD3),
    Field("ucsxaxis", K::BD3),
    Field("ucsyaxis", K::BD3),
    Field("elevation", K::BD),
    Field("orthoviewtype", K::BS),
    Field("extmin", K::BD3),
    Field("extmax", K::BD3),
    Field("numviewports", K::BL).in(kDwgR2004),
    Field("paperspaceblock", K::H),
    Field("lastactiveviewport", K::H),
    Field("baseucs", K::H),
    Field("nameducs", K::H),
    Field("viewports", K::H).times("numviewports").in(kDwgR2004),
};

// The image itself is not in the drawing, only the path to it, its size and the size of a pixel.
// IMAGE refers to this object through `imagedef`, so several images can share one definition.
constexpr DwgFieldDef kImageDef[] = {
    Field("classversion", K::BL),
    Field("imagesize", K::RD2),
    Field("filepath", K::TV),
    Field("loaded", K::B),
    Field("resolutionunits", K::RC),
    Field("pixelsize", K::RD2),
};

// Only a version number. The link between an image and its definition lies in the object's
// handles, not in fields of its own.
constexpr DwgFieldDef kImageDefReactor[] = {Field("classversion", K::BL)};

// One setting kept as text. The name of the setting is not stored here; it is the key in the
// dictionary that holds this object.
constexpr DwgFieldDef kDictionaryVar[] = {
    Field("intval", K::RC),
    Field("value", K::TV),
};

// Settings for all raster images of the drawing, not for one of them; the single image has its own
// `displayprops`.
constexpr DwgFieldDef kRasterVariables[] = {
    Field("classversion", K::BL),
    Field("displayframe", K::BS),
    Field("displayquality", K::BS),
    Field("units", K::BS),
};

// No class version stands in front, unlike in kRasterVariables, so the single number is the
// setting itself.
constexpr DwgFieldDef kWipeoutVariables[] = {Field("displayframe", K::BS)};

// One count for two lists that match by position: the third sort handle gives the drawing place of
// the third entity. `sorthandles` has a kind of its own, other than that of the references to
// `block` and `entities`, because it serves as a sort key. Reading it as an ordinary handle would
// take it from the wrong place.
constexpr DwgFieldDef kSortEntsTable[] = {
    Field("numentries", K::BL),
    Field("sorthandles", K::HData).times("numentries"),
    Field("block", K::H),
    Field("entities", K::H).times("numentries"),
};

// A class of later releases: R14 files written by them store it in the 2000 layout.
constexpr DwgFieldDef kDictionaryWithDefault[] = {
    Field("numitems", K::BL),
    Field("cloning", K::BS),
    Field("hardowner", K::RC),
    Field("names", K::TV).times("numitems"),
    Field("items", K::H).times("numitems"),
    Field("defaultentry", K::H),
};

// C++ has no arrays of length zero, so an empty list needs one def as a filler. It has to go
// through `Parts` wherever it is used.
constexpr DwgFieldDef kPlaceholder[] = {{}};

// Lists that are empty are written as one empty def (name == nullptr): skipped by `Parts`.
constexpr std::span<const DwgFieldDef> Parts(std::span<const DwgFieldDef> list)
{
    // The size is tested first, so an empty span never reaches `list[0]`. A list with a single
    // real field is kept: kBlock has one def, but its name is set. The result points into the list
    // passed in, so that list has to outlive it, as the constant arrays here do.
    return list.size() == 1 && list[0].name == nullptr ? std::span<const DwgFieldDef>{} : list;
}

// Each entry gives the type number, the name, whether it is an entity, the shared part and the own
// part, which follow each other in the record. Types with two empty lists, such as REGION or
// 3DSOLID, are known by name and kind, but none of their own data is described. UCS and VP_ENT_HDR
// stop after the common table entry. An empty list has to be wrapped in `Parts`, or its nameless
// def would count as a field. The numbers have gaps, such as 0x09 and 0x2B, for which a lookup
// gives nullptr.
const DwgTypeDef kFixedTypes[] = {
    {0x01, "TEXT", true, kTextBody, Parts(kText)},
    {0x02, "ATTRIB", true, kTextBody, kAttrib},
    {0x03, "ATTDEF", true, kTextBody, kAttdef},
    {0x04, "BLOCK", true, Parts(kNone), kBlock},
    {0x05, "ENDBLK", true, Parts(kNone), Parts(kNone)},
    {0x06, "SEQEND", true, Parts(kNone), Parts(kNone)},
    {0x07, "INSERT", true, Parts(kNone), kInsert},
    {0x08, "MINSERT", true, Parts(kNone), kMInsert},
    {0x0A, "VERTEX_2D", true, Parts(kNone), kVertex2d},
    {0x0B, "VERTEX_3D", true, Parts(kNone), kVertex3d},
    {0x0C, "VERTEX_MESH", true, Parts(kNone), kVertex3d},
    {0x0D, "VERTEX_PFACE", true, Parts(kNone), kVertex3d},
    {0x0E, "VERTEX_PFACE_FACE", true, Parts(kNone), kVertexPFaceFace},
    {0x0F, "POLYLINE_2D", true, Parts(kNone), kPolyline2d},
    {0x10, "POLYLINE_3D", true, Parts(kNone), kPolyline3d},
    {0x11, "ARC", true, Parts(kNone), kArc},
    {0x12, "CIRCLE", true, Parts(kNone), kCircle},
    {0x13, "LINE", true, Parts(kNone), kLine},
    {0x14, "DIMENSION_ORDINATE", true, kDimension, kDimOrdinate},
    {0x15, "DIMENSION_LINEAR", true, kDimension, kDimLinear},
    {0x16, "DIMENSION_ALIGNED", true, kDimension, kDimAligned},
    {0x17, "DIMENSION_ANG3PT", true, kDimension, kDimAng3Pt},
    {0x18, "DIMENSION_ANG2LN", true, kDimension, kDimAng2Ln},
    {0x19, "DIMENSION_RADIUS", true, kDimension, kDimRadius},
    {0x1A, "DIMENSION_DIAMETER", true, kDimension, kDimRadius},
    {0x1B, "POINT", true, Parts(kNone), kPoint},
    {0x1C, "3DFACE", true, Parts(kNone), k3dFace},
    {0x1D, "POLYLINE_PFACE", true, Parts(kNone), kPolylinePFace},
    {0x1E, "POLYLINE_MESH", true, Parts(kNone), kPolylineMesh},
    {0x1F, "SOLID", true, Parts(kNone), kSolid},
    {0x20, "TRACE", true, Parts(kNone), kSolid},
    {0x21, "SHAPE", true, Parts(kNone), kShape},
    {0x22, "VIEWPORT", true, Parts(kNone), kViewport},
    {0x23, "ELLIPSE", true, Parts(kNone), kEllipse},
    {0x24, "SPLINE", true, Parts(kNone), kSpline},
    {0x25, "REGION", true, Parts(kNone), Parts(kNone)},
    {0x26, "3DSOLID", true, Parts(kNone), Parts(kNone)},
    {0x27, "BODY", true, Parts(kNone), Parts(kNone)},
    {0x28, "RAY", true, Parts(kNone), kRay},
    {0x29, "XLINE", true, Parts(kNone), kRay},
    {0x2A, "DICTIONARY", false, Parts(kNone), kDictionary},
    {0x2C, "MTEXT", true, kMTextBody, kMTextLayout},
    {0x2D, "LEADER", true, Parts(kNone), kLeader},
    {0x2E, "TOLERANCE", true, Parts(kNone), kTolerance},
    {0x2F, "MLINE", true, Parts(kNone), kMLine},
    {0x30, "BLOCK_CONTROL", false, Parts(kNone), kBlockControl},
    {0x31, "BLOCK_HEADER", false, kTableEntry, kBlockHeader},
    {0x32, "LAYER_CONTROL", false, Parts(kNone), kPlainControl},
    {0x33, "LAYER", false, kTableEntry, kLayer},
    {0x34, "STYLE_CONTROL", false, Parts(kNone), kPlainControl},
    {0x35, "STYLE", false, kTableEntry, kStyle},
    {0x38, "LTYPE_CONTROL", false, Parts(kNone), kLtypeControl},
    {0x39, "LTYPE", false, kTableEntry, kLtype},
    {0x3C, "VIEW_CONTROL", false, Parts(kNone), kPlainControl},
    {0x3D, "VIEW", false, kTableEntry, kView},
    {0x3E, "UCS_CONTROL", false, Parts(kNone), kPlainControl},
    {0x3F, "UCS", false, kTableEntry, Parts(kNone)},
    {0x40, "VPORT_CONTROL", false, Parts(kNone), kPlainControl},
    {0x41, "VPORT", false, kTableEntry, kVport},
    {0x42, "APPID_CONTROL", false, Parts(kNone), kPlainControl},
    {0x43, "APPID", false, kTableEntry, kAppId},
    {0x44, "DIMSTYLE_CONTROL", false, Parts(kNone), kDimstyleControl},
    {0x45, "DIMSTYLE", false, kTableEntry, kDimStyle},
    {0x46, "VP_ENT_HDR_CONTROL", false, Parts(kNone), kPlainControl},
    {0x47, "VP_ENT_HDR", false, kTableEntry, Parts(kNone)},
    {0x48, "GROUP", false, Parts(kNone), kGroup},
    {0x49, "MLINESTYLE", false, Parts(kNone), kMLineStyle},
    {0x4A, "OLE2FRAME", true, Parts(kNone), kOle2Frame},
    {0x4B, "DUMMY", false, Parts(kNone), Parts(kNone)},
    {0x4C, "LONG_TRANSACTION", false, Parts(kNone), Parts(kNone)},
    {0x4D, "LWPOLYLINE", true, Parts(kNone), kLwPolylineFull},
    {0x4E, "HATCH", true, Parts(kNone), kHatch},
    {0x4F, "XRECORD", false, Parts(kNone), kXRecord},
    {0x50, "ACDBPLACEHOLDER", false, Parts(kNone), Parts(kPlaceholder)},
    {0x51, "VBA_PROJECT", false, Parts(kNone), Parts(kNone)},
    {0x52, "LAYOUT", false, kPlotSettings, kLayout},
};

// Types that a file numbers through its own list of classes, so they can only be found by name; -1
// marks that they have no fixed number. LWPOLYLINE, HATCH, XRECORD, LAYOUT and a few others stand
// in both tables, because a file may store them either way. Both entries use the same field lists,
// so a change to a list reaches both, but a change to the entry itself has to be made twice.
const DwgTypeDef kClassTypes[] = {
    {-1, "LWPOLYLINE", true, Parts(kNone), kLwPolylineFull},
    {-1, "HATCH", true, Parts(kNone), kHatch},
    {-1, "XRECORD", false, Parts(kNone), kXRecord},
    {-1, "ACDBPLACEHOLDER", false, Parts(kNone), Parts(kPlaceholder)},
    {-1, "LAYOUT", false, kPlotSettings, kLayout},
    {-1, "PLOTSETTINGS", false, kPlotSettings, Parts(kNone)},
    {-1, "IMAGE", true, Parts(kNone), kImageBody},
    {-1, "WIPEOUT", true, Parts(kNone), kImageBody},
    {-1, "IMAGEDEF", false, Parts(kNone), kImageDef},
    {-1, "IMAGEDEF_REACTOR", false, Parts(kNone), kImageDefReactor},
    {-1, "RASTERVARIABLES", false, Parts(kNone), kRasterVariables},
    {-1, "WIPEOUTVARIABLES", false, Parts(kNone), kWipeoutVariables},
    {-1, "DICTIONARYVAR", false, Parts(kNone), kDictionaryVar},
    {-1, "SORTENTSTABLE", false, Parts(kNone), kSortEntsTable},
    {-1, "ACDBDICTIONARYWDFLT", false, Parts(kNone), kDictionaryWithDefault},
    {-1, "IDBUFFER", false, Parts(kNone), Parts(kNone)},
    {-1, "SPATIAL_FILTER", false, Parts(kNone), Parts(kNone)},
    {-1, "SPATIAL_INDEX", false, Parts(kNone), Parts(kNone)},
    {-1, "LAYER_INDEX", false, Parts(kNone), Parts(kNone)},
    {-1, "OLE2FRAME", true, Parts(kNone), kOle2Frame},
    {-1, "ARC_DIMENSION", true, kDimension, kDimArc},
    {-1, "ACAD_TABLE", true, Parts(kNone), kTable},
    {-1, "MULTILEADER", true, Parts(kNone), kMLeader},
};

} // namespace

namespace {

// The descriptions of the fixed types by type number (every object of a drawing asks).
struct FixedTypeIndex {
    // Size of the index. The highest number in kFixedTypes is 0x52, so each entry has a slot.
    static constexpr int kTypes = 0x100;
    // The braces set each slot to nullptr, which is what a number without a description has to
    // give.
    std::array<const DwgTypeDef*, kTypes> byType{};

    // Stores pointers to the entries themselves, not copies; kFixedTypes lives as long as the
    // program, so they stay valid. The range test keeps a negative or large number from writing
    // outside the array. After this, slot 0x13 points to the entry of LINE and slot 0x09 is still
    // nullptr.
    FixedTypeIndex()
    {
        // The first description of a number wins, as a search of the list would find it.
        for (auto it = std::rbegin(kFixedTypes); it != std::rend(kFixedTypes); ++it)
            if (it->type >= 0 && it->type < kTypes)
                byType[static_cast<std::size_t>(it->type)] = &*it;
    }
};

} // namespace

// Returns the description of a fixed type number, or nullptr when there is none. The pointer is to
// a constant table, so the caller does not own it and can keep it. Class types are not found here,
// whatever number a file gives them; for those the caller needs the class name and `byClassName`.
const DwgTypeDef* DwgObjectTypes::fixed(int type)
{
    // Built on the first call and kept for the rest of the run. The language makes sure that this
    // happens once, even if several threads call at the same time, and afterwards the index is
    // only read.
    static const FixedTypeIndex index;
    // The test for a negative number has to come before the cast, which would turn -1 into a huge
    // index. A number in range is answered here for good: an empty slot returns nullptr without a
    // search.
    if (type >= 0 && type < FixedTypeIndex::kTypes)
        return index.byType[static_cast<std::size_t>(type)];
    // Reached only by numbers that the index does not cover. As the table stands it ends at 0x52,
    // so the search finds nothing for them; it keeps the answer right if an entry of 0x100 or more
    // is added.
    for (const auto& def : kFixedTypes)
        if (def.type == type)
            return &def;
    // A type number that a drawing assigns to a class, such as 500, ends here.
    return nullptr;
}

// Returns the description of a class type by its DXF name, or nullptr for a class that has none.
// The whole name has to match, with the same case: "Image" or "IMAGEDEF2" finds nothing. An empty
// name matches no entry either. A fixed type that is not also in the class table, such as "LINE",
// is not found here.
const DwgTypeDef* DwgObjectTypes::byClassName(std::string_view dxfName)
{
    // A plain search in table order, so the first entry would win if a name stood there twice.
    // `dxfName` need not end in a null character, since the comparison uses its length.
    for (const auto& def : kClassTypes)
        if (dxfName == def.name)
            return &def;
    // The caller has to expect this for ordinary drawings, as applications can define classes of
    // their own.
    return nullptr;
}

} // namespace kit
