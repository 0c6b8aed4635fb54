#include "kit/dxf/DxfReader.h"

#include "kit/db/Entities.h"
#include "kit/db/UnknownObject.h"
#include "kit/dxf/DxfBlockBegin.h"
#include "kit/dxf/DxfFailure.h"
#include "kit/dxf/DxfSchema.h"
#include "kit/text/TextCodec.h"
#include "kit/dxf/DxfTokenizer.h"
#include "kit/dxf/DxfVertex.h"
#include "kit/file/DrawingFile.h"

#include <QFile>

#include <charconv>
#include <cmath>
#include <limits>
#include <new>
#include <unordered_map>

namespace kit {

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\0';
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// The type name of a record the kit has no class for. Control characters become '_', so that
// no name can turn into a section marker ("ENDSEC") or another record's name when written.
QString typeNameOf(std::string_view name)
{
    QString text = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    for (QChar& c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char('_');
    return text;
}

QString latin(std::string_view s)
{
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

// Which table of the database a record of a TABLES section goes to.
struct TableSlot {
    const char* name;
    void (*add)(Database&, std::unique_ptr<Object>);
    Handle& (*handle)(Database&);
};

template <class T, SymbolTable<T> Database::*table>
void addTo(Database& db, std::unique_ptr<Object> record)
{
    db.addRecord(db.*table, std::unique_ptr<T>(static_cast<T*>(record.release())));
}

template <class T, SymbolTable<T> Database::*table>
Handle& handleOf(Database& db)
{
    return (db.*table).handle;
}

#define TABLE_SLOT(name, T, member) {name, addTo<T, &Database::member>, handleOf<T, &Database::member>}

const TableSlot kTableSlots[] = {
    TABLE_SLOT("LAYER", LayerRecord, layers),
    TABLE_SLOT("LTYPE", LinetypeRecord, linetypes),
    TABLE_SLOT("STYLE", TextStyleRecord, textStyles),
    TABLE_SLOT("VIEW", ViewRecord, views),
    TABLE_SLOT("VPORT", ViewportRecord, viewports),
    TABLE_SLOT("BLOCK_RECORD", BlockRecord, blocks),
    TABLE_SLOT("DIMSTYLE", SymbolRecord, dimStyles),
    TABLE_SLOT("UCS", SymbolRecord, ucs),
    TABLE_SLOT("APPID", SymbolRecord, appIds),
};

// R12 names of the two layout blocks.
QString normalBlockName(const QString& name)
{
    if (name.compare(QLatin1String("$MODEL_SPACE"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("*Model_Space");
    if (name.compare(QLatin1String("$PAPER_SPACE"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("*Paper_Space");
    return name;
}

class Reader final : public DxfValues {
public:
    explicit Reader(QByteArrayView data) : m_tokens(data), m_db(std::make_unique<Database>()) {}

    std::unique_ptr<Database> run();
    // What was left out of a damaged drawing that still reads.
    std::vector<ReadWarning>& warnings() { return m_warnings; }

    double real(const DxfGroup& g) override;
    int integer(const DxfGroup& g) override;
    QString string(const DxfGroup& g) override;
    QByteArray bytes(const DxfGroup& g) override;
    Handle handle(const DxfGroup& g) override;
    int release() const override { return m_release; }

private:
    [[noreturn]] void fail(ErrorCode code, const QString& what, const DxfGroup& g) const;
    bool nextGroup(DxfGroup& g);
    void expectCode0(const DxfGroup& g, const char* where) const;
    void skipToEndOfSection();
    void skipRecord();

    void readHeader();
    void readTables();
    void readBlocks();
    void readEntities();
    void readObjects();
    void readThumbnail();

    void readFields(Object& object, const DxfType& type);
    bool applyGroup(Object& object, const DxfFieldIndex& index, const DxfGroup& g, std::string_view subclass,
                    bool sawSubclass, bool embedded);
    RawGroup rawGroup(const DxfGroup& g);
    static void applyField(const DxfField& field, int component, Object& object, const DxfGroup& g,
                           DxfValues& values);
    std::unique_ptr<Entity> readEntity(std::string_view name);
    void readVertices(Polyline& polyline);
    void readAttributes(BlockReference& reference);
    Handle readSeqend();
    BlockRecord& blockFor(const Entity& entity);
    BlockRecord& ensureBlock(const QString& name);
    void finish();

    DxfTokenizer m_tokens;
    TextCodec m_codec;
    std::unique_ptr<Database> m_db;
    int m_release = 2000;
    bool m_sawEof = false;
    BlockRecord* m_modelOwner = nullptr; // owner of the model-space entities of ENTITIES
    std::unordered_map<std::string_view, QString> m_shared; // keys point into the data read
    std::vector<ReadWarning> m_warnings;
};

void Reader::fail(ErrorCode code, const QString& what, const DxfGroup& g) const
{
    const QString where = m_tokens.format() == DxfTokenizer::Format::Ascii
        ? QStringLiteral("line %1").arg(g.position)
        : QStringLiteral("byte %1").arg(g.position);
    throwDxf(code, QStringLiteral("%1 (group %2 at %3)").arg(what).arg(g.code).arg(where));
}

bool Reader::nextGroup(DxfGroup& g)
{
    while (m_tokens.next(g))
        if (g.code != 999)
            return true;
    return false;
}

void Reader::expectCode0(const DxfGroup& g, const char* where) const
{
    if (g.code != 0)
        fail(ErrorCode::UnexpectedStructure, QStringLiteral("a record was expected in %1").arg(QLatin1String(where)), g);
}

QString Reader::string(const DxfGroup& g)
{
    // Short names (layers, styles, linetypes) repeat in every entity: one shared copy each.
    constexpr std::size_t kShort = 24;
    constexpr std::size_t kMaxShared = 4096;
    if (g.text.size() > kShort)
        return m_codec.decode(g.text);
    if (const auto it = m_shared.find(g.text); it != m_shared.end())
        return it->second;
    QString text = m_codec.decode(g.text);
    if (m_shared.size() < kMaxShared)
        m_shared.emplace(g.text, text);
    return text;
}

double Reader::real(const DxfGroup& g)
{
    // Infinities and NaN, spelled out or stored in binary, are read as 0 so that no geometry
    // computed from the drawing meets them.
    if (g.typed)
        return std::isfinite(g.number) ? g.number : 0.0;
    const std::string_view t = trimmed(g.text);
    double value = 0.0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (ec == std::errc::result_out_of_range)
        return 0.0;
    if (ec != std::errc() || end != t.data() + t.size() || t.empty())
        fail(ErrorCode::BadValue, QStringLiteral("not a number: \"%1\"").arg(latin(t.substr(0, 40))), g);
    if (!std::isfinite(value))
        return 0.0;
    return value;
}

int Reader::integer(const DxfGroup& g)
{
    std::int64_t value = 0;
    if (g.typed) {
        value = g.integer;
    } else {
        const std::string_view t = trimmed(g.text);
        auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
        if (ec != std::errc() || end != t.data() + t.size() || t.empty()) {
            // Some writers put integers in real form ("1.0").
            const double d = real(g);
            value = std::abs(d) < 9.2e18 ? static_cast<std::int64_t>(d) : 0;
        }
    }
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min()) {
        // True colours and flags are written unsigned by some programs.
        return static_cast<int>(static_cast<std::uint32_t>(value));
    }
    return static_cast<int>(value);
}

QByteArray Reader::bytes(const DxfGroup& g)
{
    if (g.raw)
        return QByteArray(g.text.data(), static_cast<qsizetype>(g.text.size()));
    return QByteArray::fromHex(QByteArray::fromRawData(g.text.data(), static_cast<qsizetype>(g.text.size())));
}

Handle Reader::handle(const DxfGroup& g)
{
    const std::string_view t = trimmed(g.text);
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value, 16);
    if (ec != std::errc() || end != t.data() + t.size())
        return Handle();
    return Handle(value);
}

std::unique_ptr<Database> Reader::run()
{
    DxfGroup g;
    while (nextGroup(g)) {
        expectCode0(g, "the file");
        const std::string_view what = trimmed(g.text);
        if (what == "EOF") {
            m_sawEof = true;
            break;
        }
        if (what != "SECTION")
            fail(ErrorCode::UnexpectedStructure, QStringLiteral("a section was expected"), g);
        if (!nextGroup(g))
            throwDxf(ErrorCode::Truncated, QStringLiteral("the file ends after SECTION"));
        if (g.code != 2)
            fail(ErrorCode::UnexpectedStructure, QStringLiteral("a section name was expected"), g);
        const std::string_view section = trimmed(g.text);
        if (section == "HEADER") readHeader();
        else if (section == "TABLES") readTables();
        else if (section == "BLOCKS") readBlocks();
        else if (section == "ENTITIES") readEntities();
        else if (section == "OBJECTS") readObjects();
        else if (section == "THUMBNAILIMAGE") readThumbnail();
        else skipToEndOfSection();
    }
    if (!m_sawEof)
        throwDxf(ErrorCode::Truncated, QStringLiteral("the file ends before its EOF record"));
    finish();
    return std::move(m_db);
}

void Reader::skipToEndOfSection()
{
    DxfGroup g;
    while (nextGroup(g))
        if (g.code == 0 && trimmed(g.text) == "ENDSEC")
            return;
    throwDxf(ErrorCode::Truncated, QStringLiteral("a section has no ENDSEC"));
}

void Reader::skipRecord()
{
    DxfGroup g;
    while (nextGroup(g))
        if (g.code == 0) {
            m_tokens.pushBack();
            return;
        }
}

void Reader::readHeader()
{
    DatabaseHeader& header = m_db->header;
    const DxfHeaderVariable* current = nullptr;
    bool handSeed = false;
    DxfGroup g;
    while (nextGroup(g)) {
        if (g.code == 0) {
            if (trimmed(g.text) == "ENDSEC")
                return;
            fail(ErrorCode::UnexpectedStructure, QStringLiteral("unexpected record in the header"), g);
        }
        if (g.code == 9) {
            const std::string_view name = trimmed(g.text);
            current = nullptr;
            handSeed = name == "$HANDSEED";
            for (const DxfHeaderVariable& v : dxfHeaderVariables())
                if (name == v.name)
                    current = &v;
            continue;
        }
        if (handSeed) {
            header.handleSeed = handle(g).value();
            continue;
        }
        if (!current)
            continue;
        void* member = current->member(header);
        switch (current->kind) {
        case DxfFieldKind::String:
            *static_cast<QString*>(member) = string(g).trimmed();
            break;
        case DxfFieldKind::Int:
            *static_cast<int*>(member) = integer(g);
            break;
        case DxfFieldKind::Bool:
            *static_cast<bool*>(member) = integer(g) != 0;
            break;
        case DxfFieldKind::Double:
            *static_cast<double*>(member) = real(g);
            break;
        case DxfFieldKind::Point:
        case DxfFieldKind::Point2: {
            auto* p = static_cast<Point3*>(member);
            if (g.code == 10) p->x = real(g);
            else if (g.code == 20) p->y = real(g);
            else if (g.code == 30) p->z = real(g);
            break;
        }
        default:
            break;
        }
        if (current->member(header) == &header.version) {
            m_release = header.release() ? header.release() : 2000;
            m_codec.setUtf8(m_release >= 2007);
        } else if (current->member(header) == &header.codePage) {
            m_codec.setCodePage(header.codePage);
        }
    }
    throwDxf(ErrorCode::Truncated, QStringLiteral("the header has no ENDSEC"));
}

void Reader::readTables()
{
    DxfGroup g;
    while (nextGroup(g)) {
        expectCode0(g, "TABLES");
        const std::string_view what = trimmed(g.text);
        if (what == "ENDSEC")
            return;
        if (what != "TABLE") {
            skipRecord();
            continue;
        }
        // The table's own record: its name and handle.
        std::string_view tableName;
        Handle tableHandle;
        while (nextGroup(g) && g.code != 0) {
            if (g.code == 2) tableName = trimmed(g.text);
            else if (g.code == 5) tableHandle = handle(g);
        }
        if (g.code != 0)
            break;
        m_tokens.pushBack();
        while (nextGroup(g)) {
            expectCode0(g, "a table");
            const std::string_view recordName = trimmed(g.text);
            if (recordName == "ENDTAB") {
                skipRecord();
                break;
            }
            if (recordName == "ENDSEC" || recordName == "TABLE")
                fail(ErrorCode::UnexpectedStructure, QStringLiteral("table without ENDTAB"), g);
            const DxfType* type = findDxfTableRecordType(recordName);
            const TableSlot* slot = nullptr;
            for (const TableSlot& s : kTableSlots)
                if (recordName == s.name)
                    slot = &s;
            if (!type || !slot) {
                skipRecord();
                continue;
            }
            std::unique_ptr<Object> record = type->create();
            readFields(*record, *type);
            slot->add(*m_db, std::move(record));
        }
        for (const TableSlot& s : kTableSlots)
            if (tableName == s.name)
                s.handle(*m_db) = tableHandle;
    }
    throwDxf(ErrorCode::Truncated, QStringLiteral("the tables have no ENDSEC"));
}

BlockRecord& Reader::ensureBlock(const QString& name)
{
    if (BlockRecord* block = m_db->block(name))
        return *block;
    auto record = std::make_unique<BlockRecord>();
    record->name = name;
    return *m_db->addRecord(m_db->blocks, std::move(record));
}

void Reader::readBlocks()
{
    DxfGroup g;
    BlockRecord* current = nullptr;
    while (nextGroup(g)) {
        expectCode0(g, "BLOCKS");
        const std::string_view what = trimmed(g.text);
        if (what == "ENDSEC")
            return;
        if (what == "BLOCK") {
            DxfBlockBegin begin;
            readFields(begin, dxfBlockBeginType());
            const QString name = normalBlockName(begin.name.isEmpty() ? begin.repeatedName : begin.name);
            current = m_db->objectAs<BlockRecord>(begin.ownerHandle);
            if (!current)
                current = &ensureBlock(name);
            current->basePoint = begin.basePoint;
            current->flags = begin.flags;
            current->xrefPath = begin.xrefPath;
            current->xrefUnloaded = begin.unloaded;
            current->description = begin.description;
            current->blockEntityHandle = begin.handle;
            continue;
        }
        if (what == "ENDBLK") {
            Entity end(QStringLiteral("ENDBLK"));
            readFields(end, dxfBlockEndType());
            if (current)
                current->endBlockHandle = end.handle;
            current = nullptr;
            continue;
        }
        std::unique_ptr<Entity> entity = readEntity(what);
        if (!entity)
            continue;
        BlockRecord& block = current ? *current : blockFor(*entity);
        m_db->appendEntity(block, std::move(entity));
    }
    throwDxf(ErrorCode::Truncated, QStringLiteral("the blocks have no ENDSEC"));
}

BlockRecord& Reader::blockFor(const Entity& entity)
{
    if (BlockRecord* owner = m_db->objectAs<BlockRecord>(entity.ownerHandle))
        return *owner;
    return ensureBlock(entity.inPaperSpace ? QStringLiteral("*Paper_Space") : QStringLiteral("*Model_Space"));
}

void Reader::readEntities()
{
    DxfGroup g;
    while (nextGroup(g)) {
        expectCode0(g, "ENTITIES");
        const std::string_view what = trimmed(g.text);
        if (what == "ENDSEC")
            return;
        std::unique_ptr<Entity> entity = readEntity(what);
        if (!entity)
            continue;
        const bool paper = entity->inPaperSpace;
        BlockRecord& block = blockFor(*entity);
        if (!paper && !m_modelOwner && !entity->ownerHandle.isNull())
            m_modelOwner = &block;
        Entity* added = m_db->appendEntity(block, std::move(entity));
        added->inPaperSpace = paper;
    }
    throwDxf(ErrorCode::Truncated, QStringLiteral("the entities have no ENDSEC"));
}

std::unique_ptr<Entity> Reader::readEntity(std::string_view name)
{
    if (name == "SEQEND" || name == "VERTEX" || name == "ENDBLK" || name == "BLOCK") {
        // Out of place: read and dropped.
        skipRecord();
        return nullptr;
    }
    const DxfType* type = findDxfEntityType(name);
    std::unique_ptr<Object> object = type ? type->create() : std::make_unique<UnknownEntity>(typeNameOf(name));
    readFields(*object, type ? *type : genericDxfEntityType());
    std::unique_ptr<Entity> entity(static_cast<Entity*>(object.release()));

    if (auto* polyline = dynamic_cast<Polyline*>(entity.get())) {
        readVertices(*polyline);
    } else if (auto* leader = dynamic_cast<MLeader*>(entity.get())) {
        readMLeaderGroups(*leader);
    } else if (auto* insert = dynamic_cast<MInsertBlock*>(entity.get())) {
        readAttributes(*insert);
        if (insert->rows <= 1 && insert->columns <= 1) {
            auto plain = std::make_unique<BlockReference>(std::move(static_cast<BlockReference&>(*insert)));
            entity = std::move(plain);
        }
    }
    return entity;
}

Handle Reader::readSeqend()
{
    Entity seqend(QStringLiteral("SEQEND"));
    readFields(seqend, genericDxfEntityType());
    return seqend.handle;
}

void Reader::readVertices(Polyline& polyline)
{
    DxfGroup g;
    while (nextGroup(g)) {
        const std::string_view what = g.code == 0 ? trimmed(g.text) : std::string_view();
        if (what == "VERTEX") {
            DxfVertex vertex;
            // A vertex without widths of its own has the polyline's.
            vertex.vertex.startWidth = polyline.defaultStartWidth;
            vertex.vertex.endWidth = polyline.defaultEndWidth;
            readFields(vertex, dxfVertexType());
            vertex.vertex.handle = vertex.handle;
            vertex.vertex.layer = vertex.layer;
            polyline.vertices.push_back(vertex.vertex);
            continue;
        }
        if (what == "SEQEND")
            polyline.seqendHandle = readSeqend();
        else
            m_tokens.pushBack();
        return;
    }
}

void Reader::readAttributes(BlockReference& reference)
{
    DxfGroup g;
    bool any = false;
    while (nextGroup(g)) {
        const std::string_view what = g.code == 0 ? trimmed(g.text) : std::string_view();
        if (what == "ATTRIB") {
            auto attribute = std::make_unique<Attribute>();
            readFields(*attribute, *findDxfEntityType("ATTRIB"));
            reference.attributes.push_back(std::move(attribute));
            any = true;
            continue;
        }
        if (what == "SEQEND" && any)
            reference.seqendHandle = readSeqend();
        else
            m_tokens.pushBack();
        return;
    }
}

void Reader::readObjects()
{
    DxfGroup g;
    bool first = true;
    while (nextGroup(g)) {
        expectCode0(g, "OBJECTS");
        const std::string_view what = trimmed(g.text);
        if (what == "ENDSEC")
            return;
        const DxfType* type = findDxfObjectType(what);
        std::unique_ptr<Object> object = type ? type->create() : std::make_unique<UnknownObject>(typeNameOf(what));
        readFields(*object, type ? *type : genericDxfObjectType());
        Object* added = m_db->addObject(std::move(object));
        if (first && dynamic_cast<Dictionary*>(added))
            m_db->namedObjectsHandle = added->handle;
        first = false;
    }
    throwDxf(ErrorCode::Truncated, QStringLiteral("the objects have no ENDSEC"));
}

void Reader::readThumbnail()
{
    DxfGroup g;
    while (nextGroup(g)) {
        if (g.code == 0 && trimmed(g.text) == "ENDSEC")
            return;
        if (g.code == 310)
            m_db->thumbnail += bytes(g);
    }
    throwDxf(ErrorCode::Truncated, QStringLiteral("the thumbnail has no ENDSEC"));
}

void Reader::readFields(Object& object, const DxfType& type)
{
    state = 0;
    counter = 0;
    pendingName.clear();
    Object* target = &object;
    const DxfFieldIndex* targetIndex = &dxfFieldIndex(type);
    std::string_view subclass;
    std::string_view appData;
    bool sawSubclass = false;
    bool embedded = false;
    // Records without a class of their own keep the groups the kit does not read.
    std::vector<RawGroup>* rawGroups = nullptr;
    if (auto* u = dynamic_cast<UnknownEntity*>(&object))
        rawGroups = &u->groups;
    else if (auto* o = dynamic_cast<UnknownObject*>(&object))
        rawGroups = &o->groups;
    DxfGroup g;
    while (nextGroup(g)) {
        if (g.code == 0) {
            m_tokens.pushBack();
            return;
        }
        if (rawGroups && g.code != 102 && appData.empty()
            && (g.code == 101 || (g.code == 100 && trimmed(g.text) != "AcDbEntity"))) {
            rawGroups->push_back(rawGroup(g));
            sawSubclass = true;
            subclass = trimmed(g.text);
            continue;
        }
        if (g.code >= 1000)
            continue; // extended data of applications
        if (g.code == 102) {
            const std::string_view t = trimmed(g.text);
            appData = (!t.empty() && t.front() == '{') ? t : std::string_view();
            continue;
        }
        if (!appData.empty()) {
            if (g.code == 360 && appData == "{ACAD_XDICTIONARY")
                object.extensionDictionary = handle(g);
            continue;
        }
        if (g.code == 100) {
            subclass = trimmed(g.text);
            sawSubclass = true;
            continue;
        }
        if (g.code == 101) {
            // A multi-line attribute: what follows describes its MTEXT.
            MText* mtext = nullptr;
            if (auto* a = dynamic_cast<Attribute*>(&object)) {
                a->mtext = std::make_unique<MText>();
                mtext = a->mtext.get();
            } else if (auto* d = dynamic_cast<AttributeDefinition*>(&object)) {
                d->mtext = std::make_unique<MText>();
                mtext = d->mtext.get();
            }
            if (mtext) {
                target = mtext;
                targetIndex = &dxfFieldIndex(dxfMTextType());
                embedded = true;
                state = 0;
            }
            continue;
        }
        if (!applyGroup(*target, *targetIndex, g, subclass, sawSubclass, embedded) && rawGroups)
            rawGroups->push_back(rawGroup(g));
    }
}

bool Reader::applyGroup(Object& object, const DxfFieldIndex& index, const DxfGroup& g, std::string_view subclass,
                        bool sawSubclass, bool embedded)
{
    for (const DxfFieldCandidate& candidate : index.candidates(g.code)) {
        const DxfField& field = *candidate.field;
        if ((field.flags & DxfField::kStrict) && !embedded) {
            const bool before = field.subclass && field.subclass[0] == '\0';
            if (before ? sawSubclass : (sawSubclass && subclass != field.subclass))
                continue;
        }
        applyField(field, candidate.component, object, g, *this);
        return true;
    }
    return false;
}

RawGroup Reader::rawGroup(const DxfGroup& g)
{
    RawGroup raw;
    raw.code = g.code;
    if (g.raw)
        raw.value = QString::fromLatin1(bytes(g).toHex().toUpper());
    else if (g.typed)
        raw.value = dxfValueType(g.code) == DxfValueType::Double ? QString::number(g.number, 'g', 17)
                                                                  : QString::number(g.integer);
    else
        raw.value = string(g);
    return raw;
}

void Reader::applyField(const DxfField& field, int component, Object& object, const DxfGroup& g, DxfValues& values)
{
    if (field.kind == DxfFieldKind::Custom) {
        field.read(object, g, values);
        return;
    }
    void* member = field.member(object);
    switch (field.kind) {
    case DxfFieldKind::String:
        *static_cast<QString*>(member) = values.string(g);
        break;
    case DxfFieldKind::Double:
        *static_cast<double*>(member) = values.real(g);
        break;
    case DxfFieldKind::Angle:
        *static_cast<double*>(member) = values.real(g) * kDegree;
        break;
    case DxfFieldKind::Int:
        *static_cast<int*>(member) = values.integer(g);
        break;
    case DxfFieldKind::Bool:
        *static_cast<bool*>(member) = values.integer(g) != 0;
        break;
    case DxfFieldKind::Point:
    case DxfFieldKind::Point2: {
        auto* p = static_cast<Point3*>(member);
        (component == 0 ? p->x : component == 1 ? p->y : p->z) = values.real(g);
        break;
    }
    case DxfFieldKind::Handle:
        *static_cast<Handle*>(member) = values.handle(g);
        break;
    case DxfFieldKind::Color: {
        auto* c = static_cast<Color*>(member);
        if (g.code == 420) {
            c->hasTrueColor = true;
            c->rgb = static_cast<std::uint32_t>(values.integer(g)) & 0xFFFFFF;
        } else {
            c->index = values.integer(g);
        }
        break;
    }
    case DxfFieldKind::Bytes:
        *static_cast<QByteArray*>(member) += values.bytes(g);
        break;
    case DxfFieldKind::Custom:
        break;
    }
}

void Reader::finish()
{
    Database& db = *m_db;
    // Layout blocks under their usual names ("*MODEL_SPACE" in R13/R14 files; a model space
    // saved under another name is known by the entities it owns).
    for (const auto& block : db.blocks.records()) {
        if (block->name.startsWith(QLatin1String("*Paper_Space"), Qt::CaseInsensitive)
            && !block->name.startsWith(QLatin1String("*Paper_Space")))
            db.blocks.rename(*block, QStringLiteral("*Paper_Space") + block->name.mid(12));
        else if (block->isModelSpace() && block->name != QLatin1String("*Model_Space"))
            db.blocks.rename(*block, QStringLiteral("*Model_Space"));
    }
    if (!db.modelSpace() && m_modelOwner)
        db.blocks.rename(*m_modelOwner, QStringLiteral("*Model_Space"));
    BlockRecord& model = ensureBlock(QStringLiteral("*Model_Space"));
    BlockRecord& paper = ensureBlock(QStringLiteral("*Paper_Space"));

    // Drawings before 2000 have no layouts: they get the two that every later drawing has.
    for (ReadWarning& warning : db.completeLayouts(model, paper))
        m_warnings.push_back(std::move(warning));
}

} // namespace

QByteArray DxfReader::readThumbnail(QByteArrayView data)
{
    QByteArray picture;
    try {
        DxfTokenizer tokens(data);
        DxfGroup g;
        bool inThumbnail = false;
        bool afterSection = false;
        while (tokens.next(g)) {
            const std::string_view value = trimmed(g.text);
            if (g.code == 0) {
                if (inThumbnail && value == "ENDSEC")
                    return picture;
                afterSection = value == "SECTION";
                continue;
            }
            if (g.code == 2 && afterSection)
                inThumbnail = value == "THUMBNAILIMAGE";
            afterSection = false;
            if (inThumbnail && g.code == 310)
                picture += g.raw ? QByteArray(g.text.data(), static_cast<qsizetype>(g.text.size()))
                                 : QByteArray::fromHex(QByteArray::fromRawData(g.text.data(), static_cast<qsizetype>(g.text.size())));
        }
    } catch (const DxfFailure&) {
    } catch (const std::bad_alloc&) {
    }
    return QByteArray(); // no complete thumbnail section
}

QByteArray DxfReader::readThumbnailFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return QByteArray();
    if (uchar* mapped = file.map(0, file.size()))
        return readThumbnail(QByteArrayView(reinterpret_cast<const char*>(mapped), file.size()));
    return readThumbnail(file.readAll());
}

bool DxfReader::looksLikeDxf(QByteArrayView head)
{
    try {
        DxfTokenizer tokens(head);
        return true;
    } catch (const DxfFailure&) {
        return false;
    }
}

std::unique_ptr<Database> DxfReader::readBytes(QByteArrayView data, Error* error, std::vector<ReadWarning>* warnings)
{
    Error failure;
    try {
        if (data.size() >= 6 && data.startsWith("AC10") ) {
            failure = Error::make(ErrorCode::NotADrawing, QStringLiteral("a DWG file, not DXF"));
        } else {
            Reader reader(data);
            std::unique_ptr<Database> db = reader.run();
            if (warnings)
                warnings->insert(warnings->end(), reader.warnings().begin(), reader.warnings().end());
            if (error)
                *error = Error();
            return db;
        }
    } catch (const DxfFailure& f) {
        failure = f.error;
    } catch (const std::bad_alloc&) {
        failure = Error::make(ErrorCode::TooLarge, QStringLiteral("out of memory"));
    } catch (...) {
        failure = Error::make(ErrorCode::Internal);
    }
    if (error)
        *error = failure;
    return nullptr;
}

std::unique_ptr<Database> DxfReader::readFile(const QString& path, Error* error, std::vector<ReadWarning>* warnings)
{
    QByteArray data;
    if (!DrawingFile::load(path, data, error))
        return nullptr;
    return readBytes(data, error, warnings);
}

} // namespace kit
