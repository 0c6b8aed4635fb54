#include "kit/dwg/DwgFieldDecoder.h"


#include <algorithm>
#include <bit>
#include <cmath>

namespace kit {

int DwgColorIndex(std::uint32_t value, int index)
{
    switch (value >> 24) {
    case 0xC0: return 256;                  // by layer
    case 0xC1: return 0;                    // by block
    case 0xC3: return static_cast<int>(value & 0xFF);
    case 0xC8: return 257;                  // none
    default: return index;                  // a true colour keeps its nearest index
    }
}

DwgEntityColor DwgReadEntityColor(DwgBitReader& data)
{
    constexpr int kColorValue = 0x8000;
    constexpr int kColorBook = 0x4000;
    constexpr int kTransparency = 0x2000;
    const int raw = static_cast<std::uint16_t>(data.BS());
    DwgEntityColor color;
    color.index = raw & 0x1FF;
    color.fromColorBook = (raw & kColorBook) != 0;
    if ((raw & kColorValue) && !color.fromColorBook)
        color.index = DwgColorIndex(static_cast<std::uint32_t>(data.BL()), color.index);
    if (raw & kTransparency)
        data.BL();
    return color;
}

namespace {

using K = DwgFieldKind;

DwgValue IntValue(std::int64_t v)
{
    DwgValue value;
    value.kind = DwgValue::Kind::Int;
    value.integer = v;
    return value;
}

DwgValue RealValue(double v)
{
    DwgValue value;
    value.kind = DwgValue::Kind::Real;
    value.point.x = v;
    return value;
}

DwgValue PointValue(const DwgPoint& p)
{
    DwgValue value;
    value.kind = DwgValue::Kind::Point;
    value.point = p;
    return value;
}

// Room to reserve for a count read from the file: the count itself only up to a size that a
// forged count cannot turn into a large allocation before the data runs out.
std::size_t ReserveFor(std::int64_t count)
{
    return static_cast<std::size_t>(std::clamp<std::int64_t>(count, 0, 1024));
}

// Segments of a hatch boundary path that is not a polyline.
constexpr DwgFieldDef kSplineControlPoint[] = {
    Field("point", K::RD2),
    Field("weight", K::BD).when(DwgCondition::NotEqual, "rational", 0),
};

constexpr DwgFieldDef kHatchSegment[] = {
    Field("type", K::RC),
    Field("start", K::RD2).when(DwgCondition::Equal, "type", 1),
    Field("end", K::RD2).when(DwgCondition::Equal, "type", 1),
    Field("center", K::RD2).when(DwgCondition::Equal, "type", 2),
    Field("radius", K::BD).when(DwgCondition::Equal, "type", 2),
    Field("startangle", K::BD).when(DwgCondition::Equal, "type", 2),
    Field("endangle", K::BD).when(DwgCondition::Equal, "type", 2),
    Field("ccw", K::B).when(DwgCondition::Equal, "type", 2),
    Field("center", K::RD2).when(DwgCondition::Equal, "type", 3),
    Field("majorend", K::RD2).when(DwgCondition::Equal, "type", 3),
    Field("ratio", K::BD).when(DwgCondition::Equal, "type", 3),
    Field("startangle", K::BD).when(DwgCondition::Equal, "type", 3),
    Field("endangle", K::BD).when(DwgCondition::Equal, "type", 3),
    Field("ccw", K::B).when(DwgCondition::Equal, "type", 3),
    Field("degree", K::BL).when(DwgCondition::Equal, "type", 4),
    Field("rational", K::B).when(DwgCondition::Equal, "type", 4),
    Field("periodic", K::B).when(DwgCondition::Equal, "type", 4),
    Field("numknots", K::BL).when(DwgCondition::Equal, "type", 4),
    Field("numctrlpts", K::BL).when(DwgCondition::Equal, "type", 4),
    Field("knots", K::BD).times("numknots").when(DwgCondition::Equal, "type", 4),
    Group("ctrlpts", "numctrlpts", kSplineControlPoint).when(DwgCondition::Equal, "type", 4),
    // From 2010 a spline edge may keep the fit points it was drawn through, with its tangents.
    Field("numfitpts", K::BL).in(kDwgR2010).when(DwgCondition::Equal, "type", 4),
    Field("fitpts", K::RD2).times("numfitpts").in(kDwgR2010).when(DwgCondition::Equal, "type", 4),
    Field("starttangent", K::RD2).in(kDwgR2010).when(DwgCondition::NotEqual, "numfitpts", 0),
    Field("endtangent", K::RD2).in(kDwgR2010).when(DwgCondition::NotEqual, "numfitpts", 0),
};

constexpr DwgFieldDef kHatchVertex[] = {
    Field("point", K::RD2),
    Field("bulge", K::BD).when(DwgCondition::NotEqual, "bulgespresent", 0),
};

constexpr DwgFieldDef kHatchPath[] = {
    Field("flag", K::BL),
    Field("numsegs", K::BL).unlessFlag("flag", 2),
    Group("segments", "numsegs", kHatchSegment).unlessFlag("flag", 2),
    Field("bulgespresent", K::B).ifFlag("flag", 2),
    Field("closed", K::B).ifFlag("flag", 2),
    Field("numverts", K::BL).ifFlag("flag", 2),
    Group("vertices", "numverts", kHatchVertex).ifFlag("flag", 2),
    Field("numboundaryhandles", K::BL),
};

} // namespace

DwgFieldDecoder::DwgFieldDecoder(DwgBitReader& data, DwgBitReader& handles, std::uint16_t versionMask,
                                 const CodePage& codePage, std::uint64_t ownHandle)
    : m_data(data), m_handles(handles), m_version(versionMask), m_codec(codePage), m_ownHandle(ownHandle)
{
}

std::uint64_t DwgFieldDecoder::resolve(const DwgHandleRef& ref) const
{
    switch (ref.code) {
    case 0x6: return m_ownHandle + 1;
    case 0x8: return m_ownHandle - 1;
    case 0xA: return m_ownHandle + ref.value;
    case 0xC: return m_ownHandle - ref.value;
    default: return ref.value;
    }
}

DwgValue DwgFieldDecoder::readHandle()
{
    const DwgHandleRef ref = m_handles.H();
    DwgValue value;
    value.kind = DwgValue::Kind::Handle;
    value.integer = ref.code;
    value.handle = resolve(ref);
    return value;
}

const DwgValue* DwgFieldDecoder::lookup(std::string_view name, const DwgFieldLayout::Spots* spots) const
{
    std::size_t depth = m_depth;
    const Scope& inner = m_scopes[depth - 1];
    // A record that holds only the entries of its list so far has the name at one of the spots
    // before the field, or nowhere.
    const DwgValue* value = spots && inner.alone ? inner.record->atSpots(*spots, 0) : inner.record->find(name);
    while (!value && --depth > 0)
        value = m_scopes[depth - 1].record->find(name);
    return value;
}

const DwgValue* DwgFieldDecoder::lookupRef() const
{
    const Scope& at = scope();
    const DwgFieldLayout::Spots spots = at.layout->refSpots(at.place);
    return lookup(at.layout->refName(at.place), &spots);
}

bool DwgFieldDecoder::conditionHolds(const DwgFieldDef& def) const
{
    if (def.condition == DwgCondition::Always)
        return true;
    const Scope& at = scope();
    const DwgFieldLayout::Spots spots = at.layout->condSpots(at.place);
    const DwgValue* value = lookup(at.layout->condName(at.place), &spots);
    if (def.condition == DwgCondition::NullHandle)
        return !value || value->handle == 0;
    const std::int64_t v = value ? value->integer : 0;
    switch (def.condition) {
    case DwgCondition::MaskClear: return (v & def.condValue) == 0;
    case DwgCondition::MaskSet: return (v & def.condValue) != 0;
    case DwgCondition::Equal: return v == def.condValue;
    case DwgCondition::NotEqual: return v != def.condValue;
    case DwgCondition::Greater: return v > def.condValue;
    case DwgCondition::Always:
    case DwgCondition::NullHandle: break;
    }
    return true;
}

std::int64_t DwgFieldDecoder::count(const DwgFieldDef& def)
{
    const DwgValue* value = def.ref ? lookupRef() : nullptr;
    std::int64_t n = def.ref ? (value ? value->integer : 0) : def.fixedCount;
    if (def.counting == DwgCount::Presence)
        n = n != 0 ? 1 : 0;
    else if (def.counting == DwgCount::SetBits)
        n = std::popcount(static_cast<std::uint64_t>(n));
    // Every repeated element takes at least one bit of one of the streams.
    const std::uint64_t room = m_data.bitsLeft() + (&m_handles == &m_data ? 0 : m_handles.bitsLeft());
    if (n < 0 || static_cast<std::uint64_t>(n) > room) {
        fail();
        return -1;
    }
    return n;
}

bool DwgFieldDecoder::decode(std::span<const DwgFieldDef> defs, DwgRecord& out)
{
    if (defs.empty())
        return ok();
    return decodeList(DwgFieldLayout::of(defs), out);
}

bool DwgFieldDecoder::decodeList(const DwgFieldLayout& layout, DwgRecord& out)
{
    if (m_depth == kMaxDepth) {
        fail();
        return false;
    }
    Scope& scope = m_scopes[m_depth++];
    scope = Scope{&out, &layout, 0, 0, false, false};
    scope.indexed = out.beginList(layout, scope.base);
    scope.alone = scope.indexed && scope.base == 0;
    const std::span<const DwgFieldDef> defs = layout.defs();
    out.fields.reserve(out.fields.size() + defs.size());
    for (std::size_t place = 0; place < defs.size(); ++place) {
        const DwgFieldDef& def = defs[place];
        if (!ok())
            break;
        if (!(def.versions & m_version) || (def.absentFrom & m_version))
            continue;
        scope.place = static_cast<std::uint16_t>(place);
        if (def.condition != DwgCondition::Always && !conditionHolds(def)) {
            if (def.absent != 0.0)
                put(out, def.name, RealValue(def.absent));
            else if (def.table != DwgTable::None && def.condition == DwgCondition::MaskSet)
                put(out, def.name, indexReference(def.table, 0)); // flagged away: the first entry
            continue;
        }
        readField(def, out);
    }
    --m_depth;
    return ok();
}

void DwgFieldDecoder::readField(const DwgFieldDef& def, DwgRecord& out)
{
    if (def.kind == K::List) {
        const std::int64_t n = count(def);
        DwgValue value;
        value.kind = DwgValue::Kind::List;
        value.items().reserve(ReserveFor(n));
        const DwgFieldLayout& items = *scope().layout->items(scope().place);
        for (std::int64_t i = 0; i < n && ok(); ++i) {
            value.items().emplace_back();
            decodeList(items, value.items().back());
        }
        put(out, def.name, std::move(value));
        return;
    }
    if (def.kind == K::Bytes) {
        const std::int64_t n = count(def);
        DwgValue value;
        value.kind = DwgValue::Kind::Bytes;
        if (n > 0 && static_cast<std::uint64_t>(n) <= m_data.bitsLeft() / 8) {
            value.bytes().resize(static_cast<std::size_t>(n));
            m_data.RBytes(value.bytes().data(), value.bytes().size());
        } else if (n > 0) {
            fail();
        }
        put(out, def.name, std::move(value));
        return;
    }
    if (def.repeated) {
        const std::int64_t n = count(def);
        DwgValue value;
        value.kind = DwgValue::Kind::Array;
        value.array().reserve(ReserveFor(n));
        for (std::int64_t i = 0; i < n && ok(); ++i)
            value.array().push_back(readScalar(def));
        // A long run (the entities of a block, the entries of a dictionary) grew by doubling:
        // it is kept at its size.
        if (value.array().capacity() > value.array().size() + value.array().size() / 4 + 16)
            value.array().shrink_to_fit();
        put(out, def.name, std::move(value));
        return;
    }
    switch (def.kind) {
    case K::InsertScale:
    case K::LinePoints:
    case K::Face3dCorners:
    case K::VertexWidths:
    case K::LwPoints:
    case K::RcRunCount:
    case K::HatchPaths:
    case K::LtypeStrings:
    case K::SplineScenario:
    case K::TableValue:
    case K::TableCellCount:
        readEncoded(def, out);
        return;
    default:
        put(out, def.name, readScalar(def));
    }
}

DwgValue DwgFieldDecoder::readScalar(const DwgFieldDef& def)
{
    const bool r2k = r2000();
    switch (def.kind) {
    case K::B: return IntValue(m_data.B());
    case K::BB: return IntValue(m_data.BB());
    case K::BS: return IntValue(m_data.BS());
    case K::BL: return IntValue(m_data.BL());
    case K::BLL: return IntValue(static_cast<std::int64_t>(m_data.BLL()));
    case K::RC: return IntValue(m_data.RC());
    case K::RS: return IntValue(static_cast<std::int16_t>(m_data.RS()));
    case K::RL: return IntValue(static_cast<std::int32_t>(m_data.RL()));
    case K::CMC: return IntValue(readColor());
    case K::EntityColor: {
        if (!(m_version & kDwgR2004))
            return IntValue(m_data.CMC());
        const DwgEntityColor color = DwgReadEntityColor(m_data);
        if (color.fromColorBook)
            readHandle();
        return IntValue(color.index);
    }
    case K::BD: return RealValue(m_data.BD());
    case K::RD: return RealValue(m_data.RD());
    case K::BT: return RealValue(m_data.BT(r2k));
    case K::DD: {
        const DwgValue* fallback = def.ref ? lookupRef() : nullptr;
        return RealValue(m_data.DD(fallback ? fallback->point.x : 0.0));
    }
    case K::RD2: return PointValue(m_data.RD2());
    case K::RD3: return PointValue(m_data.RD3());
    case K::BD2: return PointValue(m_data.BD2());
    case K::BD3: return PointValue(m_data.BD3());
    case K::BE: return PointValue(m_data.BE(r2k));
    case K::DD2: {
        const DwgValue* fallback = def.ref ? lookupRef() : nullptr;
        const DwgPoint base = fallback ? fallback->point : DwgPoint{};
        DwgPoint p;
        p.x = m_data.DD(base.x);
        p.y = m_data.DD(base.y);
        return PointValue(p);
    }
    case K::TV: {
        DwgValue value;
        value.kind = DwgValue::Kind::Text;
        value.text() = readText();
        return value;
    }
    case K::H: return readHandle();
    case K::IndexRS:
    case K::IndexRC:
        return readIndexReference(def);
    case K::HandleBE: {
        std::uint64_t h = 0;
        for (int i = 0; i < 8; ++i)
            h = (h << 8) | m_data.RC();
        DwgValue value;
        value.kind = DwgValue::Kind::Handle;
        value.handle = h;
        return value;
    }
    case K::RD2Z: {
        DwgPoint p = m_data.RD2();
        const DwgValue* z = def.ref ? lookupRef() : nullptr;
        p.z = z ? z->point.x : 0.0;
        return PointValue(p);
    }
    case K::TextRS: {
        const std::uint16_t length = m_data.RS();
        if (length > m_data.bitsLeft() / 8) {
            fail();
            return {};
        }
        DwgValue value;
        value.kind = DwgValue::Kind::Text;
        value.text() = readFixedText(length);
        return value;
    }
    case K::TextFixed: {
        if (def.fixedCount > m_data.bitsLeft() / 8) {
            fail();
            return {};
        }
        DwgValue value;
        value.kind = DwgValue::Kind::Text;
        value.text() = readFixedText(def.fixedCount);
        return value;
    }
    case K::HData: {
        DwgValue value;
        value.kind = DwgValue::Kind::Handle;
        const DwgHandleRef ref = m_data.H();
        value.integer = ref.code;
        value.handle = resolve(ref);
        return value;
    }
    default:
        fail();
        return {};
    }
}

DwgValue DwgFieldDecoder::readIndexReference(const DwgFieldDef& def)
{
    const std::int64_t index = def.kind == K::IndexRS ? static_cast<std::int16_t>(m_data.RS()) : m_data.RC();
    return indexReference(def.table, index);
}

DwgValue DwgFieldDecoder::indexReference(DwgTable table, std::int64_t index) const
{
    DwgValue value;
    value.kind = DwgValue::Kind::Handle;
    value.integer = index;
    value.handle = m_indexResolver ? m_indexResolver(table, index) : 0;
    return value;
}

QString DwgFieldDecoder::readFixedText(std::size_t bytes)
{
    std::string raw(bytes, '\0');
    m_data.RBytes(reinterpret_cast<std::uint8_t*>(raw.data()), raw.size());
    const std::size_t end = raw.find('\0');
    if (end != std::string::npos)
        raw.resize(end);
    return m_codec.decode(raw);
}

QString DwgFieldDecoder::readText()
{
    if (m_strings) {
        const std::u16string units = m_strings->TU();
        QString text = QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size()));
        // Some writers keep "\U+XXXX" escapes even in these Unicode texts.
        if (text.contains(QLatin1Char('\\')))
            text = TextCodec::resolveEscapes(text);
        return text;
    }
    return m_codec.decode(m_data.TV());
}

