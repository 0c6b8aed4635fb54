/*
 * Constant field lists describe the bytes of records from before R13, and a few lookups choose the
 * list for a header, a table entry or an entity. Fields are listed in storage order, and one whose
 * release or flag condition fails takes no bytes, so a wrong width or condition shifts whatever
 * follows it. Conditions look at values named "opts", "entityflags", "entrysize" and
 * "numheadervars" that no list here reads, so the caller has to put them in the record first. The
 * naming functions at the end work on flags already read and turn them into R13 type names.
 * Nothing here changes at run time.
 */
#include "kit/dwg/DwgLegacyTypes.h"

namespace kit {

namespace {

using K = DwgFieldKind;
using C = DwgCondition;

// Which optional values an entity has is said by the bits of its "opts" word; its common data
// before them ("entityflags", "elevation", "thickness") is in the record already. Points in the
// entity's plane take their z from its elevation.

constexpr DwgFieldDef kLine[] = {
    Field("start", K::RD2Z).from("elevation").before(kDwgR10),
    Field("start", K::RD3).in(kDwgR10).unlessFlag("entityflags", 4),
    Field("start", K::RD2Z).in(kDwgR10).ifFlag("entityflags", 4),
    Field("end", K::RD2Z).from("elevation").before(kDwgR10),
    Field("end", K::RD3).in(kDwgR10).unlessFlag("entityflags", 4),
    Field("end", K::RD2Z).in(kDwgR10).ifFlag("entityflags", 4),
    Field("extrusion", K::RD3).ifFlag("opts", 1),
};

// Coordinates are single values here, where other entities have one point field. Before R10, or
// when bit 4 of "entityflags" is set, the record stores no z, so the list yields none and the
// angle or extrusion follows y directly.
constexpr DwgFieldDef kPoint[] = {
    Field("x", K::RD),
    Field("y", K::RD),
    Field("z", K::RD).in(kDwgR10).unlessFlag("entityflags", 4),
    Field("extrusion", K::RD3).ifFlag("opts", 1),
    Field("xaxisangle", K::RD).ifFlag("opts", 2),
};

// With "opts" 0 the values take 24 bytes: two doubles of centre and the radius. With "opts" 3 the
// extrusion adds 24 bytes and "centerz" 8, which makes 56. "centerz" is a value of its own beside
// the z that the centre takes from the elevation.
constexpr DwgFieldDef kCircle[] = {
    Field("center", K::RD2Z).from("elevation"),
    Field("radius", K::RD),
    Field("extrusion", K::RD3).ifFlag("opts", 1),
    Field("centerz", K::RD).ifFlag("opts", 2),
};

// The angles are stored whatever "opts" says, so the fixed part is 40 bytes. The two optional
// values have the same bits and order as those of a circle.
constexpr DwgFieldDef kArc[] = {
    Field("center", K::RD2Z).from("elevation"),
    Field("radius", K::RD),
    Field("startangle", K::RD),
    Field("endangle", K::RD),
    Field("extrusion", K::RD3).ifFlag("opts", 1),
    Field("centerz", K::RD).ifFlag("opts", 2),
};

// The shape number is one byte here but two in R1.4, where it also comes after the rotation; the
// two lists cannot be exchanged. The style is a one-byte index into the style table, so it reaches
// no further than entry 255.
constexpr DwgFieldDef kShape[] = {
    Field("insertion", K::RD2Z).from("elevation"),
    Field("scale", K::RD),
    Field("shapeno", K::RC),
    Field("rotation", K::RD).ifFlag("opts", 1),
    Field("style", K::IndexRC).of(DwgTable::Style).ifFlag("opts", 2),
    Field("widthfactor", K::RD).ifFlag("opts", 4),
    Field("oblique", K::RD).ifFlag("opts", 8),
};

// The string has no fixed length, so the values after it have no fixed offsets and can be found
// only by reading in order. An "opts" of 0x49 means rotation (0x1), style (0x8) and alignment
// (0x40): 8 + 1 + 16 = 25 bytes after the string. Horizontal and vertical alignment are not
// neighbours: the second alignment point and the extrusion stand between them.
constexpr DwgFieldDef kText[] = {
    Field("insertion", K::RD2Z).from("elevation"),
    Field("height", K::RD),
    Field("text", K::TextRS),
    Field("rotation", K::RD).ifFlag("opts", 0x1),
    Field("widthfactor", K::RD).ifFlag("opts", 0x2),
    Field("oblique", K::RD).ifFlag("opts", 0x4),
    Field("style", K::IndexRC).of(DwgTable::Style).ifFlag("opts", 0x8),
    Field("generation", K::RC).ifFlag("opts", 0x10),
    Field("halign", K::RC).ifFlag("opts", 0x20),
    Field("alignment", K::RD2Z).from("elevation").ifFlag("opts", 0x40),
    Field("extrusion", K::RD3).ifFlag("opts", 0x80),
    Field("valign", K::RC).ifFlag("opts", 0x100),
};

// Attributes and their definitions: the text part, then their own; the optional values are one
// bit further up than those of a text.
#define LEGACY_ATTRIBUTE_TAIL                                                   \
    Field("attflags", K::RC),                                                   \
    Field("rotation", K::RD).ifFlag("opts", 0x2),                               \
    Field("widthfactor", K::RD).ifFlag("opts", 0x4),                            \
    Field("oblique", K::RD).ifFlag("opts", 0x8),                                \
    Field("style", K::IndexRC).of(DwgTable::Style).ifFlag("opts", 0x10),        \
    Field("generation", K::RC).ifFlag("opts", 0x20),                            \
    Field("halign", K::RC).ifFlag("opts", 0x40),                                \
    Field("alignment", K::RD2Z).from("elevation").ifFlag("opts", 0x80),         \
    Field("extrusion", K::RD3).ifFlag("opts", 0x100),                           \
    Field("valign", K::RC).ifFlag("opts", 0x200)

// The flags byte after the tag is stored whatever "opts" says. The choice that is 0x49 for a text
// is 0x92 here: rotation 0x2, style 0x10 and alignment 0x80. Bit 0x1 is not tested by this list.
constexpr DwgFieldDef kAttrib[] = {
    Field("insertion", K::RD2Z).from("elevation"),
    Field("height", K::RD),
    Field("text", K::TextRS),
    Field("tag", K::TextRS),
    LEGACY_ATTRIBUTE_TAIL,
};

// The prompt stands between the default text and the tag. Reading a definition with the list of an
// attribute would take the prompt for the tag and its next bytes for the flags, so the two lists
// share just the part after the strings.
constexpr DwgFieldDef kAttdef[] = {
    Field("insertion", K::RD2Z).from("elevation"),
    Field("height", K::RD),
    Field("text", K::TextRS),
    Field("prompt", K::TextRS),
    Field("tag", K::TextRS),
    LEGACY_ATTRIBUTE_TAIL,
};

#undef LEGACY_ATTRIBUTE_TAIL

// Four corners of solids and traces (their elevation is in the common data).
constexpr DwgFieldDef kSolid[] = {
    Field("corner1", K::RD2),
    Field("corner2", K::RD2),
    Field("corner3", K::RD2),
    Field("corner4", K::RD2),
    Field("extrusion", K::RD3).ifFlag("opts", 1),
    Field("optionalelevation", K::RD).ifFlag("opts", 2),
};

// ENDREP closes what REPEAT began: the entities between are drawn in rows and columns.
constexpr DwgFieldDef kEndRepeat[] = {
    Field("numcols", K::RS),
    Field("numrows", K::RS),
    Field("colspacing", K::RD),
    Field("rowspacing", K::RD),
};

// Both strings are optional, and the path comes first when both are there, as with "opts" 6. With
// "opts" 4 the name follows the base point directly. A block with bit 4 clear has no name in this
// record.
constexpr DwgFieldDef kBlock[] = {
    Field("basepoint", K::RD2Z).from("elevation"),
    Field("xrefpath", K::TextRS).ifFlag("opts", 2),
    Field("name", K::TextRS).ifFlag("opts", 4),
};

// An array in C++ cannot have zero elements, so an empty list is written as one element without a
// name. It has to go through Fields() before use; passed on directly, it would look like a list of
// one field whose name is null.
constexpr DwgFieldDef kNoFields[] = {{}};

// The address of the entity (POLYLINE, INSERT) that the sequence ends.
constexpr DwgFieldDef kSeqend[] = {Field("beginaddress", K::RL)};

// The address where the entities go on (an RL whose top bits name the section).
constexpr DwgFieldDef kJump[] = {Field("address", K::RL)};

// A scale whose bit is clear takes no bytes and becomes 1.0, since 0 would flatten the block. With
// "opts" 0x3 the x and y scales are read and the z scale is 1.0. The z scale is stored after the
// rotation, not beside the other two. The column and row values have no such default here, so
// their absence has to be handled by whoever uses them.
constexpr DwgFieldDef kInsert[] = {
    Field("block", K::IndexRS).of(DwgTable::Block),
    Field("insertion", K::RD2Z).from("elevation"),
    Field("scalex", K::RD).when(C::MaskSet, "opts", 0x1, 1.0),
    Field("scaley", K::RD).when(C::MaskSet, "opts", 0x2, 1.0),
    Field("rotation", K::RD).ifFlag("opts", 0x4),
    Field("scalez", K::RD).when(C::MaskSet, "opts", 0x8, 1.0),
    Field("numcols", K::RS).ifFlag("opts", 0x10),
    Field("numrows", K::RS).ifFlag("opts", 0x20),
    Field("colspacing", K::RD).ifFlag("opts", 0x40),
    Field("rowspacing", K::RD).ifFlag("opts", 0x80),
    Field("extrusion", K::RD3).ifFlag("opts", 0x100),
};

// POLYLINE of every kind: the R13 names of the kind's values ("flags" of a 2D polyline and a
// mesh, "closedflags" of a 3D one) are given by the reader once the flags are known.
constexpr DwgFieldDef kPolyline[] = {
    Field("flags", K::RC).ifFlag("opts", 0x1),
    Field("startwidth", K::RD).ifFlag("opts", 0x2),
    Field("endwidth", K::RD).ifFlag("opts", 0x4),
    Field("extrusion", K::RD3).ifFlag("opts", 0x8),
    Field("mcount", K::RS).ifFlag("opts", 0x10),
    Field("ncount", K::RS).ifFlag("opts", 0x20),
    Field("mdensity", K::RS).ifFlag("opts", 0x40),
    Field("ndensity", K::RS).ifFlag("opts", 0x80),
    Field("curvetype", K::RS).ifFlag("opts", 0x100),
};

// VERTEX of every kind; a face record of a polyface mesh has no point but vertex numbers.
constexpr DwgFieldDef kVertex[] = {
    Field("point", K::RD2Z).from("elevation").unlessFlag("opts", 0x4000),
    Field("startwidth", K::RD).ifFlag("opts", 0x1),
    Field("endwidth", K::RD).ifFlag("opts", 0x2),
    Field("bulge", K::RD).ifFlag("opts", 0x4),
    Field("flags", K::RC).ifFlag("opts", 0x8),
    Field("tangentdir", K::RD).ifFlag("opts", 0x10),
    Field("vertex1", K::RS).ifFlag("opts", 0x20),
    Field("vertex2", K::RS).ifFlag("opts", 0x40),
    Field("vertex3", K::RS).ifFlag("opts", 0x80),
    Field("vertex4", K::RS).ifFlag("opts", 0x200),
};

// 3DLINE (before R13 only): 2D or 3D ends before R10, 3D ends from R10.
constexpr DwgFieldDef k3dLine[] = {
    Field("start", K::RD3).before(kDwgR10).ifFlag("opts", 1),
    Field("start", K::RD2Z).from("elevation").before(kDwgR10).unlessFlag("opts", 1),
    Field("end", K::RD3).before(kDwgR10).ifFlag("opts", 2),
    Field("end", K::RD2Z).from("elevation").before(kDwgR10).unlessFlag("opts", 2),
    Field("start", K::RD3).in(kDwgR10),
    Field("end", K::RD3).in(kDwgR10),
    Field("extrusion", K::RD3).in(kDwgR10).ifFlag("opts", 1),
};

// 3DFACE: before R10 each corner is 3D when its bit is set; from R10 all four are 2D when the
// entity's elevation flag is set.
#define LEGACY_FACE_CORNER(name, bit)                                          \
    Field(name, K::RD3).before(kDwgR10).ifFlag("opts", bit),                    \
    Field(name, K::RD2Z).from("elevation").before(kDwgR10).unlessFlag("opts", bit), \
    Field(name, K::RD3).in(kDwgR10).unlessFlag("entityflags", 4),               \
    Field(name, K::RD2Z).in(kDwgR10).ifFlag("entityflags", 4)

// Before R10 an "opts" of 5 makes corners 1 and 3 three doubles and corners 2 and 4 two doubles:
// 24 + 16 + 24 + 16 = 80 bytes. From R10 the same bit 1 announces the invisible edges instead and
// says nothing of the corners. The release test and the bit test must therefore stay together in a
// field's conditions. For any release and flags, exactly one of the four variants of a corner
// applies, so its name is filled once.
constexpr DwgFieldDef k3dFace[] = {
    LEGACY_FACE_CORNER("corner1", 1),
    LEGACY_FACE_CORNER("corner2", 2),
    LEGACY_FACE_CORNER("corner3", 4),
    LEGACY_FACE_CORNER("corner4", 8),
    Field("invisible", K::RS).in(kDwgR10).ifFlag("opts", 1),
};

#undef LEGACY_FACE_CORNER

// DIMENSION of every kind: the points by the DXF group they are written as (3D from R10).
#define LEGACY_DIMENSION_POINT(name, bit)                                      \
    Field(name, K::RD3).in(kDwgR10).ifFlag("opts", bit),                        \
    Field(name, K::RD2).before(kDwgR10).ifFlag("opts", bit)

// The fixed part is the block, "pt10" and the middle of the text. "pt12" and "pt16" have two
// coordinates in every release, unlike the points made by the macro. An "opts" of 0x8018 means
// "pt13", "pt14" and the dimension style: 24 + 24 + 2 = 50 bytes from R10, but 16 + 16 + 2 = 34
// before it. The style index comes last, after the extrusion.
constexpr DwgFieldDef kDimension[] = {
    Field("block", K::IndexRS).of(DwgTable::Block),
    Field("pt10", K::RD3).in(kDwgR10),
    Field("pt10", K::RD2).before(kDwgR10),
    Field("textmidpoint", K::RD2),
    Field("pt12", K::RD2).ifFlag("opts", 0x1),
    Field("dxfflags", K::RC).ifFlag("opts", 0x2),
    Field("usertext", K::TextRS).ifFlag("opts", 0x4),
    LEGACY_DIMENSION_POINT("pt13", 0x8),
    LEGACY_DIMENSION_POINT("pt14", 0x10),
    LEGACY_DIMENSION_POINT("pt15", 0x20),
    Field("pt16", K::RD2).ifFlag("opts", 0x40),
    Field("leaderlength", K::RD).ifFlag("opts", 0x80),
    Field("dimrotation", K::RD).ifFlag("opts", 0x100),
    Field("extlinerotation", K::RD).ifFlag("opts", 0x200),
    Field("textrotation", K::RD).ifFlag("opts", 0x400),
    Field("extrusion", K::RD3).ifFlag("opts", 0x4000),
    Field("dimstyle", K::IndexRS).of(DwgTable::DimStyle).ifFlag("opts", 0x8000),
};

#undef LEGACY_DIMENSION_POINT

// No value depends on "opts": the record part is 24 + 8 + 8 + 2 = 42 bytes. The centre has its own
// z and does not use the elevation.
constexpr DwgFieldDef kViewport[] = {
    Field("center", K::RD3),
    Field("width", K::RD),
    Field("height", K::RD),
    Field("id", K::RS),
};

// Turns the one-element placeholder into an empty span and passes other lists on unchanged. The
// result refers to the caller's array, so that array has to outlive it, as the constants here do.
constexpr std::span<const DwgFieldDef> Fields(std::span<const DwgFieldDef> list)
{
    // Both tests are needed: a list of one real field, such as that of SEQEND, also has size 1 but
    // has a name. The size test comes first so that an empty span is never indexed.
    return list.size() == 1 && list[0].name == nullptr ? std::span<const DwgFieldDef>{} : list;
}

// R1.4: an entity is its type code (negative when erased), its layer number and every value of
// its type; blocks and inserts name each other by name.

constexpr DwgFieldDef kFirstLine[] = {Field("start", K::RD2), Field("end", K::RD2)};

// Two doubles, 16 bytes. This release has no option word in its lists, so no field below carries a
// condition.
constexpr DwgFieldDef kFirstPoint[] = {Field("x", K::RD), Field("y", K::RD)};

// The centre has two coordinates and gets no z from an elevation, unlike the later circle.
constexpr DwgFieldDef kFirstCircle[] = {Field("center", K::RD2), Field("radius", K::RD)};

// The same 40 bytes as the fixed part of a later arc, but nothing optional can follow.
constexpr DwgFieldDef kFirstArc[] = {
    Field("center", K::RD2),
    Field("radius", K::RD),
    Field("startangle", K::RD),
    Field("endangle", K::RD),
};

// The rotation is stored even when it is 0, and before the shape number, which has two bytes: 16 +
// 8 + 8 + 2 = 34 bytes in all.
constexpr DwgFieldDef kFirstShape[] = {
    Field("insertion", K::RD2),
    Field("scale", K::RD),
    Field("rotation", K::RD),
    Field("shapeno", K::RS),
};

// The rotation comes before the string and is stored every time; in later releases it follows the
// string and depends on a bit.
constexpr DwgFieldDef kFirstText[] = {
    Field("insertion", K::RD2),
    Field("height", K::RD),
    Field("rotation", K::RD),
    Field("text", K::TextRS),
};

// Serves both TRACE and SOLID, 64 bytes of corners, as one list serves both in later releases too.
constexpr DwgFieldDef kFirstCorners[] = {
    Field("corner1", K::RD2),
    Field("corner2", K::RD2),
    Field("corner3", K::RD2),
    Field("corner4", K::RD2),
};

// LOAD: the shape file that SHAPE entities take their shapes from.
constexpr DwgFieldDef kFirstLoad[] = {Field("shapefile", K::TextRS)};

// The name comes first and is not optional, the reverse of the later order. As its length varies,
// the base point has no fixed offset.
constexpr DwgFieldDef kFirstBlock[] = {Field("name", K::TextRS), Field("basepoint", K::RD2)};

// The block is given as a string under "blockname", not as a table index under "block", so a user
// of the record has to tell the two apart. Both scales are stored every time and need no default.
constexpr DwgFieldDef kFirstInsert[] = {
    Field("blockname", K::TextRS),
    Field("insertion", K::RD2),
    Field("scalex", K::RD),
    Field("scaley", K::RD),
    Field("rotation", K::RD),
};

// Type codes name the same types in every release before R13; R1.4 lays out their values its own
// way, and knows only the first few.
constexpr std::uint16_t kAfterFirst = kDwgLegacy & ~kDwgR1;

// A row holds the type code, the type name, the list for releases after R1.4, the list for R1.4,
// and the mask of releases that know the type. An empty list can mean two things: REPEAT and
// ENDBLK have no values of their own, while LOAD and the types from 15 on lack a layout for the
// releases their mask leaves out. The mask is what tells these cases apart, so a new row needs a
// mask that agrees with its lists.
const DwgLegacyEntityType kEntities[] = {
    {1, "LINE", kLine, kFirstLine, kDwgLegacy},
    {2, "POINT", kPoint, kFirstPoint, kDwgLegacy},
    {3, "CIRCLE", kCircle, kFirstCircle, kDwgLegacy},
    {4, "SHAPE", kShape, kFirstShape, kDwgLegacy},
    {5, "REPEAT", Fields(kNoFields), Fields(kNoFields), kDwgLegacy},
    {6, "ENDREP", kEndRepeat, kEndRepeat, kDwgLegacy},
    {7, "TEXT", kText, kFirstText, kDwgLegacy},
    {8, "ARC", kArc, kFirstArc, kDwgLegacy},
    {9, "TRACE", kSolid, kFirstCorners, kDwgLegacy},
    {10, "LOAD", {}, kFirstLoad, kDwgR1},
    {11, "SOLID", kSolid, kFirstCorners, kDwgLegacy},
    {12, "BLOCK", kBlock, kFirstBlock, kDwgLegacy},
    {13, "ENDBLK", Fields(kNoFields), Fields(kNoFields), kDwgLegacy},
    {14, "INSERT", kInsert, kFirstInsert, kDwgLegacy},
    {15, "ATTDEF", kAttdef, {}, kAfterFirst},
    {16, "ATTRIB", kAttrib, {}, kAfterFirst},
    {17, "SEQEND", kSeqend, {}, kAfterFirst},
    {18, "JUMP", kJump, {}, kAfterFirst},
    {19, "POLYLINE", kPolyline, {}, kAfterFirst},
    {20, "VERTEX", kVertex, {}, kAfterFirst},
    {21, "3DLINE", k3dLine, {}, kAfterFirst},
    {22, "3DFACE", k3dFace, {}, kAfterFirst},
    {23, "DIMENSION", kDimension, {}, kAfterFirst},
    {24, "VIEWPORT", kViewport, {}, kAfterFirst},
};

// The header variables of R1.4: the colours of its 128 layers stand among them, and the size of
// the drawing, which is where its entities end.
constexpr DwgFieldDef kFirstHeader[] = {
    Field("$INSBASE", K::RD3),
    Field("drawingsize", K::RL),
    Field("numentities", K::RS),
    Field("$EXTMIN", K::RD3),
    Field("$EXTMAX", K::RD3),
    Field("$LIMMIN", K::RD2),
    Field("$LIMMAX", K::RD2),
    Field("$VIEWCTR", K::RD3),
    Field("$VIEWSIZE", K::RD),
    Field("$SNAPMODE", K::RS),
    Field("snapunit", K::RD),
    Field("$GRIDMODE", K::RS),
    Field("gridunit", K::RD),
    Field("$ORTHOMODE", K::RS),
    Field("$REGENMODE", K::RS),
    Field("$FILLMODE", K::RS),
    Field("$TEXTSIZE", K::RD),
    Field("$TRACEWID", K::RD),
    Field("currentlayer", K::RS),
    Field("$CECOLOR", K::RS),
    Field("layercolors", K::RS).repeat(128),
    Field("$DIMASZ", K::RD),
    Field("aspectratio", K::RD),
    Field("$LUNITS", K::RS),
    Field("$LUPREC", K::RS),
    Field("$DIMTOL", K::RS),
    Field("$DIMLIM", K::RS),
    Field("$AXISMODE", K::RS),
    Field("$AXISUNIT", K::RD2),
    Field("$SKETCHINC", K::RD),
    Field("$FILLETRAD", K::RD),
};

// ---- table entries, after their flags and name ------------------------------------------------
//
// From R11 every entry begins with a word that says whether it is used.

constexpr DwgFieldDef kBlockEntry[] = {
    Field("used", K::RS).in(kDwgR11),
    // The block's BLOCK entity: its offset in the blocks section, with bit 30 set.
    Field("blockoffset", K::RL),
};

// The linetype index grew from one byte to two in R11, and both variants fill the same name, so
// users of the record need not know the release. These fields take 2 + 1 = 3 bytes before R11 and
// 2 + 2 + 2 = 6 from it.
constexpr DwgFieldDef kLayerEntry[] = {
    Field("used", K::RS).in(kDwgR11),
    Field("color", K::RS),   // negative: the layer is off
    Field("linetype", K::IndexRC).of(DwgTable::Linetype).before(kDwgR11),
    Field("linetype", K::IndexRS).of(DwgTable::Linetype).in(kDwgR11),
};

// The limit is strict: an entry of exactly 130 bytes ends with the font, and a longer one is read
// on for the 64 bytes of the big font. The size has to be in the record as "entrysize" before this
// list is read.
constexpr DwgFieldDef kStyleEntry[] = {
    Field("used", K::RS).in(kDwgR11),
    Field("fixedheight", K::RD),
    Field("widthfactor", K::RD),
    Field("oblique", K::RD),
    Field("generation", K::RC),
    Field("lastheight", K::RD),
    Field("font", K::TextFixed).sized(64),
    // Big fonts came after R2.10, whose entries end with the font.
    Field("bigfont", K::TextFixed).sized(64).when(C::Greater, "entrysize", 130),
};

// One element of the dash group below; the group repeats this list.
constexpr DwgFieldDef kDash[] = {Field("length", K::RD)};

// The number of dashes must be read before the group that it sizes. A count of 3 gives three
// lengths, 24 bytes, and a count of 0 gives none. The pattern length stands between the count and
// the dashes, so it is read in either case.
constexpr DwgFieldDef kLinetypeEntry[] = {
    Field("used", K::RS).in(kDwgR11),
    Field("description", K::TextFixed).sized(48),
    Field("alignment", K::RC),
    Field("numdashes", K::RC),
    Field("patternlength", K::RD),
    Group("dashes", "numdashes", kDash),
};

// The size of a view entry grew with the releases: the entry's size says what it holds.
constexpr DwgFieldDef kViewEntry[] = {
    Field("used", K::RS).in(kDwgR11),
    Field("height", K::RD),
    Field("center", K::RD2),
    Field("width", K::RD).when(C::Greater, "entrysize", 58),
    Field("direction", K::RD3).when(C::Greater, "entrysize", 66),
    Field("flag3d", K::RS).when(C::Greater, "entrysize", 89),
    Field("target", K::RD3).in(kDwgR10),
    Field("viewmode", K::RS).in(kDwgR10),
    Field("lenslength", K::RD).in(kDwgR10),
    Field("frontclip", K::RD).in(kDwgR10),
    Field("backclip", K::RD).in(kDwgR10),
    Field("twist", K::RD).in(kDwgR10),
};

// The origin and two axes are stored, 72 bytes after the "used" word; there is no field for the
// third axis.
constexpr DwgFieldDef kUcsEntry[] = {
    Field("used", K::RS).in(kDwgR11),
    Field("origin", K::RD3),
    Field("xaxis", K::RD3),
    Field("yaxis", K::RD3),
};

// None of these depends on the entry size, unlike the values of a view. The view mode is a
// two-byte value between doubles, so the corners after it are not aligned to eight bytes from the
// start of the list.
constexpr DwgFieldDef kVportEntry[] = {
    Field("used", K::RS).in(kDwgR11),
    Field("height", K::RD),
    Field("aspectratio", K::RD),
    Field("center", K::RD2),
    Field("target", K::RD3),
    Field("direction", K::RD3),
    Field("twist", K::RD),
    Field("lenslength", K::RD),
    Field("frontclip", K::RD),
    Field("backclip", K::RD),
    Field("viewmode", K::RS),
    Field("lowerleft", K::RD2),
    Field("upperright", K::RD2),
};

// Fallback for tables without a list of their own. Before R11 even this field is absent, and the
// entry gives just its flags and name.
constexpr DwgFieldDef kNamedEntry[] = {Field("used", K::RS).in(kDwgR11)};

// ---- header variables ---------------------------------------------------------------------------
//
// Later releases appended variables; how many a file has is its "numheadervars". Three table
// locators of R10 and R11 sit among the variables (read from their fixed places by the reader).

#define ABOVE(count) when(C::Greater, "numheadervars", count)

// The limits are strict: a file with 120 variables is read up to $DIMAPOST, because $DIMALTF needs
// more than 120, and one with 74 stops after $DIMTAD. Where releases differ, the variants fill the
// same space: $PLINEGEN and "numentities" are both two bytes, and the three words of "unknown6"
// before R10 match $PSLTSCALE, $TREEDEPTH and one "unknown6" from R10. The ten-byte table fields
// are kept as raw bytes; without them the later variables would be read from wrong places. Names
// starting with $ are those of the drawing variables.
constexpr DwgFieldDef kHeader[] = {
    Field("$INSBASE", K::RD3),
    Field("$PLINEGEN", K::RS).in(kDwgR10),
    Field("numentities", K::RS).before(kDwgR10),
    Field("$EXTMIN", K::RD3),
    Field("$EXTMAX", K::RD3),
    Field("$LIMMIN", K::RD2),
    Field("$LIMMAX", K::RD2),
    Field("$VIEWCTR", K::RD3),
    Field("$VIEWSIZE", K::RD),
    Field("$SNAPMODE", K::RS),
    Field("$SNAPUNIT", K::RD2),
    Field("$SNAPBASE", K::RD2),
    Field("$SNAPANG", K::RD),
    Field("$SNAPSTYLE", K::RS),
    Field("$SNAPISOPAIR", K::RS),
    Field("$GRIDMODE", K::RS),
    Field("$GRIDUNIT", K::RD2),
    Field("$ORTHOMODE", K::RS),
    Field("$REGENMODE", K::RS),
    Field("$FILLMODE", K::RS),
    Field("$QTEXTMODE", K::RS),
    Field("$DRAGMODE", K::RS),
    Field("$LTSCALE", K::RD),
    Field("$TEXTSIZE", K::RD),
    Field("$TRACEWID", K::RD),
    Field("$CLAYER", K::IndexRS).of(DwgTable::Layer),
    Field("oldcecolor1", K::RL),
    Field("oldcecolor2", K::RL),
    Field("unknown5", K::RS),
    Field("unknown6", K::RS).repeat(3).before(kDwgR10),
    Field("$PSLTSCALE", K::RS).in(kDwgR10),
    Field("$TREEDEPTH", K::RS).in(kDwgR10),
    Field("unknown6", K::RS).in(kDwgR10),
    Field("aspectratio", K::RD),
    Field("$LUNITS", K::RS),
    Field("$LUPREC", K::RS),
    Field("$AXISMODE", K::RS),
    Field("$AXISUNIT", K::RD2),
    Field("$SKETCHINC", K::RD),
    Field("$FILLETRAD", K::RD),
    Field("$AUNITS", K::RS),
    Field("$AUPREC", K::RS),
    Field("$TEXTSTYLE", K::IndexRS).of(DwgTable::Style),
    Field("$OSMODE", K::RS),
    Field("$ATTMODE", K::RS),
    Field("$MENU", K::TextFixed).sized(15),
    Field("$DIMSCALE", K::RD),
    Field("$DIMASZ", K::RD),
    Field("$DIMEXO", K::RD),
    Field("$DIMDLI", K::RD),
    Field("$DIMEXE", K::RD),
    Field("$DIMTP", K::RD),
    Field("$DIMTM", K::RD),
    Field("$DIMTXT", K::RD),
    Field("$DIMCEN", K::RD),
    Field("$DIMTSZ", K::RD),
    Field("$DIMTOL", K::RC),
    Field("$DIMLIM", K::RC),
    Field("$DIMTIH", K::RC),
    Field("$DIMTOH", K::RC),
    Field("$DIMSE1", K::RC),
    Field("$DIMSE2", K::RC),
    Field("$DIMTAD", K::RC),
    Field("$LIMCHECK", K::RC).ABOVE(74),
    Field("menuextension", K::TextFixed).sized(46).ABOVE(74),
    Field("$ELEVATION", K::RD).ABOVE(74),
    Field("$THICKNESS", K::RD).ABOVE(74),
    Field("$VIEWDIR", K::RD3).ABOVE(74),
    Field("viewpoints", K::RD3).repeat(6).ABOVE(74),
    Field("flag3d", K::RS).ABOVE(74),
    Field("$BLIPMODE", K::RS).ABOVE(74),
    Field("$DIMZIN", K::RC).ABOVE(83),
    Field("$DIMRND", K::RD).ABOVE(83),
    Field("$DIMDLE", K::RD).ABOVE(83),
    Field("$DIMBLK", K::TextFixed).sized(33).ABOVE(83),
    Field("circlezoom", K::RS).ABOVE(83),
    Field("$COORDS", K::RS).ABOVE(83),
    Field("$CECOLOR", K::RS).ABOVE(83),
    Field("$CELTYPE", K::IndexRS).of(DwgTable::Linetype).ABOVE(83),
    Field("dates", K::RL).repeat(8).ABOVE(83),   // created, updated, in drawing, user timer
    Field("$USRTIMER", K::RS).ABOVE(83),
    Field("$FASTZOOM", K::RS).ABOVE(83),
    Field("$SKPOLY", K::RS).ABOVE(83),
    Field("lastsaved", K::RS).repeat(7).ABOVE(83),
    Field("$ANGBASE", K::RD).ABOVE(83),
    Field("$ANGDIR", K::RS).ABOVE(83),
    Field("$PDMODE", K::RS).ABOVE(101),
    Field("$PDSIZE", K::RD).ABOVE(101),
    Field("$PLINEWID", K::RD).ABOVE(101),
    Field("$USERI", K::RS).repeat(5).ABOVE(104),
    Field("$USERR", K::RD).repeat(5).ABOVE(104),
    Field("$DIMALT", K::RC).ABOVE(114),
    Field("$DIMALTD", K::RC).ABOVE(114),
    Field("$DIMASO", K::RC).ABOVE(114),
    Field("$DIMSHO", K::RC).ABOVE(114),
    Field("$DIMPOST", K::TextFixed).sized(16).ABOVE(114),
    Field("$DIMAPOST", K::TextFixed).sized(16).ABOVE(114),
    Field("$DIMALTF", K::RD).ABOVE(120),
    Field("$DIMLFAC", K::RD).ABOVE(120),
    Field("$SPLINESEGS", K::RS).ABOVE(122),
    Field("$SPLFRAME", K::RS).ABOVE(122),
    Field("$ATTREQ", K::RS).ABOVE(122),
    Field("$ATTDIA", K::RS).ABOVE(122),
    Field("$CHAMFERA", K::RD).ABOVE(122),
    Field("$CHAMFERB", K::RD).ABOVE(122),
    Field("$MIRRTEXT", K::RS).ABOVE(122),
    Field("ucstable", K::Bytes).sized(10).ABOVE(129),
    Field("codepage", K::RS).ABOVE(129),
    Field("$UCSORG", K::RD3).ABOVE(129),
    Field("$UCSXDIR", K::RD3).ABOVE(129),
    Field("$UCSYDIR", K::RD3).ABOVE(129),
    Field("$TARGET", K::RD3).ABOVE(129),
    Field("$LENSLENGTH", K::RD).ABOVE(129),
    Field("$VIEWTWIST", K::RD).ABOVE(129),
    Field("$FRONTZ", K::RD).ABOVE(129),
    Field("$BACKZ", K::RD).ABOVE(129),
    Field("$VIEWMODE", K::RS).ABOVE(129),
    Field("$DIMTOFL", K::RC).ABOVE(129),
    Field("$DIMBLK1", K::TextFixed).sized(33).ABOVE(129),
    Field("$DIMBLK2", K::TextFixed).sized(33).ABOVE(129),
    Field("$DIMSAH", K::RC).ABOVE(129),
    Field("$DIMTIX", K::RC).ABOVE(129),
    Field("$DIMSOXD", K::RC).ABOVE(129),
    Field("$DIMTVP", K::RD).ABOVE(129),
    Field("unknownstring", K::TextFixed).sized(33).ABOVE(129),
    Field("$HANDLING", K::RS).ABOVE(129),
    Field("$HANDSEED", K::HandleBE).ABOVE(129),
    Field("$SURFU", K::RS).ABOVE(129),
    Field("$SURFV", K::RS).ABOVE(129),
    Field("$SURFTYPE", K::RS).ABOVE(129),
    Field("$SURFTAB1", K::RS).ABOVE(129),
    Field("$SURFTAB2", K::RS).ABOVE(129),
    Field("vporttable", K::Bytes).sized(10).ABOVE(129),
    Field("$FLATLAND", K::RS).ABOVE(129),
    Field("$SPLINETYPE", K::RS).ABOVE(129),
    Field("$UCSICON", K::RS).ABOVE(129),
    Field("$UCSNAME", K::IndexRS).of(DwgTable::Ucs).ABOVE(129),
    Field("appidtable", K::Bytes).sized(10).ABOVE(158),
    Field("$WORLDVIEW", K::RS).ABOVE(158),
    Field("unknown51e", K::RS).ABOVE(160),
    Field("unknown520", K::RS).ABOVE(160),
    Field("dimstyletable", K::Bytes).sized(10).ABOVE(160),
    Field("unknown52c", K::Bytes).sized(5).ABOVE(160),
    Field("$DIMCLRD", K::RS).ABOVE(160),
    Field("$DIMCLRE", K::RS).ABOVE(160),
    Field("$DIMCLRT", K::RS).ABOVE(160),
    Field("$SHADEDGE", K::RS).ABOVE(160),
    Field("$SHADEDIF", K::RS).ABOVE(160),
    Field("unknown59", K::RS).ABOVE(160),
    Field("$UNITMODE", K::RS).ABOVE(160),
    Field("unitratios", K::RD).repeat(4).ABOVE(160),
    Field("unitname1", K::TextFixed).sized(32).ABOVE(160),
    Field("unitname2", K::TextFixed).sized(32).ABOVE(160),
    Field("unitname3", K::TextFixed).sized(32).ABOVE(160),
    Field("unitname4", K::TextFixed).sized(32).ABOVE(160),
    Field("$DIMTFAC", K::RD).ABOVE(160),
    Field("$PUCSORG", K::RD3).ABOVE(160),
    Field("$PUCSXDIR", K::RD3).ABOVE(160),
    Field("$PUCSYDIR", K::RD3).ABOVE(160),
    Field("$PUCSNAME", K::IndexRS).of(DwgTable::Ucs).ABOVE(160),
    Field("$TILEMODE", K::RS).ABOVE(160),
    Field("$PLIMCHECK", K::RS).ABOVE(160),
    Field("unknown10", K::RS).ABOVE(160),
    Field("$PEXTMIN", K::RD3).ABOVE(160),
    Field("$PEXTMAX", K::RD3).ABOVE(160),
    Field("$PLIMMIN", K::RD2).ABOVE(160),
    Field("$PLIMMAX", K::RD2).ABOVE(160),
    Field("$PINSBASE", K::RD3).ABOVE(160),
    Field("vxtable", K::Bytes).sized(10).ABOVE(160),
    Field("$MAXACTVP", K::RS).ABOVE(160),
    Field("$DIMGAP", K::RD).ABOVE(160),
    Field("$PELEVATION", K::RD).ABOVE(160),
    Field("$VISRETAIN", K::RS).ABOVE(204),
};

#undef ABOVE

} // namespace

// For releases after R1.4, whose own list comes from firstReleaseHeader(). The record needs
// "numheadervars" beforehand, since no field of the list supplies it.
std::span<const DwgFieldDef> DwgLegacyTypes::header()
{
    return kHeader;
}

// The fields returned start after the entry's flags and name, which the caller has to read itself.
std::span<const DwgFieldDef> DwgLegacyTypes::tableEntry(DwgTable table)
{
    // The last three cases are written out instead of using a default, so that a compiler can warn
    // when a new table is added without a choice here.
    switch (table) {
    case DwgTable::Block: return kBlockEntry;
    case DwgTable::Layer: return kLayerEntry;
    case DwgTable::Style: return kStyleEntry;
    case DwgTable::Linetype: return kLinetypeEntry;
    case DwgTable::View: return kViewEntry;
    case DwgTable::Ucs: return kUcsEntry;
    case DwgTable::Vport: return kVportEntry;
    case DwgTable::AppId:
    case DwgTable::DimStyle:
    case DwgTable::None: break;
    }
    // Application names, dimension styles and DwgTable::None end here, so the result is not an
    // empty list even for None.
    return kNamedEntry;
}

// Finds the type whose code matches and whose release mask shares a bit with `version`. Code 10
// gives LOAD for R1.4 and null for later releases; code 19 gives POLYLINE for later releases and
// null for R1.4. The pointer refers to a static row and must not be freed.
const DwgLegacyEntityType* DwgLegacyTypes::entity(int code, std::uint16_t version)
{
    // Codes in the table are positive, so the negative code of an erased R1.4 entity finds nothing
    // unless the caller removes the sign first.
    for (const auto& type : kEntities)
        if (type.code == code && (type.versions & version))
            return &type;
    // An unknown code and a code from another release give the same null, which the caller has to
    // check before using the type.
    return nullptr;
}

// The list for R1.4 has no conditions, so it needs no count of variables. Its 128 layer colours
// are one repeated field of two-byte values, 256 bytes in the middle of the header.
std::span<const DwgFieldDef> DwgLegacyTypes::firstReleaseHeader()
{
    return kFirstHeader;
}

// The first matching bit decides, in the order 8, 16, 64; other bits are ignored. Flags of 9 give
// a 3D polyline and 17 a mesh, the 1 playing no part, while 0 falls through to the 2D kind.
const char* DwgLegacyTypes::polylineType(std::int64_t flags)
{
    if (flags & 8)
        return "POLYLINE_3D";
    if (flags & 16)
        return "POLYLINE_MESH";
    if (flags & 64)
        return "POLYLINE_PFACE";
    return "POLYLINE_2D";
}

// Needs the vertex's own flags, not those of its polyline. Flags of 192 (64 + 128) name a corner
// point of a polyface mesh, 128 alone a face record, 64 alone a mesh vertex and 32 a 3D vertex.
const char* DwgLegacyTypes::vertexType(std::int64_t flags)
{
    // The pair has to be tested before its single bits; otherwise 192 would already match the test
    // for 64 and become a mesh vertex.
    if ((flags & 64) && (flags & 128))
        return "VERTEX_PFACE";
    if (flags & 64)
        return "VERTEX_MESH";
    if (flags & 128)
        return "VERTEX_PFACE_FACE";
    // Comes after the mesh tests, so a value such as 96 (64 + 32) stays a mesh vertex.
    if (flags & 32)
        return "VERTEX_3D";
    return "VERTEX_2D";
}

// The kind is a number in the low three bits, not a set of flags, so it indexes a list instead of
// being tested bit by bit. Flags of 163 give 163 & 7 = 3, a diameter dimension.
const char* DwgLegacyTypes::dimensionType(std::int64_t flags)
{
    // The order is that of the kind numbers 0 to 6 and must not change.
    static const char* const kKinds[] = {"DIMENSION_LINEAR", "DIMENSION_ALIGNED", "DIMENSION_ANG2LN",
                                         "DIMENSION_DIAMETER", "DIMENSION_RADIUS", "DIMENSION_ANG3PT",
                                         "DIMENSION_ORDINATE"};
    const std::int64_t kind = flags & 7;
    // Three bits can also give 7, one past the end of the list; that value is treated as a linear
    // dimension. The mask leaves no negative kind, so one comparison is enough.
    return kind < 7 ? kKinds[kind] : kKinds[0];
}

} // namespace kit
