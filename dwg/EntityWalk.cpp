#include "dwg/EntityWalk.h"

#include "core/model/CResourceString.h"
#include "core/model/CSharedGlobals.h"
#include "dwg/BlockAccepters.h"
#include "dwg/CDwgSettingConfig.h"
#include "dwg/LineAccepters.h"
#include "dwg/TextAccepters.h"
#include "dwg/WalkRecord.h"
#include "host/CDelvanContex.h"
#include "host/CHostAppProgressMeter.h"
#include "kit/db/Database.h"
#include "kit/db/EntityIterator.h"

#include <cmath>
#include <string>

namespace {

constexpr int kAnalysingFramesStringId = 191;
// The meter's limit is fixed whatever the number of entities.
constexpr int kWalkMeterLimit = 1000;

using Accepter = void (*)(kit::Entity&, kit::BlockRecord&, AccepterContext*);

struct AccepterEntry {
    const char* typeName;   // the entity's DXF type
    Accepter accept;
    qsizetype length = std::char_traits<char>::length(typeName);
};

// The entity types that deliver something. Every other type (arcs, circles, hatches, tables,
// arc-aligned texts, OLE frames, unknown entities ...) accepts nothing.
constexpr AccepterEntry kAccepters[] = {
    {"LINE", AcceptLine},
    {"LWPOLYLINE", AcceptLwPolyline},
    {"POLYLINE", AcceptPolyline},
    {"INSERT", AcceptInsert},
    {"VIEWPORT", AcceptViewport},
    {"ACAD_PROXY_ENTITY", AcceptProxyEntity},
    {"TEXT", AcceptText},
    {"ATTDEF", AcceptText},
    {"MTEXT", AcceptMText},
    {"DIMENSION", AcceptDimension},
    {"ARC_DIMENSION", AcceptDimension},
};

Accepter AccepterOf(const kit::Entity& entity)
{
    // Type names are short: most entries differ in length already.
    const QString& type = entity.typeName();
    for (const AccepterEntry& entry : kAccepters)
        if (type.size() == entry.length && type == QLatin1StringView(entry.typeName, entry.length))
            return entry.accept;
    return nullptr;
}

double DecimalOf(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);   // QString::toDouble uses the C locale
    return ok && std::isfinite(value) ? value : 0.0;
}

class WalkMeter {
public:
    explicit WalkMeter(CDelvanContex* contex) : m_pMeter(contex ? contex->GetProgressMeter() : nullptr)
    {
        if (!m_pMeter)
            return;
        const std::wstring text = CResourceString(kAnalysingFramesStringId, QStringLiteral("分析图框...")).Text().toStdWString();
        m_pMeter->start(text.c_str());
        m_pMeter->setLimit(kWalkMeterLimit);
    }
    ~WalkMeter()
    {
        if (m_pMeter)
            m_pMeter->stop();
    }
    WalkMeter(const WalkMeter&) = delete;
    WalkMeter& operator=(const WalkMeter&) = delete;
    void Step()
    {
        if (m_pMeter)
            m_pMeter->meterProgress();
    }

private:
    CHostAppProgressMeter* m_pMeter;
};

} // namespace

namespace {

kit::Error Walk(AccepterContext& context, kit::Database& database, const kit::Layout& layout, CDelvanContex* contex)
{
    kit::BlockRecord* block = database.objectAs<kit::BlockRecord>(layout.blockRecord);
    if (!block)
        return kit::Error::make(kit::ErrorCode::UnexpectedStructure,
                                QStringLiteral("layout %1 has no block").arg(layout.layoutName));

    WalkMeter meter(contex);
    for (kit::EntityIterator it(*block); !it.done(); it.step()) {
        AcceptEntity(*it.entity(), *block, &context);
        meter.Step();
        if (contex && contex->IsSignaledCancel()) {
            contex->SetStatus(DELV_CANCELLED);
            break;
        }
    }
    return {};
}

} // namespace

kit::Error WalkLayoutEntities(CFragment* fragment, CQuorelFilter* filter, kit::Database& database,
                              const kit::Layout& layout, int mode, CExtents* box, CDelvanContex* contex,
                              double minFrameLineLength)
{
    AccepterContext context;
    context.m_nMode = static_cast<std::uint16_t>(mode);
    context.m_pFragment = fragment;
    context.m_pFilter = filter;
    context.m_pBox = box;
    context.m_pContex = contex;
    context.m_pDatabase = &database;
    context.m_dMinFrameLineLength = minFrameLineLength;
    return Walk(context, database, layout, contex);
}

