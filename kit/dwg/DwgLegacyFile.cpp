/*
 * Turns the bytes of a drawing from before R13 into one list of objects linked by handles, where
 * the format itself links by table index, file offset or name. Handles for whole tables are set
 * aside first, so that an index met later becomes a handle by simple addition. Entries, layout
 * blocks and control objects are then appended and the entity sections walked, and the last passes
 * set owners from the order in which entities were read. The oldest release takes a path of its
 * own: its tables are built from the header and the entities once these are read. Damage in the
 * headers ends the parse, while later damage gives a warning.
 */
#include "kit/dwg/DwgLegacyFile.h"

#include "kit/dwg/DwgBitReader.h"
#include "kit/dwg/DwgCrc.h"
#include "kit/dwg/DwgFieldDecoder.h"
#include "kit/dwg/DwgLegacyTypes.h"

#include <algorithm>
#include <map>

namespace kit {

namespace {

using K = DwgFieldKind;

// Also the least size of a file header: five table locators of 10 bytes each begin at 0x2C and end
// exactly here (0x2C + 50 = 0x5E).
constexpr std::size_t kHeaderVariablesAt = 0x5E;
// Both section marks together; masking them off turns 0x80000010 into 0x10.
constexpr std::uint32_t kSectionBits = 0xC0000000;
constexpr std::uint32_t kBlocksBit = 0x40000000;
constexpr std::uint32_t kExtrasBit = 0x80000000;

// Entity flags of the common data.
constexpr int kHasColor = 0x01;
constexpr int kHasLinetype = 0x02;
constexpr int kHasElevation = 0x04;   // LINE, POINT, 3DFACE from R10: their points are 2D
constexpr int kHasThickness = 0x08;
// A length byte and the handle's bytes are stored with the entity; without the flag readEntity
// gives it a new handle.
constexpr int kHasHandle = 0x20;
constexpr int kHasExtra = 0x40;       // an extra byte: paper space, extended data, viewport
constexpr int kHasSequence = 0x80;    // a polyline's vertices or an insert's attributes follow
// Bits of the extra byte.
constexpr int kExtraHasData = 0x02;
// Two more bytes end the common data; they are read past and not kept.
constexpr int kExtraHasViewport = 0x04;

// A record of this type holds no entity but an address, at its byte 4, where reading goes on.
constexpr int kJumpCode = 18;

// R1.4: the header variables follow the magic and end where the entities begin.
constexpr std::size_t kFirstHeaderAt = 0x0C;
// Also the least size of such a file, since everything before it is header.
constexpr std::size_t kFirstEntitiesAt = 0x202;
// The numbers checked for a stored colour. Layers outside this range still get an entry when an
// entity is on them.
constexpr int kFirstLayerCount = 128;
constexpr int kFirstUnusedColor = 255;   // a layer's colour before it is used

// Where the table locators are, and what their entries and control objects are called.
struct TablePlace {
    DwgTable table;
    // Ten bytes in the file: entry size at 0, entry count at 2, address of the first entry at 6.
    std::size_t at;
    int aboveVariables;   // the locator exists when the file has more header variables
    const char* entryType;
    const char* controlType;
    const char* headerName;   // the header's handle of the control object
};

// Block has to stay first: addLayoutBlocks takes m_tables[0] as the block table, and PlaceOf falls
// back on the first row. The variable count decides whether the later locators are read: with 129
// variables UCS and VPORT have none, with 130 they do.
constexpr TablePlace kTablePlaces[] = {
    {DwgTable::Block, 0x2C, 0, "BLOCK_HEADER", "BLOCK_CONTROL", "blockcontrol"},
    {DwgTable::Layer, 0x36, 0, "LAYER", "LAYER_CONTROL", "layercontrol"},
    {DwgTable::Style, 0x40, 0, "STYLE", "STYLE_CONTROL", "stylecontrol"},
    {DwgTable::Linetype, 0x4A, 0, "LTYPE", "LTYPE_CONTROL", "linetypecontrol"},
    {DwgTable::View, 0x54, 0, "VIEW", "VIEW_CONTROL", "viewcontrol"},
    {DwgTable::Ucs, 0x3EF, 129, "UCS", "UCS_CONTROL", "ucscontrol"},
    {DwgTable::Vport, 0x500, 129, "VPORT", "VPORT_CONTROL", "vportcontrol"},
    {DwgTable::AppId, 0x512, 158, "APPID", "APPID_CONTROL", "appidcontrol"},
    {DwgTable::DimStyle, 0x522, 160, "DIMSTYLE", "DIMSTYLE_CONTROL", "dimstylecontrol"},
};

// Searches by id, not by position. An id without a row gets the block table's row, so the
// reference is always valid.
const TablePlace& PlaceOf(DwgTable table)
{
    for (const TablePlace& place : kTablePlaces)
        if (place.table == table)
            return place;
    return kTablePlaces[0];
}

// Every entry begins with its flags and its name.
constexpr DwgFieldDef kEntryHead[] = {
    Field("legacyflags", K::RC),
    Field("name", K::TextFixed).sized(32),
};

// Low byte first: 34 12 gives 0x1234. No bounds are checked, so the caller makes sure of two bytes
// beforehand.
std::uint16_t LE16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// The bytes are widened before the shift because a byte promotes to int, where 0x80 or more
// shifted by 24 would reach the sign bit. The caller makes sure of four bytes.
std::uint32_t LE32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8)
        | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

DwgValue IntValue(std::int64_t v)
{
    DwgValue value;
    value.kind = DwgValue::Kind::Int;
    value.integer = v;
    return value;
}

// A real is kept in the x of the point, which is why giveLegacyTypeName reads a circle's height
// from point.x.
DwgValue RealValue(double v)
{
    DwgValue value;
    value.kind = DwgValue::Kind::Real;
    value.point.x = v;
    return value;
}

DwgValue HandleValue(std::uint64_t handle)
{
    DwgValue value;
    value.kind = DwgValue::Kind::Handle;
    value.handle = handle;
    return value;
}

// Keeps order and duplicates; no handles give an empty array.
DwgValue HandleArray(const std::vector<std::uint64_t>& handles)
{
    DwgValue value;
    value.kind = DwgValue::Kind::Array;
    for (std::uint64_t handle : handles)
        value.array().push_back(HandleValue(handle));
    return value;
}

DwgValue TextValue(const QString& text)
{
    DwgValue value;
    value.kind = DwgValue::Kind::Text;
    value.text() = text;
    return value;
}

// Upper case without a prefix, for messages: 255 gives FF.
QString Hex(std::uint64_t value)
{
    return QString::number(value, 16).toUpper();
}

void Rename(DwgRecord& record, std::string_view from, const char* to)
{
    for (DwgField& field : record.fields)
        if (from == field.name)
            field.name = to;
}

bool IsOneOf(const QString& type, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (type == QLatin1String(name))
            return true;
    return false;
}

} // namespace