int DwgFieldDecoder::readColor()
{
    if (!(m_version & kDwgR2004))
        return m_data.CMC();
    // From 2004: an index, the colour as a 32-bit value whose top byte tells its kind, and
    // flags for a colour name and a colour book name that follow as texts.
    const int index = m_data.BS();
    const std::uint32_t value = static_cast<std::uint32_t>(m_data.BL());
    const unsigned names = m_data.RC();
    if (names & 1)
        readText();
    if (names & 2)
        readText();
    return DwgColorIndex(value, index);
}

void DwgFieldDecoder::readEncoded(const DwgFieldDef& def, DwgRecord& out)
{
    switch (def.kind) {
    case K::InsertScale: {
        DwgPoint scale{1.0, 1.0, 1.0};
        switch (m_data.BB()) {
        case 3: break;
        case 1:
            scale.y = m_data.DD(1.0);
            scale.z = m_data.DD(1.0);
            break;
        case 2:
            scale.x = m_data.RD();
            scale.y = scale.z = scale.x;
            break;
        default:
            scale.x = m_data.RD();
            scale.y = m_data.DD(scale.x);
            scale.z = m_data.DD(scale.x);
        }
        put(out, def.name, PointValue(scale));
        return;
    }
    case K::LinePoints: {
        DwgPoint start;
        DwgPoint end;
        const bool flatZ = m_data.B();
        start.x = m_data.RD();
        end.x = m_data.DD(start.x);
        start.y = m_data.RD();
        end.y = m_data.DD(start.y);
        if (!flatZ) {
            start.z = m_data.RD();
            end.z = m_data.DD(start.z);
        }
        const auto names = DwgEntryNames(def.kind);
        put(out, names[0], PointValue(start));
        put(out, names[1], PointValue(end));
        return;
    }
    case K::Face3dCorners: {
        const bool noFlags = m_data.B();
        const bool flatZ = m_data.B();
        DwgPoint corners[4];
        corners[0].x = m_data.RD();
        corners[0].y = m_data.RD();
        if (!flatZ)
            corners[0].z = m_data.RD();
        for (int i = 1; i < 4; ++i) {
            corners[i].x = m_data.DD(corners[i - 1].x);
            corners[i].y = m_data.DD(corners[i - 1].y);
            corners[i].z = m_data.DD(corners[i - 1].z);
        }
        const auto names = DwgEntryNames(def.kind);   // the corners, then the invisible edges
        for (std::size_t i = 0; i < 4; ++i)
            put(out, names[i], PointValue(corners[i]));
        put(out, names[4], IntValue(noFlags ? 0 : m_data.BS()));
        return;
    }
    case K::VertexWidths: {
        const auto names = DwgEntryNames(def.kind);
        const double start = m_data.BD();
        if (start < 0) {
            put(out, names[0], RealValue(-start));
            put(out, names[1], RealValue(-start));
        } else {
            put(out, names[0], RealValue(start));
            put(out, names[1], RealValue(m_data.BD()));
        }
        return;
    }
    case K::LwPoints: {
        const std::int64_t n = count(def);
        DwgValue value;
        value.kind = DwgValue::Kind::Array;
        DwgPoint previous;
        for (std::int64_t i = 0; i < n && ok(); ++i) {
            DwgPoint p;
            if (i == 0 || !r2000()) {
                p = m_data.RD2();
            } else {
                p.x = m_data.DD(previous.x);
                p.y = m_data.DD(previous.y);
            }
            previous = p;
            value.array().push_back(PointValue(p));
        }
        put(out, def.name, std::move(value));
        return;
    }
    case K::RcRunCount: {
        std::int64_t n = 0;
        while (ok() && m_data.RC() != 0)
            ++n;
        put(out, def.name, IntValue(n));
        return;
    }
    case K::HatchPaths:
        readHatchPaths(def, out);
        return;
    case K::TableValue:
        readTableValue(def, out);
        return;
    case K::TableCellCount: {
        const DwgValue* rows = lookup("numrows");
        const DwgValue* columns = lookup("numcols");
        const std::int64_t r = rows ? rows->integer : 0;
        const std::int64_t c = columns ? columns->integer : 0;
        // Every cell takes bits of the data: a grid larger than the data left is impossible.
        if (r < 0 || c < 0 || (r > 0 && c > static_cast<std::int64_t>(m_data.bitsLeft()) / r)) {
            fail();
            return;
        }
        put(out, def.name, IntValue(r * c));
        return;
    }
    case K::SplineScenario: {
        std::int64_t scenario = m_data.BL();
        const std::int64_t flags = m_data.BL();
        const std::int64_t knotParameter = m_data.BL();
        // From 2013 a spline drawn through fit points says so in its flags (and a custom knot
        // parameterisation means control points after all).
        if (flags & 1)
            scenario = 2;
        if (knotParameter == 15)
            scenario = 1;
        const auto names = DwgEntryNames(def.kind);
        put(out, def.name, IntValue(scenario));
        put(out, names[1], IntValue(flags));
        put(out, names[2], IntValue(knotParameter));
        return;
    }
    case K::LtypeStrings: {
        bool text = false;
        if (const DwgValue* dashes = lookup("dashes"))
            for (const DwgRecord& dash : dashes->items())
                text = text || (dash.integer("shapeflag") & 2);
        DwgValue value;
        value.kind = DwgValue::Kind::Bytes;
        if (text) {
            if (m_data.bitsLeft() < 512 * 8) {
                fail();
                return;
            }
            value.bytes().resize(512);
            m_data.RBytes(value.bytes().data(), value.bytes().size());
        }
        put(out, def.name, std::move(value));
        return;
    }
    default:
        fail();
    }
}