kit::Error RecordLayoutEntities(WalkRecord& record, kit::Database& database, const kit::Layout& layout, int mode,
                                CDelvanContex* contex)
{
    AccepterContext context;
    context.m_nMode = static_cast<std::uint16_t>(mode & (ACCEPT_TABLE_LINES | ACCEPT_TABLE_TEXTS | ACCEPT_FIELD_TEXTS));
    context.m_pRecord = &record;
    context.m_pContex = contex;
    context.m_pDatabase = &database;
    return Walk(context, database, layout, contex);
}

bool ReplayLayoutWalk(const WalkRecord& record, CQuorelFilter& filter, int mode, CExtents* box, CDelvanContex* contex)
{
    WalkMeter meter(contex);
    return record.Replay(filter, mode, box, [&] {
        meter.Step();
        if (contex && contex->IsSignaledCancel()) {
            contex->SetStatus(DELV_CANCELLED);
            return false;
        }
        return true;
    });
}

namespace {

bool IsLayerShown(const kit::LayerRecord* layer)
{
    return !layer || !(layer->isOff() || layer->isFrozen() || layer->name.startsWith(QLatin1Char('*')));
}

} // namespace

bool IsLayerZero(const QString& layer)
{
    // No other text folds to "0".
    return layer.size() == 1 && layer.front() == QLatin1Char('0');
}

bool IsEntityShown(const kit::Entity& entity, const kit::Database& database)
{
    return !entity.invisible && IsLayerShown(database.layer(entity.layer));
}

bool IsEntityShown(const kit::Entity& entity, const AccepterContext* context)
{
    return !entity.invisible && IsLayerShown(LayerOf(entity.layer, context));
}

const kit::LayerRecord* LayerOf(const QString& name, const AccepterContext* context)
{
    return context->m_cLayers.Get(name, [&](const QString& n) { return context->m_pDatabase->layer(n); });
}

bool LayerLinetypeHasDashes(const QString& layer, const AccepterContext* context)
{
    return context->m_cLayerDashes.Get(layer, [&](const QString& n) -> unsigned char {
        return LayerLinetypeHasDashes(*context->m_pDatabase, n) ? 1 : 0;
    }) != 0;
}

LinetypeUse LinetypeUseOf(const kit::Entity& entity, const AccepterContext* context)
{
    const unsigned char use = context->m_cLinetypeUses.Get(entity.linetype, [&](const QString&) {
        LinetypeUse found = LinetypeUse::Continuous;
        if (entity.isLinetypeByLayer())
            found = LinetypeUse::ByLayer;
        else if (entity.isLinetypeByBlock())
            found = LinetypeUse::ByBlock;
        else if (LinetypeHasDashes(*context->m_pDatabase, entity.linetype))
            found = LinetypeUse::Dashed;
        return static_cast<unsigned char>(found);
    });
    return static_cast<LinetypeUse>(use);
}

void AcceptEntity(kit::Entity& entity, kit::BlockRecord& owner, AccepterContext* context)
{
    if (IsEntityShown(entity, context))
        CallAccepter(entity, owner, context);
}

void CallAccepter(kit::Entity& entity, kit::BlockRecord& owner, AccepterContext* context)
{
    if (Accepter accept = AccepterOf(entity))
        accept(entity, owner, context);
}

bool LinetypeHasDashes(const kit::Database& database, const QString& name)
{
    const kit::LinetypeRecord* linetype = database.linetype(name);
    return linetype && linetype->numDashes() > 0;
}

bool LayerLinetypeHasDashes(const kit::Database& database, const QString& layer)
{
    const kit::LayerRecord* record = database.layer(layer);
    return record && LinetypeHasDashes(database, record->linetype);
}

bool IsContinuousLinetype(const kit::Entity& entity, const AccepterContext* context)
{
    switch (LinetypeUseOf(entity, context)) {
    case LinetypeUse::ByLayer:
        if (context->m_nDepth > 0 && IsLayerZero(entity.layer))
            return context->m_bLayerLinetypeContinuous != 0;
        return !LayerLinetypeHasDashes(entity.layer, context);
    case LinetypeUse::ByBlock:
        return context->m_nDepth < 1 || context->m_bBlockLinetypeContinuous != 0;
    case LinetypeUse::Continuous:
        return true;
    case LinetypeUse::Dashed:
        break;
    }
    return false;
}

bool IsEqualWithin(double a, double b, double tolerance)
{
    return std::fabs(a - b) <= tolerance;
}

double MinFrameLineLengthOf(const CDwgSettingConfig& settings, int unitsSystem)
{
    return DecimalOf(CSharedGlobals::IsInchUnits(unitsSystem) ? settings.AnsiFrameSideLimite
                                                               : settings.IsoFrameSideLimite);
}