// Runs the steps in the order their data needs. The locators come before the header variables,
// because handles are assigned from the table counts while the variables are read; the tables in
// turn need the code page found there. Ownership is settled after all entities are in, sequences
// first, because ownBlockEntities leaves alone what a sequence already owns.
bool DwgLegacyFile::parse(std::span<const std::uint8_t> bytes, std::uint16_t versionMask, QString& error)
{
    // A view of the caller's bytes, not a copy, so they must stay in place while they are being
    // read.
    m_bytes = bytes;
    m_version = versionMask;
    if (m_version & kDwgR1)
        return parseFirstRelease(error);
    if (!readFileHeader(error))
        return false;
    readTableLocators();
    if (!readHeaderVariables(error))
        return false;
    readTables();
    addLayoutBlocks();
    addControlObjects();
    readEntitySection(m_entities, false);
    readEntitySection(m_blocks, true);
    ownSequences();
    ownBlockEntities();
    // New objects of the database get handles past every handle of the file.
    if (m_header.handle("$HANDSEED") < m_nextHandle) {
        // An existing variable is overwritten in place so that the name does not appear twice.
        if (DwgValue* seed = m_header.find("$HANDSEED"))
            *seed = HandleValue(m_nextHandle);
        else
            m_header.add("$HANDSEED", HandleValue(m_nextHandle));
    }
    return true;
}

// Builds the tables after the entities, since these show which layers and blocks there are. The
// linetype comes before the layers, each of which refers to linetype 0, and the control objects
// come after the last table is filled. The seed is added at the very end, when no further handle
// is given out.
bool DwgLegacyFile::parseFirstRelease(QString& error)
{
    if (m_bytes.size() < kFirstEntitiesAt) {
        error = QStringLiteral("file header truncated");
        return false;
    }
    // Ending the reader where the entities begin keeps a damaged header from being decoded out of
    // entity data.
    DwgBitReader reader(m_bytes.data(), kFirstEntitiesAt);
    reader.seekBit(kFirstHeaderAt * 8);
    DwgFieldDecoder decoder(reader, reader, m_version, m_codePage, 0);
    if (!decoder.decode(DwgLegacyTypes::firstReleaseHeader(), m_header)) {
        error = QStringLiteral("the header variables run past their section");
        return false;
    }
    // The drawing's size is where its entities end; a file cut short keeps what it holds.
    const std::int64_t size = m_header.integer("drawingsize");
    // A zero or negative size ends here too, so the casts to unsigned below keep the value.
    if (size < static_cast<std::int64_t>(kFirstEntitiesAt)) {
        error = QStringLiteral("the entities section lies outside the file");
        return false;
    }
    if (static_cast<std::uint64_t>(size) > m_bytes.size())
        warn(0, QStringLiteral("the file ends before its drawing does; the entities past its end are left out"));
    // With a stated size of 5000 and 3000 bytes at hand, the section ends at 3000.
    m_entities = {kFirstEntitiesAt, std::min<std::size_t>(static_cast<std::size_t>(size), m_bytes.size())};
    readTableLocators();   // none: every table starts empty
    // With all counts at zero this sets aside handles for the control objects and the two layout
    // blocks.
    assignHandles();
    std::vector<std::pair<std::size_t, int>> layers;
    readFirstReleaseEntities(layers);
    addFirstReleaseStyleAndLinetype();
    addFirstReleaseLayers(layers);
    addFirstReleaseBlocks();
    addLayoutBlocks();
    addControlObjects();
    m_header.add("$HANDSEED", HandleValue(m_nextHandle));
    return true;
}

// Records carry no size here, so the next one is found from the number of bytes the decoder used.
// An unknown type or a failed decode therefore ends the reading, and what came before stays.
// Layers are returned as pairs of object index and number, because the layer table cannot be built
// until all numbers are known.
void DwgLegacyFile::readFirstReleaseEntities(std::vector<std::pair<std::size_t, int>>& layers)
{
    const auto b = m_bytes;
    std::size_t pos = m_entities.start;
    while (pos + 4 <= m_entities.end) {
        // An erased entity keeps its place with its type code negated.
        const auto code = static_cast<std::int16_t>(LE16(b.data() + pos));
        const int layer = static_cast<std::int16_t>(LE16(b.data() + pos + 2));
        const DwgLegacyEntityType* type = DwgLegacyTypes::entity(std::abs(code), m_version);
        if (!type) {
            warn(0, QStringLiteral("the entity at %1 has the unknown type %2; the rest of the drawing is left out")
                        .arg(Hex(pos)).arg(code));
            return;
        }
        DwgObject o;
        o.type = std::abs(code);
        o.isEntity = true;
        o.fileOffset = pos;
        o.typeName = QLatin1String(type->name);
        // Mode 2 is model space; addFirstReleaseBlocks changes it to 0 for entities inside a
        // block. Colour 256 and linetype flag 0 both mean by layer.
        o.entityMode = 2;
        o.color = 256;
        o.linetypeFlags = 0;
        DwgBitReader reader(b.data() + pos, m_entities.end - pos);
        // Skips the type and layer read above. The reader starts at the record, so bytePos covers
        // these four bytes as well.
        reader.seekBit(32);
        DwgFieldDecoder decoder(reader, reader, m_version, m_codePage, 0);
        o.fieldsDecoded = decoder.decode(type->fieldsIn(m_version), o.fields);
        if (!o.fieldsDecoded) {
            warn(0, QStringLiteral("the %1 at %2 runs past the end of the drawing; it is left out").arg(o.typeName, Hex(pos)));
            return;
        }
        // An erased entity is decoded like a live one because its length is needed to reach the
        // next; only then is it dropped, before it takes a handle.
        pos += reader.bytePos();
        if (code < 0)
            continue;
        o.handle = newHandle();
        // Taken before the push, the size is the index the object is about to get.
        layers.emplace_back(m_objects.size(), layer);
        m_modelOrder.push_back(m_objects.size());
        m_objects.push_back(std::move(o));
    }
}