void DwgFieldDecoder::readTableValue(const DwgFieldDef& def, DwgRecord& out)
{
    // From 2007 flags come first; flag 1 says the value has no data.
    const bool r2007 = (m_version & kDwgR2007) != 0;
    DwgValue value;
    value.kind = DwgValue::Kind::List;
    DwgRecord& fields = value.items().emplace_back();
    const std::int64_t flags = r2007 ? m_data.BL() : 0;
    const std::int64_t type = m_data.BL();
    fields.add("valuetype", IntValue(type));
    if (!(flags & 1))
        readTableValueData(type, fields);
    if (r2007) {
        fields.add("unittype", IntValue(m_data.BL()));
        DwgValue format;
        format.kind = DwgValue::Kind::Text;
        format.text() = readText();
        fields.add("format", std::move(format));
        DwgValue shown;
        shown.kind = DwgValue::Kind::Text;
        shown.text() = readText();
        fields.add("valuestring", std::move(shown));
    }
    put(out, def.name, std::move(value));
}

void DwgFieldDecoder::readTableValueData(std::int64_t type, DwgRecord& fields)
{
    const bool r2007 = (m_version & kDwgR2007) != 0;
    // Data types: 0 unknown, 1 long, 2 double, 4 string, 8 date, 16 2D point, 32 3D point,
    // 64 object (a handle), 512 general; the sized ones give their size in bytes first.
    auto sizedBytes = [&]() {
        const std::int64_t size = m_data.BL();
        DwgValue bytes;
        bytes.kind = DwgValue::Kind::Bytes;
        if (size < 0 || static_cast<std::uint64_t>(size) > m_data.bitsLeft() / 8) {
            fail();
            return bytes;
        }
        bytes.bytes().resize(static_cast<std::size_t>(size));
        m_data.RBytes(bytes.bytes().data(), bytes.bytes().size());
        return bytes;
    };
    switch (type) {
    case 0:
    case 1:
        fields.add("data", IntValue(m_data.BL()));
        return;
    case 2:
        fields.add("data", RealValue(m_data.BD()));
        return;
    case 4:
        if (r2007) {
            // UTF-16 with its terminating zero.
            const DwgValue bytes = sizedBytes();
            const auto& b = bytes.bytes();
            QString text;
            for (std::size_t i = 0; i + 1 < b.size(); i += 2) {
                const char16_t unit = static_cast<char16_t>(b[i] | (b[i + 1] << 8));
                if (unit == 0)
                    break;
                text.append(QChar(unit));
            }
            DwgValue string;
            string.kind = DwgValue::Kind::Text;
            string.text() = text;
            fields.add("text", std::move(string));
        } else {
            DwgValue string;
            string.kind = DwgValue::Kind::Text;
            string.text() = readText();
            fields.add("text", std::move(string));
        }
        return;
    case 8:
    case 512:
        fields.add("data", sizedBytes());
        return;
    case 16:
    case 32:
        if (m_data.BL() > 0) {
            DwgPoint p = m_data.RD2();
            if (type == 32)
                p.z = m_data.RD();
            fields.add("data", PointValue(p));
        }
        return;
    case 64:
        fields.add("data", readHandle());
        return;
    default:
        fail();
    }
}

void DwgFieldDecoder::readHatchPaths(const DwgFieldDef& def, DwgRecord& out)
{
    const std::int64_t n = count(def);
    DwgValue paths;
    paths.kind = DwgValue::Kind::List;
    std::int64_t handleCount = 0;
    bool pixelSize = false;
    for (std::int64_t i = 0; i < n && ok(); ++i) {
        paths.items().emplace_back();
        DwgRecord& path = paths.items().back();
        decodeList(DwgFieldLayout::of(kHatchPath), path);
        handleCount += path.integer("numboundaryhandles");
        // A path that is not derived from objects as drawn asks for the pixel size.
        if (path.integer("flag") & 4)
            pixelSize = true;
    }
    const auto names = DwgEntryNames(def.kind);
    put(out, def.name, std::move(paths));
    put(out, names[1], IntValue(handleCount));
    put(out, names[2], IntValue(pixelSize ? 1 : 0));
}

} // namespace kit
