#pragma once
// A drawing in memory: header, symbol tables, blocks with their entities, dictionaries, layouts
// and page setups. Every object with a handle can be found by it.
#include "kit/db/BlockRecord.h"
#include "kit/db/DatabaseHeader.h"
#include "kit/db/Dictionary.h"
#include "kit/db/ExternalReference.h"
#include "kit/db/Layout.h"
#include "kit/db/LayerRecord.h"
#include "kit/db/LinetypeRecord.h"
#include "kit/db/ReadWarning.h"
#include "kit/db/SymbolTable.h"
#include "kit/db/TextStyleRecord.h"
#include "kit/db/ViewRecord.h"
#include "kit/db/ViewportRecord.h"

#include <QByteArray>
#include <QHash>

#include <memory>
#include <vector>

namespace kit {

class Attribute;
class RasterVariables;
class BlockReference;
class Viewport;

class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // An empty drawing with what every drawing holds: layer "0", linetypes ByBlock, ByLayer and
    // Continuous, text style "Standard", model space and one paper space with their layouts
    // ("Model", "Layout1"), the named-object dictionary with ACAD_LAYOUT and ACAD_PLOTSETTINGS.
    static std::unique_ptr<Database> createDefault();

    DatabaseHeader header;

    SymbolTable<LayerRecord> layers;
    SymbolTable<LinetypeRecord> linetypes;
    SymbolTable<TextStyleRecord> textStyles;
    SymbolTable<BlockRecord> blocks;
    SymbolTable<ViewRecord> views;
    SymbolTable<ViewportRecord> viewports;     // VPORT records
    SymbolTable<SymbolRecord> dimStyles;
    SymbolTable<SymbolRecord> ucs;
    SymbolTable<SymbolRecord> appIds;

    // The preview picture of the file (THUMBNAILIMAGE): a device-independent bitmap without file
    // header, or a PNG picture (files of 2013 on, told by its signature), as stored; empty when
    // the file has none.
    QByteArray thumbnail;

    // Support files the host found for the drawing while it was read, by the name the drawing
    // gives them (case-folded): the fonts of its text styles, a substitute standing in for one
    // that is missing. The display draws with these.
    QHash<QString, QString> foundFiles;
    // The full path found for a name, or the name itself.
    QString foundFile(const QString& name) const { return foundFiles.value(name.toCaseFolded(), name); }

    // The external references met when they were loaded (ExternalReferences::load), nested ones
    // after the reference that holds them; empty until then.
    std::vector<ExternalReference> externalReferences;

    // Look-up by handle: every registered object (records, entities, attributes, dictionaries,
    // layouts, other objects); null when none has that handle.
    Object* objectByHandle(Handle handle) const;
    template <class T>
    T* objectAs(Handle handle) const { return dynamic_cast<T*>(objectByHandle(handle)); }

    // Tables by name, without regard to case.
    LayerRecord* layer(const QString& name) const { return layers.find(name); }
    LinetypeRecord* linetype(const QString& name) const { return linetypes.find(name); }
    TextStyleRecord* textStyle(const QString& name) const { return textStyles.find(name); }
    BlockRecord* block(const QString& name) const { return blocks.find(name); }
    BlockRecord* modelSpace() const;
    BlockRecord* paperSpace() const;   // the active sheet's "*Paper_Space"

    // The named-object dictionary and its ACAD_LAYOUT and ACAD_PLOTSETTINGS dictionaries; null
    // when the drawing has none (R12 files get them made up when read).
    Dictionary* namedObjects() const;
    Dictionary* layoutDictionary() const;
    Dictionary* plotSettingsDictionary() const;
    // ACAD_IMAGE_DICT: the image definitions by name. With createWhenMissing an empty one is
    // made (and a named-object dictionary too, when there is none).
    Dictionary* imageDictionary(bool createWhenMissing = false);
    // ACAD_IMAGE_VARS: how pictures are shown. With createWhenMissing one with its defaults is
    // made (and a named-object dictionary too, when there is none).
    RasterVariables* rasterVariables(bool createWhenMissing = false);

    // Layouts in the layout dictionary's order (sorted by name); page setups likewise.
    std::vector<Layout*> layouts() const;
    std::vector<PlotSettings*> pageSetups() const;
    Layout* layoutOfBlock(const BlockRecord& block) const;
    BlockRecord* blockOfLayout(const Layout& layout) const;
    // The first viewport entity of a paper-space layout (the sheet's overall viewport).
    Viewport* overallViewport(const Layout& layout) const;

    // For the readers: takes the entries out of the layout dictionary that name no layout (in a
    // damaged drawing the object is missing or of another kind), one warning each, so that every
    // entry left is a layout. An entry without a name or an object goes without a warning.
    std::vector<ReadWarning> removeLayoutEntriesWithoutLayout();
    // For the readers, once everything is read: the named-object dictionary with ACAD_LAYOUT and
    // ACAD_PLOTSETTINGS, made when missing; layout entries that name no layout taken out (one
    // warning each); the layouts "Model" and "Layout1" made for model and paper space when the
    // drawing has none (files before 2000); every layout block linked to its layout.
    std::vector<ReadWarning> completeLayouts(BlockRecord& model, BlockRecord& paper);

    // Adding. A null handle gets a fresh one; a handle already taken also gets a fresh one (the
    // file's duplicate is kept, under its new handle). All return the added object.
    template <class T>
    T* addRecord(SymbolTable<T>& table, std::unique_ptr<T> record)
    {
        registerObject(*record);
        return table.add(std::move(record));
    }
    Entity* appendEntity(BlockRecord& block, std::unique_ptr<Entity> entity);
    Attribute* appendAttribute(BlockReference& reference, std::unique_ptr<Attribute> attribute);
    Object* addObject(std::unique_ptr<Object> object);

    // Gives an object its handle (fresh when null or taken) and makes it findable. For objects
    // owned elsewhere (polyline vertices are no objects and are not registered).
    void registerObject(Object& object);
    Handle newHandle();

    // Objects outside the tables and blocks (dictionaries, layouts, page setups, image
    // definitions, unknown objects), in the order they were added.
    const std::vector<std::unique_ptr<Object>>& objects() const { return m_objects; }

    Handle namedObjectsHandle;   // the root dictionary

private:
    std::vector<std::unique_ptr<Object>> m_objects;
    QHash<std::uint64_t, Object*> m_byHandle;
    std::uint64_t m_nextHandle = 1;
};

} // namespace kit
