#include "kit/file/ExternalReferences.h"

#include "kit/file/CaselessPath.h"
#include "kit/file/DrawingFile.h"
#include "kit/file/ReferenceMerge.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <memory>

namespace kit {

namespace {

using State = ExternalReference::State;

struct StateText {
    State state;
    const char* name;
    const char* reason;  // the reason a reference in that state was not loaded
};

constexpr StateText kStates[] = {
    {State::Loaded, "loaded", ""},
    {State::NotFound, "not_found", "not found beside the drawing nor in the support folders"},
    {State::Unreadable, "unreadable", "no drawing could be read from the file"},
    {State::Unloaded, "unloaded", "unloaded in the drawing"},
    {State::NestedOverlay, "overlay", "an overlay attached inside another reference is not followed"},
    {State::Cycle, "cycle", "the file includes the drawing that refers to it"},
    {State::TooMany, "too_many", "beyond the bounds of a reference chain"},
};

const StateText& TextOf(State state)
{
    for (const StateText& text : kStates)
        if (text.state == state)
            return text;
    return kStates[0];
}

// A Windows drive ("C:/...") or share ("//server/...") path: it names no place on this machine.
bool IsForeignAbsolute(const QString& path)
{
    const bool drive = path.size() >= 2 && path[1] == QLatin1Char(':') && path[0].isLetter();
    return drive || path.startsWith(QLatin1String("//"));
}

QString FileName(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// The path that tells two files apart, links resolved.
QString Identity(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

std::size_t SizeOf(const Database& drawing)
{
    std::size_t size = 0;
    for (const auto& block : drawing.blocks.records())
        size += 1 + block->entityCount();
    return size;
}

class Loader {
public:
    Loader(const ExternalReferences::Finder& elsewhere, const ExternalReferences::Limits& limits,
           std::vector<ReadWarning>* warnings)
        : m_elsewhere(elsewhere), m_limits(limits), m_warnings(warnings)
    {
    }

    // The references of the drawing and, after each one loaded, those inside it. The chain holds
    // the drawing and those that include it.
    std::vector<ExternalReference> loadAll(Database& drawing, const QString& path, const QStringList& chain, int level);

private:
    std::unique_ptr<Database> open(const BlockRecord& block, const QString& folder, const QStringList& chain, int level,
                                   ExternalReference& reference);
    std::unique_ptr<Database> refuse(ExternalReference& reference, State state, const QString& detail = QString());
    void forwardWarnings(const std::vector<ReadWarning>& warnings, const QString& blockName);

    const ExternalReferences::Finder& m_elsewhere;
    const ExternalReferences::Limits& m_limits;
    std::vector<ReadWarning>* m_warnings;
    int m_files = 0;
    std::size_t m_entities = 0;
};

std::vector<ExternalReference> Loader::loadAll(Database& drawing, const QString& path, const QStringList& chain, int level)
{
    const QString folder = path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
    // Loading adds blocks to the table: the references are those the drawing holds now.
    std::vector<BlockRecord*> blocks;
    for (const auto& block : drawing.blocks.records())
        if (block->isExternalReference())
            blocks.push_back(block.get());

    std::vector<ExternalReference> references;
    for (BlockRecord* block : blocks) {
        ExternalReference reference;
        reference.blockName = block->name;
        reference.savedPath = block->xrefPath;
        reference.level = level;
        std::unique_ptr<Database> referenced = open(*block, folder, chain, level, reference);
        if (!referenced) {
            references.push_back(reference);
            continue;
        }
        const std::vector<ExternalReference> nested =
            loadAll(*referenced, reference.foundPath, chain + QStringList{Identity(reference.foundPath)}, level + 1);
        const QHash<QString, QString> names = ReferenceMerge::merge(drawing, *block, *referenced);
        reference.state = State::Loaded;
        references.push_back(reference);
        for (ExternalReference inner : nested) {
            inner.blockName = names.value(inner.blockName.toCaseFolded(), block->name + QLatin1Char('|') + inner.blockName);
            references.push_back(inner);
        }
    }
    return references;
}

std::unique_ptr<Database> Loader::open(const BlockRecord& block, const QString& folder, const QStringList& chain,
                                       int level, ExternalReference& reference)
{
    if (block.xrefUnloaded)
        return refuse(reference, State::Unloaded);
    if (level > 1 && block.isOverlay())
        return refuse(reference, State::NestedOverlay);
    if (level > m_limits.depth)
        return refuse(reference, State::TooMany, QStringLiteral("nested deeper than %1 references").arg(m_limits.depth));
    reference.foundPath = ExternalReferences::locate(reference.savedPath, folder, m_elsewhere);
    if (reference.foundPath.isEmpty())
        return refuse(reference, State::NotFound);
    if (chain.contains(Identity(reference.foundPath)))
        return refuse(reference, State::Cycle);
    if (m_files >= m_limits.files)
        return refuse(reference, State::TooMany, QStringLiteral("more than %1 referenced files").arg(m_limits.files));
    ++m_files;

    Error error;
    std::vector<ReadWarning> warnings;
    std::unique_ptr<Database> referenced = DrawingFile::read(reference.foundPath, &error, &warnings);
    if (!referenced)
        return refuse(reference, State::Unreadable, error.description);
    m_entities += SizeOf(*referenced);
    if (m_entities > m_limits.entities)
        return refuse(reference, State::TooMany,
                      QStringLiteral("more than %1 entities in referenced drawings").arg(m_limits.entities));
    forwardWarnings(warnings, block.name);
    return referenced;
}

std::unique_ptr<Database> Loader::refuse(ExternalReference& reference, State state, const QString& detail)
{
    reference.state = state;
    reference.reason = detail.isEmpty() ? QString::fromLatin1(TextOf(state).reason) : detail;
    return nullptr;
}

void Loader::forwardWarnings(const std::vector<ReadWarning>& warnings, const QString& blockName)
{
    if (!m_warnings)
        return;
    // The handles are those of the referenced drawing, which is not kept.
    for (const ReadWarning& warning : warnings)
        m_warnings->push_back({Handle(), QStringLiteral("external reference \"%1\": %2").arg(blockName, warning.message)});
}

} // namespace

void ExternalReferences::load(Database& drawing, const QString& path, const Finder& elsewhere,
                              std::vector<ReadWarning>* warnings, const Limits& limits)
{
    // Loaded already: the blocks hold their drawings, which a second load would add again.
    if (!drawing.externalReferences.empty())
        return;
    Loader loader(elsewhere, limits, warnings);
    const QStringList chain = path.isEmpty() ? QStringList() : QStringList{Identity(path)};
    drawing.externalReferences = loader.loadAll(drawing, path, chain, 1);
    if (!warnings)
        return;
    for (const ExternalReference& reference : drawing.externalReferences) {
        if (reference.isLoaded())
            continue;
        const BlockRecord* block = drawing.block(reference.blockName);
        warnings->push_back({block ? block->handle : Handle(),
                             QStringLiteral("external reference \"%1\" (%2) not loaded: %3")
                                 .arg(reference.blockName, reference.savedPath, reference.reason)});
    }
}

QString ExternalReferences::locate(const QString& savedPath, const QString& folder, const Finder& elsewhere)
{
    QString path = savedPath.trimmed();
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.isEmpty() || FileName(path).isEmpty())
        return QString();
    QString found;
    if (path.startsWith(QLatin1Char('/')) && !IsForeignAbsolute(path)) {
        const QString cleaned = QDir::cleanPath(path);
        if (CaselessPath::isReadableFile(cleaned))
            found = cleaned;
    } else if (!IsForeignAbsolute(path)) {
        found = CaselessPath::resolve(folder, path);
    }
    if (found.isEmpty())
        found = CaselessPath::resolve(folder, FileName(path));
    if (found.isEmpty() && elsewhere) {
        const QString other = elsewhere(savedPath);
        if (CaselessPath::isReadableFile(other))
            found = other;
    }
    return found;
}

const char* ExternalReferences::stateName(ExternalReference::State state)
{
    return TextOf(state).name;
}

} // namespace kit