// Appends the entries and records their range in the table, so that handleOfIndex and
// addControlObjects treat them like entries read from a file. Handles must run without a gap from
// m_nextHandle in list order: callers work them out beforehand on that assumption, so nothing else
// may take a handle inside the loop.
void DwgLegacyFile::addEntries(DwgTable table, std::vector<DwgObject> entries)
{
    // A table counts its entries in 16 bits.
    constexpr std::size_t kMaxEntries = 0xFFFF;
    if (entries.size() > kMaxEntries) {
        warn(0, QStringLiteral("the drawing makes more than %1 entries of the %2 table; the rest are left out")
                    .arg(kMaxEntries).arg(QLatin1String(PlaceOf(table).entryType)));
        entries.resize(kMaxEntries);
    }
    for (Table& t : m_tables) {
        if (t.table != table)
            continue;
        t.firstHandle = m_nextHandle;
        t.count = static_cast<std::uint16_t>(entries.size());
        for (DwgObject& entry : entries) {
            entry.handle = newHandle();
            entry.owner = t.controlHandle;
            entry.typeName = QLatin1String(PlaceOf(table).entryType);
            entry.fieldsDecoded = true;
            entry.fields.add("legacyflags", IntValue(0));
            m_objects.push_back(std::move(entry));
        }
    }
}

// Works out each handle before the entries exist, relying on addEntries to number them in list
// order. The map sorts the numbers and holds each once: with m_nextHandle at 20 and layers 0, 3
// and 7 in use, they get 20, 21 and 22. The linetype table must be filled by now, or the reference
// to its first entry would be 0.
void DwgLegacyFile::addFirstReleaseLayers(const std::vector<std::pair<std::size_t, int>>& used)
{
    // Layers are numbers: those that have a colour, those that entities are on, the current
    // one and layer 0. Each is named by its number.
    const DwgValue* colors = m_header.find("layercolors");
    // A number below zero or past the stored colours counts as unused instead of reading outside
    // the array.
    const auto storedColor = [&](int number) {
        return colors && number >= 0 && static_cast<std::size_t>(number) < colors->array().size()
            ? static_cast<int>(colors->array()[static_cast<std::size_t>(number)].integer)
            : kFirstUnusedColor;
    };
    const int current = static_cast<int>(m_header.integer("currentlayer"));
    // When the current layer is 0, both pairs have the same key and one entry results. The zero
    // handles are filled in below.
    std::map<int, std::uint64_t> handles = {{0, 0}, {current, 0}};
    for (int number = 0; number < kFirstLayerCount; ++number)
        if (storedColor(number) != kFirstUnusedColor)
            handles[number] = 0;
    for (const auto& entity : used)
        handles[entity.second] = 0;
    std::uint64_t handle = m_nextHandle;
    std::vector<DwgObject> entries;
    for (auto& [number, layerHandle] : handles) {
        layerHandle = handle++;
        const int color = storedColor(number);
        DwgObject layer;
        layer.fields.add("name", TextValue(QString::number(number)));
        // Colours 1 to 254 are kept; anything else, such as 0 or the unused mark 255, becomes 7.
        layer.fields.add("color", IntValue(color > 0 && color < kFirstUnusedColor ? color : 7));
        layer.fields.add("linetype", HandleValue(handleOfIndex(DwgTable::Linetype, 0)));
        entries.push_back(std::move(layer));
    }
    addEntries(DwgTable::Layer, std::move(entries));
    // Objects are found by index because addEntries has grown m_objects, which can move them in
    // memory.
    for (const auto& [object, number] : used)
        m_objects[object].layer = handles[number];
    m_header.add("$CLAYER", HandleValue(handles[current]));
}

// Makes one entry in each of the two tables, then sets the current text style and the style of
// each TEXT to the new entry. The TEXT entities are found through m_modelOrder, so they have to be
// read before this runs.
void DwgLegacyFile::addFirstReleaseStyleAndLinetype()
{
    // The release had one font and solid lines only: the style and linetype that later
    // releases name so.
    DwgObject linetype;
    linetype.fields.add("name", TextValue(QStringLiteral("CONTINUOUS")));
    linetype.fields.add("description", TextValue(QStringLiteral("Solid line")));
    addEntries(DwgTable::Linetype, {linetype});
    DwgObject style;
    style.fields.add("name", TextValue(QStringLiteral("STANDARD")));
    style.fields.add("font", TextValue(QStringLiteral("txt")));
    style.fields.add("widthfactor", RealValue(1.0));
    style.fields.add("lastheight", RealValue(m_header.real("$TEXTSIZE")));
    addEntries(DwgTable::Style, {style});
    const std::uint64_t standard = handleOfIndex(DwgTable::Style, 0);
    m_header.add("$TEXTSTYLE", HandleValue(standard));
    for (const std::size_t index : m_modelOrder)
        if (m_objects[index].typeName == QLatin1String("TEXT"))
            m_objects[index].fields.add("style", HandleValue(standard));
}

