#include "dwg/EntityWalk.h"

#include "core/model/CResourceString.h"
#include "core/model/CSharedGlobals.h"
#include "dwg/BlockAccepters.h"
#include "dwg/CDwgSettingConfig.h"
#include "dwg/LineAccepters.h"
#include "dwg/TextAccepters.h"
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
    for (const AccepterEntry& entry : kAccepters)
        if (entity.typeName() == QLatin1String(entry.typeName))
            return entry.accept;
    return nullptr;
}

bool IsLayerZero(const QString& layer)
{
    return layer.compare(QLatin1String("0"), Qt::CaseInsensitive) == 0;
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

bool IsEntityShown(const kit::Entity& entity, const kit::Database& database)
{
    if (entity.invisible)
        return false;
    const kit::LayerRecord* layer = database.layer(entity.layer);
    return !layer || !(layer->isOff() || layer->isFrozen() || layer->name.startsWith(QLatin1Char('*')));
}

void AcceptEntity(kit::Entity& entity, kit::BlockRecord& owner, AccepterContext* context)
{
    if (IsEntityShown(entity, *context->m_pDatabase))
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
    const kit::Database& database = *context->m_pDatabase;
    if (entity.isLinetypeByLayer()) {
        if (context->m_nDepth > 0 && IsLayerZero(entity.layer))
            return context->m_bLayerLinetypeContinuous != 0;
        return !LayerLinetypeHasDashes(database, entity.layer);
    }
    if (entity.isLinetypeByBlock())
        return context->m_nDepth < 1 || context->m_bBlockLinetypeContinuous != 0;
    return !LinetypeHasDashes(database, entity.linetype);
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
