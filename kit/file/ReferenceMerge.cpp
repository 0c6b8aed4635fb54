#include "kit/file/ReferenceMerge.h"

#include "kit/db/Entities.h"

#include <initializer_list>
#include <vector>

namespace kit {

namespace {

// Names that a reference shares with its host instead of bringing its own.
bool IsOneOf(const QString& name, std::initializer_list<const char*> names)
{
    for (const char* shared : names)
        if (name.compare(QLatin1String(shared), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Table records that another drawing depends on, as their flags (group 70) mark them.
constexpr int kDependentRecord = 16 | 32;

class Merger {
public:
    Merger(Database& host, BlockRecord& target, Database& referenced)
        : m_host(host), m_target(target), m_ref(referenced), m_prefix(target.name + QLatin1Char('|'))
    {
    }

    QHash<QString, QString> run();

    QString layerName(const QString& name) const
    {
        return name.isEmpty() || IsOneOf(name, {"0", "Defpoints"}) ? name : m_prefix + name;
    }
    QString linetypeName(const QString& name) const
    {
        return name.isEmpty() || IsOneOf(name, {"ByLayer", "ByBlock", "Continuous"}) ? name : m_prefix + name;
    }
    QString styleName(const QString& name) const { return name.isEmpty() ? name : m_prefix + name; }
    QString blockName(const QString& name) const
    {
        return m_blockNames.value(name.toCaseFolded(), m_prefix + name);
    }
    Handle imageDef(Handle old) const { return Handle(m_imageDefs.value(old.value(), 0)); }
    void noteLeader(Leader& leader) { m_leaders.push_back(&leader); }

private:
    template <class Record, class Adapt>
    void mergeTable(SymbolTable<Record>& into, const SymbolTable<Record>& from, QString (Merger::*rename)(const QString&) const,
                    Adapt adapt);
    void mergeSymbols();
    void createBlocks();
    void copyImageDefinitions();
    void moveEntities(BlockRecord& from, BlockRecord& into);
    void linkLeaders();
    QString freeBlockName(const QString& name) const;

    Database& m_host;
    BlockRecord& m_target;
    Database& m_ref;
    const QString m_prefix;
    QHash<QString, QString> m_blockNames;             // old name case-folded -> new name
    std::vector<std::pair<BlockRecord*, BlockRecord*>> m_blocks;  // referenced block, its copy
    QHash<std::uint64_t, std::uint64_t> m_imageDefs;  // old handle -> new handle
    QHash<std::uint64_t, Entity*> m_moved;            // old handle -> the entity moved
    std::vector<Leader*> m_leaders;
};

// What an entity of the reference changes as it moves into the host: the names it refers to and
// the handles of the referenced drawing, which mean nothing in the host (the host gives new ones).
void AdaptCommon(Entity& e, Merger& m)
{
    e.handle = Handle();
    e.extensionDictionary = Handle();
    e.layer = m.layerName(e.layer);
    e.linetype = m.linetypeName(e.linetype);
}

void AdaptText(Entity& e, Merger& m)
{
    if (auto* text = dynamic_cast<Text*>(&e))
        text->style = m.styleName(text->style);
    MText* inner = nullptr;
    if (auto* attribute = dynamic_cast<Attribute*>(&e))
        inner = attribute->mtext.get();
    else if (auto* definition = dynamic_cast<AttributeDefinition*>(&e))
        inner = definition->mtext.get();
    if (inner) {
        AdaptCommon(*inner, m);
        inner->style = m.styleName(inner->style);
    }
}

void AdaptMText(Entity& e, Merger& m)
{
    if (auto* text = dynamic_cast<MText*>(&e))
        text->style = m.styleName(text->style);
}

void AdaptReference(Entity& e, Merger& m)
{
    auto* reference = dynamic_cast<BlockReference*>(&e);
    if (!reference)
        return;
    reference->blockName = m.blockName(reference->blockName);
    reference->seqendHandle = Handle();
    for (const auto& attribute : reference->attributes) {
        AdaptCommon(*attribute, m);
        AdaptText(*attribute, m);
    }
}

void AdaptDimension(Entity& e, Merger& m)
{
    if (auto* dimension = dynamic_cast<Dimension*>(&e)) {
        dimension->blockName = m.blockName(dimension->blockName);
        dimension->dimStyle = m.styleName(dimension->dimStyle);
    }
}

void AdaptLeader(Entity& e, Merger& m)
{
    if (auto* leader = dynamic_cast<Leader*>(&e)) {
        leader->dimStyle = m.styleName(leader->dimStyle);
        m.noteLeader(*leader);
    }
}

void AdaptTable(Entity& e, Merger& m)
{
    if (auto* table = dynamic_cast<Table*>(&e))
        table->blockName = m.blockName(table->blockName);
}

void AdaptPolyline(Entity& e, Merger& m)
{
    auto* polyline = dynamic_cast<Polyline*>(&e);
    if (!polyline)
        return;
    polyline->seqendHandle = Handle();
    for (Polyline::Vertex& vertex : polyline->vertices) {
        vertex.handle = Handle();
        vertex.layer = m.layerName(vertex.layer);
    }
}

void AdaptImage(Entity& e, Merger& m)
{
    if (auto* image = dynamic_cast<RasterImage*>(&e)) {
        image->imageDef = m.imageDef(image->imageDef);
        image->imageDefReactor = Handle();
    }
}

// Every entity of the reference goes through each of these.
constexpr void (*kAdapters[])(Entity&, Merger&) = {
    AdaptCommon, AdaptText, AdaptMText, AdaptReference, AdaptDimension,
    AdaptLeader, AdaptTable, AdaptPolyline, AdaptImage,
};

QHash<QString, QString> Merger::run()
{
    mergeSymbols();
    createBlocks();
    copyImageDefinitions();
    if (BlockRecord* model = m_ref.modelSpace())
        moveEntities(*model, m_target);
    for (const auto& [from, into] : m_blocks)
        moveEntities(*from, *into);
    linkLeaders();
    m_target.basePoint = m_ref.header.insertionBase;
    m_target.flags |= BlockRecord::kResolved;
    for (auto it = m_ref.foundFiles.constBegin(); it != m_ref.foundFiles.constEnd(); ++it)
        if (!m_host.foundFiles.contains(it.key()))
            m_host.foundFiles.insert(it.key(), it.value());
    return m_blockNames;
}

template <class Record, class Adapt>
void Merger::mergeTable(SymbolTable<Record>& into, const SymbolTable<Record>& from,
                        QString (Merger::*rename)(const QString&) const, Adapt adapt)
{
    for (const auto& record : from.records()) {
        const QString name = (this->*rename)(record->name);
        if (into.find(name))
            continue;
        auto copy = std::make_unique<Record>(*record);
        copy->name = name;
        copy->handle = Handle();
        copy->ownerHandle = into.handle;
        copy->extensionDictionary = Handle();
        copy->flags |= kDependentRecord;
        adapt(*copy);
        m_host.addRecord(into, std::move(copy));
    }
}

void Merger::mergeSymbols()
{
    mergeTable(m_host.layers, m_ref.layers, &Merger::layerName, [this](LayerRecord& layer) {
        layer.linetype = linetypeName(layer.linetype);
        layer.plotStyle = Handle();
    });
    mergeTable(m_host.linetypes, m_ref.linetypes, &Merger::linetypeName, [](LinetypeRecord&) {});
    mergeTable(m_host.textStyles, m_ref.textStyles, &Merger::styleName, [](TextStyleRecord&) {});
    mergeTable(m_host.dimStyles, m_ref.dimStyles, &Merger::styleName, [](SymbolRecord&) {});
}

QString Merger::freeBlockName(const QString& name) const
{
    QString free = name;
    for (int n = 1; m_host.block(free); ++n)
        free = name + QLatin1Char('$') + QString::number(n);
    return free;
}

void Merger::createBlocks()
{
    for (const auto& block : m_ref.blocks.records()) {
        if (block->isLayout())
            continue;
        auto copy = std::make_unique<BlockRecord>();
        copy->name = freeBlockName(m_prefix + block->name);
        copy->flags = block->flags | BlockRecord::kDependent | BlockRecord::kResolved;
        copy->basePoint = block->basePoint;
        copy->description = block->description;
        copy->xrefPath = block->xrefPath;
        copy->xrefUnloaded = block->xrefUnloaded;
        copy->insertUnits = block->insertUnits;
        copy->ownerHandle = m_host.blocks.handle;
        BlockRecord* added = m_host.addRecord(m_host.blocks, std::move(copy));
        // Look-up by name finds the first of two blocks of one name; so do the references.
        const QString key = block->name.toCaseFolded();
        if (!m_blockNames.contains(key))
            m_blockNames.insert(key, added->name);
        m_blocks.emplace_back(block.get(), added);
    }
}

void Merger::copyImageDefinitions()
{
    for (const auto& object : m_ref.objects()) {
        const auto* definition = dynamic_cast<const RasterImageDef*>(object.get());
        if (!definition)
            continue;
        auto copy = std::make_unique<RasterImageDef>(*definition);
        copy->handle = Handle();
        copy->ownerHandle = Handle();
        copy->extensionDictionary = Handle();
        m_imageDefs.insert(definition->handle.value(), m_host.addObject(std::move(copy))->handle.value());
    }
}

void Merger::moveEntities(BlockRecord& from, BlockRecord& into)
{
    for (auto& entity : from.takeEntities()) {
        if (entity->erased)
            continue;
        const Handle old = entity->handle;
        for (const auto adapt : kAdapters)
            adapt(*entity, *this);
        Entity* moved = m_host.appendEntity(into, std::move(entity));
        if (!old.isNull())
            m_moved.insert(old.value(), moved);
    }
}

void Merger::linkLeaders()
{
    for (Leader* leader : m_leaders) {
        const Entity* annotation = m_moved.value(leader->annotation.value(), nullptr);
        leader->annotation = annotation ? annotation->handle : Handle();
    }
}

} // namespace

QHash<QString, QString> ReferenceMerge::merge(Database& host, BlockRecord& target, Database& referenced)
{
    return Merger(host, target, referenced).run();
}

} // namespace kit