// Finds the runs, builds a header for each, then links members and inserts. Header handles are
// counted from m_nextHandle beforehand, run 0 getting that number and run 1 the next, which holds
// because addEntries keeps the order. Inserts are linked last, so one may come before its block or
// stand inside another.
void DwgLegacyFile::addFirstReleaseBlocks()
{
    // A block is the run of entities from its BLOCK to its ENDBLK; inserts name it.
    struct Run {
        std::size_t begin;
        std::size_t end;   // the ENDBLK's place in the model order, or its size
    };
    std::vector<Run> runs;
    for (std::size_t i = 0; i < m_modelOrder.size(); ++i) {
        if (m_objects[m_modelOrder[i]].typeName != QLatin1String("BLOCK"))
            continue;
        // Starts out reaching to the end, which is what an unclosed block keeps. The search goes
        // on after the ENDBLK found, so a second BLOCK before it starts no run of its own: with a
        // BLOCK at 2 and an ENDBLK at 5, the next one is looked for from 6.
        Run run{i, m_modelOrder.size()};
        for (std::size_t j = i + 1; j < m_modelOrder.size(); ++j)
            if (m_objects[m_modelOrder[j]].typeName == QLatin1String("ENDBLK")) {
                run.end = j;
                break;
            }
        if (run.end == m_modelOrder.size())
            warn(m_objects[m_modelOrder[i]].handle, QStringLiteral("the block %1 has no end; the entities after it belong to it")
                                                        .arg(m_objects[m_modelOrder[i]].fields.text("name")));
        runs.push_back(run);
        i = run.end;
    }
    std::vector<DwgObject> headers;
    for (const Run& run : runs) {
        const DwgObject& block = m_objects[m_modelOrder[run.begin]];
        DwgObject header;
        header.fields.add("name", block.fields.find("name") ? *block.fields.find("name") : TextValue(QString()));
        header.fields.add("basepoint", block.fields.find("basepoint") ? *block.fields.find("basepoint") : DwgValue{});
        header.fields.add("block", HandleValue(block.handle));
        // An end equal to the size of the order means there is no ENDBLK, and it must not be used
        // as an index.
        if (run.end < m_modelOrder.size())
            header.fields.add("endblock", HandleValue(m_objects[m_modelOrder[run.end]].handle));
        headers.push_back(std::move(header));
    }
    const std::uint64_t first = m_nextHandle;
    QHash<QString, std::uint64_t> byName;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const std::uint64_t header = first + r;
        // Of two blocks of one name, inserts take the first.
        const QString name = headers[r].fields.text("name").toUpper();
        if (!byName.contains(name))
            byName.insert(name, header);
        // The BLOCK and the ENDBLK are members themselves, hence the inclusive end; the second
        // test stops an unclosed run, whose end is one past the last index.
        for (std::size_t i = runs[r].begin; i <= runs[r].end && i < m_modelOrder.size(); ++i) {
            DwgObject& member = m_objects[m_modelOrder[i]];
            member.owner = header;
            member.entityMode = 0;
        }
    }
    addEntries(DwgTable::Block, std::move(headers));
    for (const std::size_t index : m_modelOrder) {
        DwgObject& insert = m_objects[index];
        if (insert.typeName != QLatin1String("INSERT"))
            continue;
        const QString name = insert.fields.text("blockname");
        const auto block = byName.constFind(name.toUpper());
        if (block == byName.constEnd())
            warn(insert.handle, QStringLiteral("the insert %1 names the block %2, which the drawing does not hold")
                                    .arg(Hex(insert.handle), name));
        else
            insert.fields.add("block", HandleValue(block.value()));
    }
}

// A wrong entities section fails the parse, because its start is also where the header variables
// end. Wrong block or extra sections are merely emptied, with a warning if they claim a size.
bool DwgLegacyFile::readFileHeader(QString& error)
{
    const auto b = m_bytes;
    if (b.size() < kHeaderVariablesAt) {
        error = QStringLiteral("file header truncated");
        return false;
    }
    m_headerVariables = LE16(b.data() + 0x11);
    const std::uint32_t entitiesStart = LE32(b.data() + 0x14);
    const std::uint32_t entitiesEnd = LE32(b.data() + 0x18);
    const std::uint32_t blocksStart = LE32(b.data() + 0x1C);
    const std::uint32_t blocksSize = LE32(b.data() + 0x20) & ~kSectionBits;
    const std::uint32_t extrasStart = LE32(b.data() + 0x24);
    const std::uint32_t extrasSize = LE32(b.data() + 0x28) & ~kSectionBits;
    if (entitiesStart > entitiesEnd || entitiesEnd > b.size() || entitiesStart < kHeaderVariablesAt) {
        error = QStringLiteral("the entities section lies outside the file");
        return false;
    }
    m_entities = {entitiesStart, entitiesEnd};
    auto section = [&](std::uint32_t start, std::uint32_t size, const char* name) {
        // Compares with the bytes left instead of adding, because a 32-bit sum could wrap:
        // 0xF0000000 plus 0x20000000 would come out as 0x10000000.
        if (start <= b.size() && size <= b.size() - start)
            return Section{start, static_cast<std::size_t>(start) + size};
        if (size > 0)
            warn(0, QStringLiteral("the %1 section lies outside the file and is left out").arg(QLatin1String(name)));
        return Section{};
    };
    m_blocks = section(blocksStart, blocksSize, "block entities");
    m_extras = section(extrasStart, extrasSize, "extra entities");
    return true;
}

