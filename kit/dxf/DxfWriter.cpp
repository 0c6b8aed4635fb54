#include "kit/dxf/DxfWriter.h"

#include "kit/db/Entities.h"
#include "kit/db/UnknownObject.h"
#include "kit/dxf/DxfBlockBegin.h"
#include "kit/dxf/DxfFailure.h"
#include "kit/dxf/DxfSchema.h"
#include "kit/dxf/DxfSink.h"
#include "kit/text/TextCodec.h"
#include "kit/dxf/DxfVertex.h"

#include <QSaveFile>

#include <algorithm>
#include <cstring>
#include <new>

namespace kit {

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

// Record names that mark the file's structure or belong to a record of another one.
constexpr const char* kReservedNames[] = {"SECTION", "ENDSEC", "EOF", "TABLE", "ENDTAB", "BLOCK",
                                          "ENDBLK", "SEQEND", "VERTEX", "ATTRIB"};

// The name a record of a type without a class is written under; empty when it must not be
// written (a name that would read as structure). Control characters become '_', as the reader
// makes them.
QByteArray writableTypeName(const QString& typeName)
{
    QByteArray name = typeName.toLatin1();
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '_';
    name = name.trimmed();
    for (const char* reserved : kReservedNames)
        if (name == reserved)
            return QByteArray();
    return name;
}

class Writer {
public:
    Writer(const Database& db, DxfSink::Format format)
        : m_db(db), m_format(format), m_body(format, m_codec, false), m_nextHandle(std::max<std::uint64_t>(db.header.handleSeed, 1))
    {
        m_version = db.header.release() >= 2000 ? db.header.version : QStringLiteral("AC1015");
        m_codec.setUtf8(db.header.release() >= 2007);
        m_body.setRelease(std::max(2000, db.header.release()));
        if (!m_codec.isUtf8())
            m_codec.setCodePage(db.header.codePage);
    }

    QByteArray run();

private:
    Handle handleOr(Handle handle) { return handle.isNull() ? Handle(m_nextHandle++) : handle; }
    void section(const char* name) { m_out->latin(0, "SECTION"); m_out->latin(2, name); }
    void endSection() { m_out->latin(0, "ENDSEC"); }

    void writeHeader();
    void writeTables();
    template <class T>
    void writeTable(const char* name, const SymbolTable<T>& table);
    void writeBlocks();
    void writeEntities();
    void writeObjects();
    void writeThumbnail();
    void writeEntity(const Entity& entity);
    void writeRecord(const char* name, const Object& object, const DxfType& type);
    void writeFields(const Object& object, const DxfType& type, bool embedded);
    void writeSeqend(Handle handle, const Entity& owner);
    void writeRawGroups(const std::vector<RawGroup>& groups);

