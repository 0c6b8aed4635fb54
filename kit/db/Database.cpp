#include "kit/db/Database.h"

#include "kit/db/BlockReference.h"
#include "kit/db/RasterVariables.h"
#include "kit/db/Viewport.h"

namespace kit {

Database::Database() = default;
Database::~Database() = default;

Object* Database::objectByHandle(Handle handle) const
{
    return m_byHandle.value(handle.value(), nullptr);
}

BlockRecord* Database::modelSpace() const
{
    return blocks.find(QStringLiteral("*Model_Space"));
}

BlockRecord* Database::paperSpace() const
{
    return blocks.find(QStringLiteral("*Paper_Space"));
}

Dictionary* Database::namedObjects() const
{
    return objectAs<Dictionary>(namedObjectsHandle);
}

Dictionary* Database::layoutDictionary() const
{
    const Dictionary* root = namedObjects();
    return root ? objectAs<Dictionary>(root->find(QStringLiteral("ACAD_LAYOUT"))) : nullptr;
}

Dictionary* Database::plotSettingsDictionary() const
{
    const Dictionary* root = namedObjects();
    return root ? objectAs<Dictionary>(root->find(QStringLiteral("ACAD_PLOTSETTINGS"))) : nullptr;
}

Dictionary* Database::imageDictionary(bool createWhenMissing)
{
    Dictionary* root = namedObjects();
    if (root)
        if (auto* images = objectAs<Dictionary>(root->find(QStringLiteral("ACAD_IMAGE_DICT"))))
            return images;
    if (!createWhenMissing)
        return nullptr;
    if (!root) {
        root = static_cast<Dictionary*>(addObject(std::make_unique<Dictionary>()));
        namedObjectsHandle = root->handle;
    }
    auto* images = static_cast<Dictionary*>(addObject(std::make_unique<Dictionary>()));
    images->ownerHandle = root->handle;
    images->hardOwner = true;
    root->set(QStringLiteral("ACAD_IMAGE_DICT"), images->handle);
    return images;
}

RasterVariables* Database::rasterVariables(bool createWhenMissing)
{
    Dictionary* root = namedObjects();
    if (root)
        if (auto* variables = objectAs<RasterVariables>(root->find(QStringLiteral("ACAD_IMAGE_VARS"))))
            return variables;
    if (!createWhenMissing)
        return nullptr;
    if (!root) {
        root = static_cast<Dictionary*>(addObject(std::make_unique<Dictionary>()));
        namedObjectsHandle = root->handle;
    }
    auto* variables = static_cast<RasterVariables*>(addObject(std::make_unique<RasterVariables>()));
    variables->ownerHandle = root->handle;
    root->set(QStringLiteral("ACAD_IMAGE_VARS"), variables->handle);
    return variables;
}

std::vector<ReadWarning> Database::removeLayoutEntriesWithoutLayout()
{
    std::vector<ReadWarning> warnings;
    Dictionary* dict = layoutDictionary();
    if (!dict)
        return warnings;
    for (const Dictionary::Entry& e : dict->entries()) {
        const Object* object = objectByHandle(e.object);
        if (dynamic_cast<const Layout*>(object))
            continue;
        // An entry without a name or an object, as some programs write one, loses nothing.
        if (e.name.isEmpty() && e.object.isNull()) {
            dict->remove(e.name);
            continue;
        }
        const QString what = object ? QStringLiteral("a %1, no layout").arg(object->typeName())
                                    : QStringLiteral("missing");
        warnings.push_back({e.object, QStringLiteral("layout \"%1\" left out: its object %2 is %3")
                                          .arg(e.name, e.object.toString(), what)});
        dict->remove(e.name);
    }
    return warnings;
}

std::vector<ReadWarning> Database::completeLayouts(BlockRecord& model, BlockRecord& paper)
{
    Dictionary* root = namedObjects();
    if (!root) {
        root = static_cast<Dictionary*>(addObject(std::make_unique<Dictionary>()));
        namedObjectsHandle = root->handle;
    }
    if (!plotSettingsDictionary()) {
        Object* dict = addObject(std::make_unique<Dictionary>());
        dict->ownerHandle = root->handle;
        root->set(QStringLiteral("ACAD_PLOTSETTINGS"), dict->handle);
    }
    Dictionary* layoutDict = layoutDictionary();
    std::vector<ReadWarning> warnings = removeLayoutEntriesWithoutLayout();
    if (!layoutDict) {
        layoutDict = static_cast<Dictionary*>(addObject(std::make_unique<Dictionary>()));
        layoutDict->ownerHandle = root->handle;
        root->set(QStringLiteral("ACAD_LAYOUT"), layoutDict->handle);
    }
    if (layouts().empty()) {
        int tab = 0;
        for (BlockRecord* block : {&model, &paper}) {
            auto layout = std::make_unique<Layout>();
            layout->layoutName = block == &model ? QStringLiteral("Model") : QStringLiteral("Layout1");
            layout->tabOrder = tab++;
            layout->blockRecord = block->handle;
            layout->ownerHandle = layoutDict->handle;
            layout->plotFlags = block == &model ? (PlotSettings::kModelType | PlotSettings::kUseStandardScale) : 0;
            layout->limitsMin = block == &model ? header.limitsMin : header.paperLimitsMin;
            layout->limitsMax = block == &model ? header.limitsMax : header.paperLimitsMax;
            Object* added = addObject(std::move(layout));
            layoutDict->set(static_cast<Layout*>(added)->layoutName, added->handle);
            block->layout = added->handle;
        }
    }
    for (Layout* layout : layouts())
        if (BlockRecord* block = blockOfLayout(*layout); block && block->layout.isNull())
            block->layout = layout->handle;
    return warnings;
}

std::vector<Layout*> Database::layouts() const
{
    std::vector<Layout*> result;
    if (const Dictionary* dict = layoutDictionary())
        for (const Dictionary::Entry& e : dict->entries())
            if (Layout* layout = objectAs<Layout>(e.object))
                result.push_back(layout);
    return result;
}

std::vector<PlotSettings*> Database::pageSetups() const
{
    std::vector<PlotSettings*> result;
    if (const Dictionary* dict = plotSettingsDictionary())
        for (const Dictionary::Entry& e : dict->entries())
            if (PlotSettings* settings = objectAs<PlotSettings>(e.object))
                result.push_back(settings);
    return result;
}

Layout* Database::layoutOfBlock(const BlockRecord& block) const
{
    if (Layout* layout = objectAs<Layout>(block.layout))
        return layout;
    for (Layout* layout : layouts())
        if (layout->blockRecord == block.handle)
            return layout;
    return nullptr;
}

BlockRecord* Database::blockOfLayout(const Layout& layout) const
{
    return objectAs<BlockRecord>(layout.blockRecord);
}

Viewport* Database::overallViewport(const Layout& layout) const
{
    const BlockRecord* block = blockOfLayout(layout);
    if (!block)
        return nullptr;
    for (const auto& entity : block->entities())
        if (auto* viewport = dynamic_cast<Viewport*>(entity.get()); viewport && !viewport->erased)
            return viewport;
    return nullptr;
}

Handle Database::newHandle()
{
    // Handles below the seed may belong to objects not added yet (a file being read).
    if (header.handleSeed > m_nextHandle)
        m_nextHandle = header.handleSeed;
    while (m_byHandle.contains(m_nextHandle))
        ++m_nextHandle;
    return Handle(m_nextHandle++);
}

void Database::registerObject(Object& object)
{
    if (object.handle.isNull() || m_byHandle.contains(object.handle.value()))
        object.handle = newHandle();
    m_byHandle.insert(object.handle.value(), &object);
    if (object.handle.value() >= m_nextHandle)
        m_nextHandle = object.handle.value() + 1;
    if (m_nextHandle > header.handleSeed)
        header.handleSeed = m_nextHandle;
}

Entity* Database::appendEntity(BlockRecord& block, std::unique_ptr<Entity> entity)
{
    registerObject(*entity);
    if (auto* reference = dynamic_cast<BlockReference*>(entity.get()))
        for (auto& attribute : reference->attributes) {
            registerObject(*attribute);
            attribute->ownerHandle = reference->handle;
        }
    entity->inPaperSpace = block.isPaperSpace();
    return block.append(std::move(entity));
}

Attribute* Database::appendAttribute(BlockReference& reference, std::unique_ptr<Attribute> attribute)
{
    registerObject(*attribute);
    attribute->ownerHandle = reference.handle;
    return reference.appendAttribute(std::move(attribute));
}

Object* Database::addObject(std::unique_ptr<Object> object)
{
    registerObject(*object);
    m_objects.push_back(std::move(object));
    return m_objects.back().get();
}

namespace {

template <class T>
std::unique_ptr<T> named(const QString& name)
{
    auto record = std::make_unique<T>();
    record->name = name;
    return record;
}

} // namespace

std::unique_ptr<Database> Database::createDefault()
{
    auto db = std::make_unique<Database>();
    db->addRecord(db->layers, named<LayerRecord>(QStringLiteral("0")));
    for (const char* name : {"ByBlock", "ByLayer", "Continuous"}) {
        auto lt = named<LinetypeRecord>(QString::fromLatin1(name));
        if (lt->name == QLatin1String("Continuous"))
            lt->description = QStringLiteral("Solid line");
        db->addRecord(db->linetypes, std::move(lt));
    }
    auto standard = named<TextStyleRecord>(QStringLiteral("Standard"));
    standard->fontFile = QStringLiteral("txt");
    db->addRecord(db->textStyles, std::move(standard));
    auto active = named<ViewportRecord>(QStringLiteral("*Active"));
    active->center = Point3{210, 148.5, 0};
    active->height = 297;
    db->addRecord(db->viewports, std::move(active));
    db->addRecord(db->appIds, std::make_unique<SymbolRecord>(QStringLiteral("APPID")))->name = QStringLiteral("ACAD");
    db->addRecord(db->dimStyles, std::make_unique<SymbolRecord>(QStringLiteral("DIMSTYLE")))->name = QStringLiteral("Standard");

    auto* root = static_cast<Dictionary*>(db->addObject(std::make_unique<Dictionary>()));
    db->namedObjectsHandle = root->handle;
    auto* layoutDict = static_cast<Dictionary*>(db->addObject(std::make_unique<Dictionary>()));
    auto* plotDict = static_cast<Dictionary*>(db->addObject(std::make_unique<Dictionary>()));
    layoutDict->ownerHandle = root->handle;
    plotDict->ownerHandle = root->handle;
    root->set(QStringLiteral("ACAD_LAYOUT"), layoutDict->handle);
    root->set(QStringLiteral("ACAD_PLOTSETTINGS"), plotDict->handle);

    int tab = 0;
    for (const char* blockName : {"*Model_Space", "*Paper_Space"}) {
        BlockRecord* block = db->addRecord(db->blocks, named<BlockRecord>(QString::fromLatin1(blockName)));
        auto layout = std::make_unique<Layout>();
        const bool model = block->isModelSpace();
        layout->layoutName = model ? QStringLiteral("Model") : QStringLiteral("Layout1");
        layout->tabOrder = tab++;
        layout->blockRecord = block->handle;
        layout->ownerHandle = layoutDict->handle;
        layout->plotFlags = model ? (PlotSettings::kModelType | PlotSettings::kUseStandardScale | 640) : 688;
        layout->paperWidth = 420;
        layout->paperHeight = 297;
        layout->limitsMax = Point3{420, 297, 0};
        Object* added = db->addObject(std::move(layout));
        block->layout = added->handle;
        layoutDict->set(static_cast<Layout*>(added)->layoutName, added->handle);
    }
    return db;
}

} // namespace kit