// Adds one table per row in row order, also for a table that the file lacks, since later steps go
// through the full list to make control objects.
void DwgLegacyFile::readTableLocators()
{
    const auto b = m_bytes;
    for (const TablePlace& place : kTablePlaces) {
        Table table;
        table.table = place.table;
        if (m_headerVariables > place.aboveVariables && place.at + 10 <= b.size()) {
            table.entrySize = LE16(b.data() + place.at);
            table.count = LE16(b.data() + place.at + 2);
            table.address = LE32(b.data() + place.at + 6);
            // Computed in 64 bits: 65535 entries of 65535 bytes nearly fill 32 bits, and the
            // address comes on top.
            const std::uint64_t end = table.address + static_cast<std::uint64_t>(table.count) * table.entrySize;
            // An entry has at least its flags and its 32-byte name.
            if (table.count > 0 && (table.entrySize < 33 || end > b.size())) {
                warn(0, QStringLiteral("the %1 table lies outside the file and is left out").arg(QLatin1String(place.entryType)));
                // A zero count is enough to switch the table off: no entry is read, no handle is
                // set aside for one, and an index into it resolves to 0.
                table.count = 0;
            }
        }
        m_tables.push_back(table);
    }
}

bool DwgLegacyFile::readHeaderVariables(QString& error)
{
    const auto b = m_bytes;
    // First the handle seed (handles of the file's own; new ones go past it) and the code page,
    // then the variables again with every reference resolved and every text decoded.
    for (int pass = 0; pass < 2; ++pass) {
        // Assigning handles any earlier would start counting before the file's seed is known. In
        // the first pass references have no handles to resolve to yet.
        if (pass == 1)
            assignHandles();
        DwgBitReader reader(b.data(), m_entities.start);
        reader.seekBit(kHeaderVariablesAt * 8);
        DwgFieldDecoder decoder(reader, reader, m_version, m_codePage, 0);
        decoder.setIndexResolver([this](DwgTable table, std::int64_t index) { return handleOfIndex(table, index); });
        // Drops the provisional values of the first pass, which would otherwise stay beside the
        // final ones.
        m_header = DwgRecord{};
        m_header.add("numheadervars", IntValue(m_headerVariables));
        if (!decoder.decode(DwgLegacyTypes::header(), m_header)) {
            error = QStringLiteral("the header variables run past their section");
            return false;
        }
        if (pass == 0) {
            // Code page 0 is no code page: the drawing's texts are in the default one.
            const int number = static_cast<int>(m_header.integer("codepage"));
            m_codePage = number > 0 ? CodePage::ofNumber(number) : CodePage();
            // With a seed of 0x1F0 the first control object gets 0x1F0. If handling is off or the
            // seed is 0, m_nextHandle stays as it was.
            if (m_header.integer("$HANDLING") != 0 && m_header.handle("$HANDSEED") > 0)
                m_nextHandle = m_header.handle("$HANDSEED");
        }
    }
    return true;
}

// Lays out one run of handles: the control objects, then the entries table by table, then the two
// layout blocks. With the counter at 100, nine tables take 100 to 108; if Block has 4 entries and
// Layer 2, blocks get 109 to 112 and layers 113 and 114. For tables read from the file the counts
// have to be final by now.
void DwgLegacyFile::assignHandles()
{
    for (Table& table : m_tables)
        table.controlHandle = newHandle();
    for (Table& table : m_tables) {
        table.firstHandle = m_nextHandle;
        m_nextHandle += table.count;
    }
    m_modelSpace = newHandle();
    m_paperSpace = newHandle();
}

// Adds the index to the table's first handle without looking at the entry. With first handle 113
// and count 2, index 1 gives 114 and index 2 gives 0. A negative index, or a table that has no
// handles yet, gives 0 as well, which stands for no reference.
std::uint64_t DwgLegacyFile::handleOfIndex(DwgTable which, std::int64_t index) const
{
    for (const Table& table : m_tables)
        if (table.table == which)
            return index >= 0 && index < table.count && table.firstHandle != 0 ? table.firstHandle + static_cast<std::uint64_t>(index) : 0;
    return 0;
}

void DwgLegacyFile::readTables()
{
    for (const Table& table : m_tables)
        readTableEntries(table);
}

// Entries lie at a fixed stride, so one that fails to decode does not disturb the next. It is
// still appended, with fieldsDecoded false, because references to its index already resolve to its
// handle.
void DwgLegacyFile::readTableEntries(const Table& table)
{
    const auto b = m_bytes;
    const TablePlace& place = PlaceOf(table.table);
    for (std::uint16_t i = 0; i < table.count; ++i) {
        const std::size_t at = table.address + static_cast<std::size_t>(i) * table.entrySize;
        DwgObject o;
        o.handle = table.firstHandle + i;
        o.typeName = QLatin1String(place.entryType);
        o.owner = table.controlHandle;
        o.fileOffset = at;
        // From R11 an entry ends with its check value.
        const std::size_t size = table.entrySize - ((m_version & kDwgR11) ? 2 : 0);
        DwgBitReader reader(b.data() + at, size);
        DwgFieldDecoder decoder(reader, reader, m_version, m_codePage, o.handle);
        decoder.setIndexResolver([this](DwgTable t, std::int64_t index) { return handleOfIndex(t, index); });
        o.fields.add("entrysize", IntValue(table.entrySize));
        // The two lists are decoded in the order of the bytes, and the second is not tried when
        // the first fails.
        o.fieldsDecoded = decoder.decode(kEntryHead, o.fields) && decoder.decode(DwgLegacyTypes::tableEntry(table.table), o.fields);
        if (!o.fieldsDecoded)
            warn(o.handle, QStringLiteral("entry %1 of the %2 table could not be decoded").arg(i).arg(o.typeName));
        m_objects.push_back(std::move(o));
    }
}

// Their handles come from assignHandles and lie outside the block table's range, so numentries
// does not count them; the block control object names them in two fields of its own.
void DwgLegacyFile::addLayoutBlocks()
{
    // Model and paper space are no entries of the block table before R13.
    for (const auto& [handle, name] : {std::pair{m_modelSpace, "*Model_Space"}, std::pair{m_paperSpace, "*Paper_Space"}}) {
        DwgObject o;
        o.handle = handle;
        o.typeName = QStringLiteral("BLOCK_HEADER");
        o.owner = m_tables[0].controlHandle;
        o.fieldsDecoded = true;
        o.fields.add("name", TextValue(QLatin1String(name)));
        m_objects.push_back(std::move(o));
    }
}