    const Database& m_db;
    TextCodec m_codec;
    DxfSink::Format m_format;
    DxfSink m_body;
    DxfSink* m_out = &m_body;
    std::uint64_t m_nextHandle;
    QString m_version;
};

QByteArray Writer::run()
{
    // The header goes last into its own sink: its $HANDSEED must lie above every handle that
    // the writer makes up for records the database has none for.
    section("CLASSES");
    endSection();
    writeTables();
    writeBlocks();
    writeEntities();
    writeObjects();
    writeThumbnail();
    m_out->latin(0, "EOF");
    DxfSink header(m_format, m_codec);
    m_out = &header;
    writeHeader();
    m_out = &m_body;
    return header.take() + m_body.take();
}

void Writer::writeHeader()
{
    section("HEADER");
    DatabaseHeader header = m_db.header;
    header.version = m_version;
    for (const DxfHeaderVariable& v : dxfHeaderVariables()) {
        m_out->latin(9, v.name);
        void* member = v.member(header);
        switch (v.kind) {
        case DxfFieldKind::String: m_out->string(v.code, *static_cast<QString*>(member)); break;
        case DxfFieldKind::Int: m_out->integer(v.code, *static_cast<int*>(member)); break;
        case DxfFieldKind::Bool: m_out->integer(v.code, *static_cast<bool*>(member) ? 1 : 0); break;
        case DxfFieldKind::Double: m_out->real(v.code, *static_cast<double*>(member)); break;
        case DxfFieldKind::Point: m_out->point(v.code, *static_cast<Point3*>(member)); break;
        case DxfFieldKind::Point2: m_out->point(v.code, *static_cast<Point3*>(member), false); break;
        default: break;
        }
    }
    m_out->latin(9, "$HANDSEED");
    m_out->handle(5, Handle(m_nextHandle));
    endSection();
}

template <class T>
void Writer::writeTable(const char* name, const SymbolTable<T>& table)
{
    m_out->latin(0, "TABLE");
    m_out->latin(2, name);
    m_out->handle(5, handleOr(table.handle));
    m_out->latin(330, "0");
    m_out->latin(100, "AcDbSymbolTable");
    m_out->integer(70, static_cast<std::int64_t>(table.size()));
    if (std::strcmp(name, "DIMSTYLE") == 0)
        m_out->latin(100, "AcDbDimStyleTable");
    const DxfType* type = findDxfTableRecordType(name);
    for (const auto& record : table.records())
        writeRecord(name, *record, *type);
    m_out->latin(0, "ENDTAB");
}

void Writer::writeTables()
{
    section("TABLES");
    writeTable("VPORT", m_db.viewports);
    writeTable("LTYPE", m_db.linetypes);
    writeTable("LAYER", m_db.layers);
    writeTable("STYLE", m_db.textStyles);
    writeTable("VIEW", m_db.views);
    writeTable("UCS", m_db.ucs);
    writeTable("APPID", m_db.appIds);
    writeTable("DIMSTYLE", m_db.dimStyles);
    writeTable("BLOCK_RECORD", m_db.blocks);
    endSection();
}

void Writer::writeBlocks()
{
    section("BLOCKS");
    for (const auto& block : m_db.blocks.records()) {
        DxfBlockBegin begin;
        begin.handle = handleOr(block->blockEntityHandle);
        begin.ownerHandle = block->handle;
        begin.inPaperSpace = block->isPaperSpace();
        begin.name = block->name;
        begin.repeatedName = block->name;
        begin.flags = block->flags;
        begin.basePoint = block->basePoint;
        begin.xrefPath = block->xrefPath;
        begin.unloaded = block->xrefUnloaded;
        begin.description = block->description;
        writeRecord("BLOCK", begin, dxfBlockBeginType());
        // The entities of model space and of the active paper space belong to ENTITIES.
        const bool inEntities = block.get() == m_db.modelSpace() || block.get() == m_db.paperSpace();
        if (!inEntities)
            for (const auto& entity : block->entities())
                writeEntity(*entity);
        Entity end(QStringLiteral("ENDBLK"));
        end.handle = handleOr(block->endBlockHandle);
        end.ownerHandle = block->handle;
        end.inPaperSpace = begin.inPaperSpace;
        writeRecord("ENDBLK", end, dxfBlockEndType());
    }
    endSection();
}

void Writer::writeEntities()
{
    section("ENTITIES");
    for (const BlockRecord* block : {m_db.modelSpace(), m_db.paperSpace()})
        if (block)
            for (const auto& entity : block->entities())
                writeEntity(*entity);
    endSection();
}

void Writer::writeObjects()
{
    section("OBJECTS");
    // The named-object dictionary comes first: readers take the first object as the root.
    const Object* root = m_db.namedObjects();
    if (root)
        writeRecord("DICTIONARY", *root, *findDxfObjectType("DICTIONARY"));
    for (const auto& object : m_db.objects()) {
        if (object.get() == root)
            continue;
        const QByteArray name = writableTypeName(object->typeName());
        if (name.isEmpty())
            continue;
        const DxfType* type = findDxfObjectType(name.toStdString());
        writeRecord(name.constData(), *object, type ? *type : genericDxfObjectType());
    }
    endSection();
}

void Writer::writeThumbnail()
{
    if (m_db.thumbnail.isEmpty())
        return;
    section("THUMBNAILIMAGE");
    m_out->integer(90, m_db.thumbnail.size());
    m_out->bytes(310, m_db.thumbnail);
    endSection();
}

void Writer::writeSeqend(Handle handle, const Entity& owner)
{
    Entity seqend(QStringLiteral("SEQEND"));
    seqend.handle = handleOr(handle);
    seqend.ownerHandle = owner.handle;
    seqend.layer = owner.layer;
    seqend.inPaperSpace = owner.inPaperSpace;
    writeRecord("SEQEND", seqend, genericDxfEntityType());
}

void Writer::writeEntity(const Entity& entity)
{
    if (entity.erased)
        return;
    const QByteArray name = writableTypeName(entity.typeName());
    if (name.isEmpty())
        return;
    const DxfType* type = findDxfEntityType(name.toStdString());
    writeRecord(name.constData(), entity, type ? *type : genericDxfEntityType());
    if (const auto* polyline = dynamic_cast<const Polyline*>(&entity)) {
        for (const Polyline::Vertex& v : polyline->vertices) {
            DxfVertex vertex;
            vertex.vertex = v;
            vertex.polylineFlags = polyline->flags;
            vertex.handle = handleOr(v.handle);
            vertex.ownerHandle = polyline->handle;
            vertex.layer = v.layer.isEmpty() ? polyline->layer : v.layer;
            vertex.inPaperSpace = polyline->inPaperSpace;
            writeRecord("VERTEX", vertex, dxfVertexType());
        }
        writeSeqend(polyline->seqendHandle, entity);
    } else if (const auto* reference = dynamic_cast<const BlockReference*>(&entity)) {
        if (reference->attributes.empty())
            return;
        for (const auto& attribute : reference->attributes)
            writeRecord("ATTRIB", *attribute, *findDxfEntityType("ATTRIB"));
        writeSeqend(reference->seqendHandle, entity);
    }
}

void Writer::writeRecord(const char* name, const Object& object, const DxfType& type)
{
    m_out->latin(0, name);
    writeFields(object, type, false);
    const MText* embedded = nullptr;
    if (const auto* a = dynamic_cast<const Attribute*>(&object))
        embedded = a->mtext.get();
    else if (const auto* d = dynamic_cast<const AttributeDefinition*>(&object))
        embedded = d->mtext.get();
    if (embedded) {
        m_out->latin(101, "Embedded Object");
        writeFields(*embedded, dxfMTextType(), true);
    }
    if (const auto* u = dynamic_cast<const UnknownEntity*>(&object))
        writeRawGroups(u->groups);
    else if (const auto* o = dynamic_cast<const UnknownObject*>(&object))
        writeRawGroups(o->groups);
}

void Writer::writeRawGroups(const std::vector<RawGroup>& groups)
{
    for (const RawGroup& g : groups) {
        switch (dxfValueType(g.code)) {
        case DxfValueType::String:
            m_out->string(g.code, g.value);
            break;
        case DxfValueType::Double:
            m_out->real(g.code, g.value.toDouble());
            break;
        case DxfValueType::Binary:
            m_out->bytes(g.code, QByteArray::fromHex(g.value.toLatin1()));
            break;
        default:
            m_out->integer(g.code, g.value.toLongLong());
            break;
        }
    }
}

void Writer::writeFields(const Object& object, const DxfType& type, bool embedded)
{
    // The writer reads the fields through the same accessors as the reader; it never changes
    // the object.
    Object& source = const_cast<Object&>(object);
    const char* subclass = nullptr;
    for (const std::span<const DxfField>& part : type.parts)
        for (const DxfField& field : part) {
            if (field.flags & DxfField::kReadOnly)
                continue;
            if (!embedded && field.subclass && field.subclass[0] != '\0'
                && (!subclass || std::strcmp(subclass, field.subclass) != 0)) {
                m_out->latin(100, field.subclass);
                subclass = field.subclass;
            }
            if (field.kind == DxfFieldKind::Custom) {
                if (field.write)
                    field.write(object, *m_out);
                continue;
            }
            void* member = field.member(source);
            switch (field.kind) {
            case DxfFieldKind::String:
                m_out->string(field.code, *static_cast<const QString*>(member));
                break;
            case DxfFieldKind::Double:
                m_out->real(field.code, *static_cast<const double*>(member));
                break;
            case DxfFieldKind::Angle:
                m_out->real(field.code, *static_cast<const double*>(member) / kDegree);
                break;
            case DxfFieldKind::Int:
                m_out->integer(field.code, *static_cast<const int*>(member));
                break;
            case DxfFieldKind::Bool:
                m_out->integer(field.code, *static_cast<const bool*>(member) ? 1 : 0);
                break;
            case DxfFieldKind::Point:
                m_out->point(field.code, *static_cast<const Point3*>(member));
                break;
            case DxfFieldKind::Point2:
                m_out->point(field.code, *static_cast<const Point3*>(member), false);
                break;
            case DxfFieldKind::Handle: {
                const Handle h = *static_cast<const Handle*>(member);
                if (!h.isNull() || field.code == 330)
                    m_out->handle(field.code, h);
                break;
            }
            case DxfFieldKind::Color: {
                const Color& c = *static_cast<const Color*>(member);
                m_out->integer(field.code, c.index);
                if (c.hasTrueColor)
                    m_out->integer(420, c.rgb);
                break;
            }
            case DxfFieldKind::Bytes:
                m_out->bytes(field.code, *static_cast<const QByteArray*>(member));
                break;
            case DxfFieldKind::Custom:
                break;
            }
        }
}

} // namespace

QByteArray DxfWriter::write(const Database& db, Format format, Error* error)
{
    try {
        Writer writer(db, format == Format::Binary ? DxfSink::Format::Binary : DxfSink::Format::Ascii);
        QByteArray data = writer.run();
        if (error)
            *error = Error();
        return data;
    } catch (const std::bad_alloc&) {
        if (error)
            *error = Error::make(ErrorCode::TooLarge, QStringLiteral("out of memory"));
    } catch (...) {
        if (error)
            *error = Error::make(ErrorCode::Internal);
    }
    return QByteArray();
}

bool DxfWriter::writeFile(const Database& db, const QString& path, Error* error, Format format)
{
    Error failure;
    const QByteArray data = write(db, format, &failure);
    if (!failure.isOk()) {
        if (error)
            *error = failure;
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        if (error)
            *error = Error::make(ErrorCode::CannotWriteFile, path);
        return false;
    }
    if (error)
        *error = Error();
    return true;
}

} // namespace kit