// Lists handles from each table's first handle and count without looking at the entries, so it
// must run after the last table is filled. An empty table gets a control object with an empty
// list, and the header's handle for it still leads to an object.
void DwgLegacyFile::addControlObjects()
{
    for (const Table& table : m_tables) {
        const TablePlace& place = PlaceOf(table.table);
        DwgObject o;
        o.handle = table.controlHandle;
        o.typeName = QLatin1String(place.controlType);
        o.fieldsDecoded = true;
        std::vector<std::uint64_t> entries;
        for (std::uint16_t i = 0; i < table.count; ++i)
            entries.push_back(table.firstHandle + i);
        o.fields.add("numentries", IntValue(table.count));
        o.fields.add("entries", HandleArray(entries));
        if (table.table == DwgTable::Block) {
            o.fields.add("modelspace", HandleValue(m_modelSpace));
            o.fields.add("paperspace", HandleValue(m_paperSpace));
        }
        m_header.add(place.headerName, HandleValue(o.handle));
        m_objects.push_back(std::move(o));
    }
    m_header.add("modelspaceblock", HandleValue(m_modelSpace));
    m_header.add("paperspaceblock", HandleValue(m_paperSpace));
}

// Gives the target as a file offset, with the section whose bounds apply there. With the extras
// starting at 0x5000, address 0x80000010 leads to 0x5010, while plain 0x6010 stays as it is. If
// both bits are set, the extras are taken. Both outputs are set even when the result is false.
bool DwgLegacyFile::resolveJump(std::uint32_t address, std::size_t& target, const Section*& section) const
{
    // The top bits name the section an offset counts in; without them it is a file address.
    const std::uint32_t offset = address & ~kSectionBits;
    if (address & kExtrasBit) {
        section = &m_extras;
        target = m_extras.start + offset;
    } else if (address & kBlocksBit) {
        section = &m_blocks;
        target = m_blocks.start + offset;
    } else {
        section = &m_entities;
        target = offset;
    }
    return section->contains(target);
}

// Goes from record to record by size and follows jumps by address, with current telling whose
// bounds hold at the moment. Positions already read are remembered in m_readEntities, so jumps
// that form a loop end the walk.
void DwgLegacyFile::readEntitySection(const Section& section, bool blocks)
{
    // Entities moved out of their place are kept among the extra entities; a jump leads there and
    // another one back. The extra entities that no jump reaches follow at the end.
    const Section* current = &section;
    std::size_t pos = section.start;
    std::vector<std::size_t> returns;
    // Bounds the number of steps by the size of the file: 800 bytes allow 116.
    std::size_t budget = m_bytes.size() / 8 + 16;
    while (budget-- > 0) {
        if (!current->contains(pos)) {
            // A run in the extras that ends without a jump back continues after the jump that led
            // there.
            if (current == &m_extras && !returns.empty()) {
                pos = returns.back();
                returns.pop_back();
                current = &section;
                continue;
            }
            break;
        }
        if (!m_readEntities.insert(pos).second) {
            warn(0, QStringLiteral("the entities at %1 are reached again: the rest of the section is left out").arg(Hex(pos)));
            break;
        }
        std::size_t next = pos;
        bool isJump = false;
        std::uint32_t address = 0;
        if (!readEntity(pos, *current, blocks, next, isJump, address))
            break;
        if (!isJump) {
            pos = next;
            continue;
        }
        std::size_t target = 0;
        const Section* to = nullptr;
        if (!resolveJump(address, target, to)) {
            warn(0, QStringLiteral("the jump at %1 leads outside its sections and is left out").arg(Hex(pos)));
            pos = next;
            continue;
        }
        // A jump from one extra entity to another belongs to the same detour, so the place to
        // return to must stay the one noted on the way in.
        if (current != &m_extras && to == &m_extras)
            returns.push_back(next);
        pos = target;
        current = to;
    }
    if (blocks)
        return;
    // Steps by record size over read and unread records alike. A size below 4 is less than a
    // record's head, and a size of 0 would never move on, so either ends the loop.
    for (std::size_t at = m_extras.start; at + 4 <= m_extras.end;) {
        const std::size_t size = LE16(m_bytes.data() + at + 2);
        if (size < 4)
            break;
        if (m_readEntities.insert(at).second) {
            std::size_t next = at;
            bool isJump = false;
            std::uint32_t address = 0;
            if (!readEntity(at, m_extras, false, next, isJump, address))
                break;
        }
        at += size;
    }
}

// False means that the next record cannot be located, which ends the section. Otherwise next is
// set and the walk can go on, also when this record is erased, too short or damaged and adds no
// object. A jump adds none either; its address goes back to the caller.
bool DwgLegacyFile::readEntity(std::size_t pos, const Section& section, bool inBlocks, std::size_t& next, bool& isJump,
                               std::uint32_t& jumpAddress)
{
    const auto b = m_bytes;
    isJump = false;
    if (pos + 4 > section.end) {
        warn(0, QStringLiteral("the entity record at %1 runs past its section; the rest of the section is left out").arg(Hex(pos)));
        return false;
    }
    const int code = b[pos];
    const int flags = b[pos + 1];
    const std::size_t size = LE16(b.data() + pos + 2);
    // Comparing the size with the room left ensures that next never passes the section's end.
    if (size < 4 || size > section.end - pos) {
        warn(0, QStringLiteral("the entity record at %1 has an impossible size %2; the rest of the section is left out")
                    .arg(Hex(pos)).arg(size));
        return false;
    }
    next = pos + size;
    // Erased entities stay in the file with their type's top bit set.
    if (code & 0x80)
        return true;
    if (code == kJumpCode) {
        if (size < 8) {
            warn(0, QStringLiteral("the jump at %1 is too short and is left out").arg(Hex(pos)));
            return true;
        }
        isJump = true;
        jumpAddress = LE32(b.data() + pos + 4);
        return true;
    }
    std::size_t dataEnd = next;
    if (m_version & kDwgR11) {
        // From R11 every record ends with its check value.
        if (size < 6)
            return true;
        dataEnd -= 2;
        // The sum covers the record up to its last two bytes. A mismatch gives a warning, and the
        // entity is read all the same.
        if (DwgCrc16(0xC0C1, b.data() + pos, size - 2) != LE16(b.data() + dataEnd))
            warn(0, QStringLiteral("the entity record at %1 has a wrong check value").arg(Hex(pos)));
    }
    DwgObject o;
    o.type = code;
    o.isEntity = true;
    o.fileOffset = pos;
    const DwgLegacyEntityType* type = DwgLegacyTypes::entity(code, m_version);
    o.typeName = type ? QLatin1String(type->name) : QStringLiteral("ENTITY%1").arg(code);
    // Ends before the check value, so that unreadDataBits does not count it as entity data.
    DwgBitReader reader(b.data() + pos, dataEnd - pos);
    reader.seekBit(32);
    readCommonEntityData(reader, o, flags);
    if (!reader.ok()) {
        warn(0, QStringLiteral("the common data of the %1 at %2 is damaged; it is left out").arg(o.typeName, Hex(pos)));
        return true;
    }
    // Done after the test of the common data, so that an entity left out uses up no new handle.
    if (o.handle == 0)
        o.handle = newHandle();
    if (!type) {
        warn(o.handle, QStringLiteral("the entity at %1 has the unknown type %2; it is kept without its own data").arg(Hex(pos)).arg(code));
    } else {
        DwgFieldDecoder decoder(reader, reader, m_version, m_codePage, o.handle);
        decoder.setIndexResolver([this](DwgTable t, std::int64_t index) { return handleOfIndex(t, index); });
        o.fieldsDecoded = decoder.decode(type->fields, o.fields);
        o.unreadDataBits = reader.bitsLeft();
        if (!o.fieldsDecoded) {
            o.damaged = true;
            warn(o.handle, QStringLiteral("object %1 (%2): fields could not be decoded").arg(Hex(o.handle), o.typeName));
        } else {
            // Needs the decoded flags and counts, so an entity whose fields failed keeps its
            // general name.
            giveLegacyTypeName(o);
        }
    }
    (inBlocks ? m_blockOrder : m_modelOrder).push_back(m_objects.size());
    m_objects.push_back(std::move(o));
    return true;
}

// Reads the optional parts in stored order. Each flag says whether its bytes are present, so a
// part has to be read even if its value is dropped, or everything after it would be misread. Data
// that runs out shows in reader.ok(), which readEntity tests afterwards.
void DwgLegacyFile::readCommonEntityData(DwgBitReader& reader, DwgObject& out, int flags)
{
    const bool r10 = (m_version & kDwgR10) != 0;
    const bool r11 = (m_version & kDwgR11) != 0;
    // The index is signed: 0xFFFF becomes -1, which resolves to 0, no layer.
    out.layer = handleOfIndex(DwgTable::Layer, static_cast<std::int16_t>(reader.RS()));
    out.fields.add("entityflags", IntValue(flags));
    out.fields.add("opts", IntValue(reader.RS()));
    int extra = 0;
    if (flags & kHasExtra) {
        extra = reader.RC();
        // The extra byte marks entities of paper space.
        out.entityMode = 1;
    } else {
        out.entityMode = 2;
    }
    if (extra & kExtraHasData) {
        DwgExtendedData data;
        const std::uint16_t size = reader.RS();
        // Tested before the buffer is made, so a wrong size cannot ask for more than the record
        // holds. Failing the reader makes readEntity leave the entity out.
        if (size > reader.bitsLeft() / 8) {
            reader.fail();
            return;
        }
        data.data.resize(size);
        reader.RBytes(data.data.data(), data.data.size());
        out.stored().extendedData.push_back(std::move(data));
    }
    out.color = 256;
    if (flags & kHasColor)
        out.color = reader.RC();
    out.linetypeFlags = 0;
    if (flags & kHasLinetype) {
        // By block and by layer are indexes past every linetype.
        const int index = r11 ? static_cast<std::int16_t>(reader.RS()) : reader.RC();
        // The marks depend on the width of the index, 16 bits in R11 and a byte before. By layer
        // leaves the flags at 0, by block makes them 1, and any other index makes them 3 with the
        // handle of that linetype.
        const int byBlock = r11 ? 0x7FFE : 0xFF;
        const int byLayer = r11 ? 0x7FFF : 0xFE;
        if (index == byBlock) {
            out.linetypeFlags = 1;
        } else if (index != byLayer) {
            out.linetypeFlags = 3;
            out.linetype = handleOfIndex(DwgTable::Linetype, index);
        }
    }
    // From R10 the elevation flag of lines, points and 3D faces says that their points are 2D.
    const bool flatPoints = r10 && (out.type == 1 || out.type == 2 || out.type == 22);
    if ((flags & kHasElevation) && !flatPoints)
        out.fields.add("elevation", RealValue(reader.RD()));
    if (flags & kHasThickness)
        out.fields.add("thickness", RealValue(reader.RD()));
    if (flags & kHasHandle) {
        // Highest byte first: length 2 with the bytes 01 2F gives 0x12F.
        const int length = reader.RC();
        std::uint64_t handle = 0;
        for (int i = 0; i < length && i < 8; ++i)
            handle = (handle << 8) | reader.RC();
        // Bytes past the eighth do not fit the handle but are still read, so that what follows
        // starts at the right place.
        for (int i = 8; i < length; ++i)
            reader.RC();
        out.handle = handle;
    }
    if (extra & kExtraHasViewport)
        reader.RS();
}

// One stored type covers several kinds, told apart by flags or counts, and fields that mean
// something else in one kind are renamed along with it. ownSequences later matches the names given
// here, so this has to come first.
void DwgLegacyFile::giveLegacyTypeName(DwgObject& o) const
{
    DwgRecord& f = o.fields;
    const QString& type = o.typeName;
    if (type == QLatin1String("POLYLINE")) {
        o.typeName = QLatin1String(DwgLegacyTypes::polylineType(f.integer("flags")));
        if (o.typeName == QLatin1String("POLYLINE_3D"))
            Rename(f, "flags", "closedflags");
        // In a face mesh the two mesh counts hold the numbers of vertices and faces.
        if (o.typeName == QLatin1String("POLYLINE_PFACE")) {
            Rename(f, "mcount", "numverts");
            Rename(f, "ncount", "numfaces");
        }
    } else if (type == QLatin1String("VERTEX")) {
        o.typeName = QLatin1String(DwgLegacyTypes::vertexType(f.integer("flags")));
    } else if (type == QLatin1String("DIMENSION")) {
        o.typeName = QLatin1String(DwgLegacyTypes::dimensionType(f.integer("dxfflags")));
        // A blank of its own is what the program writes as no text of its own.
        if (DwgValue* text = f.find("usertext"); text && text->text() == QLatin1String(" "))
            text->text().clear();
    } else if (IsOneOf(type, {"CIRCLE", "ARC"})) {
        // The height is stored apart from the centre and moves into its z; without a height the
        // centre stays as it was read.
        if (const DwgValue* z = f.find("centerz"))
            if (DwgValue* center = f.find("center"))
                center->point.z = z->point.x;
    } else if (type == QLatin1String("INSERT")) {
        f.add("hasattribs", IntValue((f.integer("entityflags") & kHasSequence) ? 1 : 0));
        // A missing count reads as 1, so a plain insert keeps its name, while 3 columns by 1 row
        // make a MINSERT.
        if (f.integer("numcols", 1) > 1 || f.integer("numrows", 1) > 1)
            o.typeName = QStringLiteral("MINSERT");
    }
}

// Goes by reading order, which follows the jumps, and not by file offset. An entity of another
// kind before the SEQEND ends the sequence; the parent then keeps what was gathered so far, with
// seqend 0 and a warning.
void DwgLegacyFile::ownSequences()
{
    // A polyline or insert whose sequence flag is set owns the vertices or attributes that
    // follow it, up to their SEQEND.
    for (const std::vector<std::size_t>* order : {&m_modelOrder, &m_blockOrder}) {
        for (std::size_t i = 0; i < order->size(); ++i) {
            // References into m_objects hold throughout this pass because it appends no objects.
            DwgObject& parent = m_objects[(*order)[i]];
            const bool polyline = parent.typeName.startsWith(QLatin1String("POLYLINE"));
            const bool insert = IsOneOf(parent.typeName, {"INSERT", "MINSERT"});
            if (!(polyline || insert) || !(parent.fields.integer("entityflags") & kHasSequence))
                continue;
            std::vector<std::uint64_t> owned;
            std::uint64_t seqend = 0;
            std::size_t j = i + 1;
            for (; j < order->size(); ++j) {
                DwgObject& child = m_objects[(*order)[j]];
                const bool member = polyline ? child.typeName.startsWith(QLatin1String("VERTEX"))
                                             : child.typeName == QLatin1String("ATTRIB");
                if (!member && child.typeName != QLatin1String("SEQEND"))
                    break;
                // The SEQEND is owned like the members, but it is named in seqend and not listed
                // in owned.
                child.owner = parent.handle;
                child.entityMode = 0;
                if (!member) {
                    seqend = child.handle;
                    break;
                }
                owned.push_back(child.handle);
            }
            parent.fields.add("owned", HandleArray(owned));
            parent.fields.add("seqend", HandleValue(seqend));
            if (seqend == 0)
                warn(parent.handle, QStringLiteral("the sequence of %1 %2 has no end").arg(parent.typeName, Hex(parent.handle)));
            i = j;
        }
    }
}

// Keeps one header open from each BLOCK to its ENDBLK. Entities outside a block, or after a BLOCK
// that no table entry matches, are left as they were.
void DwgLegacyFile::ownBlockEntities()
{
    // Block entities follow their BLOCK up to its ENDBLK; the block table finds a block by the
    // offset of its BLOCK in the section.
    QHash<std::size_t, DwgObject*> headersByOffset;
    // The hash can hold pointers because nothing is appended to m_objects during this pass. Layout
    // blocks have no blockoffset and take no part.
    for (DwgObject& o : m_objects)
        if (o.typeName == QLatin1String("BLOCK_HEADER") && o.fields.find("blockoffset"))
            headersByOffset.insert(static_cast<std::size_t>(o.fields.integer("blockoffset")) & ~kSectionBits, &o);
    DwgObject* header = nullptr;
    for (std::size_t index : m_blockOrder) {
        DwgObject& o = m_objects[index];
        if (o.typeName == QLatin1String("BLOCK")) {
            // With the section at 0x2000, a BLOCK at 0x2040 is looked up as 0x40.
            header = headersByOffset.value(o.fileOffset - m_blocks.start, nullptr);
            if (!header) {
                warn(o.handle, QStringLiteral("the block at %1 has no entry in the block table").arg(Hex(o.fileOffset)));
                continue;
            }
            o.owner = header->handle;
            o.entityMode = 0;
            if (const DwgValue* base = o.fields.find("basepoint"))
                header->fields.add("basepoint", *base);
            header->fields.add("block", HandleValue(o.handle));
            continue;
        }
        if (!header)
            continue;
        // Vertices, attributes and their SEQEND come here with mode 0 and an owner from
        // ownSequences and must keep it; the block takes the others.
        if (o.entityMode != 0 || o.owner == 0) {
            o.owner = header->handle;
            o.entityMode = 0;
        }
        if (o.typeName == QLatin1String("ENDBLK")) {
            header->fields.add("endblock", HandleValue(o.handle));
            header = nullptr;
        }
    }
}

} // namespace kit
