#include "dwg/BlockAccepters.h"

#include "core/model/CReport.h"
#include "dwg/EntityWalk.h"
#include "dwg/LineAccepters.h"
#include "dwg/TextAccepters.h"
#include "dwg/WalkRecord.h"
#include "geometry/CFragment.h"
#include "host/CDelvanContex.h"
#include "kit/db/Database.h"
#include "kit/db/Entities.h"
#include "kit/db/EntityIterator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kQuarterTurns[] = {0.0, 1.5707963267949, 3.1415926535898, 4.7123889803847, 6.2831853071796};

bool IsOneOfRotations(double rotation, std::size_t count)
{
    return std::any_of(kQuarterTurns, kQuarterTurns + count,
                       [&](double turn) { return IsEqualWithin(rotation, turn, kAccepterTolerance); });
}

bool IsUpright(const kit::BlockReference& reference)
{
    return IsEqualWithin(reference.normal.z, 1.0, kAccepterTolerance);
}

// Position, then rotation about z, then the scale factors, applied to the block's points taken
// from its base point.
CAffine BlockTransform(const kit::BlockReference& reference, const kit::BlockRecord& block, const C3Point& position)
{
    CAffine move;
    move.SetMove(position);
    CAffine rotate;
    rotate.SetRotation(reference.rotation);
    CAffine scale;
    scale.SetFromScratch(reference.scale.x, 0, 0, 0, reference.scale.y, 0, 0, 0, reference.scale.z, 0, 0, 0);
    CAffine fromBase;
    fromBase.SetMove(C3Point(-block.basePoint.x, -block.basePoint.y, -block.basePoint.z));
    // CAffine(a, b) applies b first.
    return CAffine(move, CAffine(rotate, CAffine(scale, fromBase)));
}

// A record about the block for the context's report; a recording walk keeps it for its replays.
void ReportBlock(const QString& why, const kit::BlockRecord& block, AccepterContext* context)
{
    if (context->m_pRecord)
        context->m_pRecord->AddReport(-1, why, block.name);
    CReport* report = context->m_pContex ? context->m_pContex->GetReport() : nullptr;
    if (report)
        report->addRecord(-1, why, block.name);
}

void ReportDamagedBlock(const kit::BlockRecord& block, const QString& why, AccepterContext* context)
{
    if (context->m_cReportedBlocks.contains(block.name))
        return;
    context->m_cReportedBlocks.insert(block.name);
    ReportBlock(why, block, context);
}

// Whether the walk has met as many entities inside blocks as it may; reported once.
bool BlockBudgetSpent(const kit::BlockRecord& block, AccepterContext* context)
{
    if (context->m_nBlockEntities < kMaxBlockEntities)
        return false;
    if (!context->m_bBlockBudgetSpent) {
        context->m_bBlockBudgetSpent = true;
        ReportBlock(QStringLiteral("块引用展开的图元过多，其余块已跳过"), block, context);
    }
    return true;
}

// Whether the block may be entered from here: not while it is being walked already, not
// beyond the nesting limit, and not once the walk has met too many entities inside blocks.
bool MayEnter(const kit::BlockRecord& block, AccepterContext* context)
{
    if (BlockBudgetSpent(block, context))
        return false;
    const auto& stack = context->m_cBlockStack;
    if (std::find(stack.begin(), stack.end(), &block) != stack.end()) {
        ReportDamagedBlock(block, QStringLiteral("块定义引用了它自身，内部的引用已跳过"), context);
        return false;
    }
    if (static_cast<int>(stack.size()) >= kMaxBlockNesting) {
        ReportDamagedBlock(block, QStringLiteral("块引用嵌套过深，已跳过"), context);
        return false;
    }
    return true;
}

bool IsCancelled(AccepterContext* context)
{
    if (!context->m_pContex || !context->m_pContex->IsSignaledCancel())
        return false;
    context->m_pContex->SetStatus(DELV_CANCELLED);
    return true;
}

// Walks the block's entities with the context's current transform and depth.
void WalkBlock(kit::BlockRecord& block, AccepterContext* context)
{
    // Entering counts as one entity, so that an empty block repeated without end stops as well.
    if (BlockBudgetSpent(block, context))
        return;
    ++context->m_nBlockEntities;
    context->m_cBlockStack.push_back(&block);
    for (kit::EntityIterator it(block); !it.done(); it.step()) {
        if (IsCancelled(context) || BlockBudgetSpent(block, context))
            break;
        ++context->m_nBlockEntities;
        kit::Entity& entity = *it.entity();
        if (!IsEntityShown(entity, context) || dynamic_cast<kit::AttributeDefinition*>(&entity))
            continue;
        CallAccepter(entity, block, context);
    }
    context->m_cBlockStack.pop_back();
}

// The linetype bytes for the reference about to be entered; returns the byte to restore after it.
unsigned char EnterLinetypes(const kit::BlockReference& reference, AccepterContext* context)
{
    const unsigned char saved = context->m_bBlockLinetypeContinuous;
    const LinetypeUse use = LinetypeUseOf(reference, context);
    const unsigned char own = use == LinetypeUse::Dashed ? 0 : 1;
    if (context->m_nDepth == 0) {
        context->m_bLayerLinetypeContinuous = LayerLinetypeHasDashes(reference.layer, context) ? 0 : 1;
        unsigned char block = 1;
        if (use == LinetypeUse::ByLayer)
            block = context->m_bLayerLinetypeContinuous;
        else if (use != LinetypeUse::ByBlock)
            block = own;
        context->m_bBlockLinetypeContinuous = block;
        return saved;
    }
    context->m_bBlockLinetypeContinuous = 1;
    if (use == LinetypeUse::ByLayer) {
        if (IsLayerZero(reference.layer))
            context->m_bBlockLinetypeContinuous = context->m_bLayerLinetypeContinuous;
        else
            context->m_bBlockLinetypeContinuous = LayerLinetypeHasDashes(reference.layer, context) ? 0 : 1;
    } else if (use != LinetypeUse::ByBlock) {
        context->m_bBlockLinetypeContinuous = own;
    } else {
        context->m_bBlockLinetypeContinuous = saved;
    }
    return saved;
}

void AcceptBlockReference(kit::BlockReference& reference, AccepterContext* context)
{
    kit::BlockRecord* block = context->m_pDatabase->block(reference.blockName);
    if (!block || !IsOneOfRotations(reference.rotation, 5) || !IsUpright(reference))
        return;
    if (context->m_nDepth < 0)
        context->m_nDepth = 0;
    const bool enter = MayEnter(*block, context);
    if (enter) {
        const unsigned char savedBlockLinetype = EnterLinetypes(reference, context);
        const bool group = context->m_nDepth == 0 && context->HasMode(ACCEPT_FRAME_LINES) && context->m_pFragment;
        if (group)
            context->m_pFragment->NewGroupIn(static_cast<std::int64_t>(reference.handle.value()));
        ++context->m_nDepth;
        const CAffine outer = context->m_xform;
        const kit::Point3& at = reference.position;
        context->m_xform = CAffine(outer, BlockTransform(reference, *block, C3Point(at.x, at.y, at.z)));
        WalkBlock(*block, context);
        --context->m_nDepth;
        context->m_xform = outer;
        if (context->m_nDepth > 0)
            context->m_bBlockLinetypeContinuous = savedBlockLinetype;
        else if (group)
            context->m_pFragment->EndGroupIn();
    }
    DeliverReferenceAttributes(reference, context);
}

void AcceptMInsertBlock(kit::MInsertBlock& insert, AccepterContext* context)
{
    kit::BlockRecord* block = context->m_pDatabase->block(insert.blockName);
    if (!block || !IsOneOfRotations(insert.rotation, 2) || !IsUpright(insert))
        return;
    if (context->m_nDepth < 0)
        context->m_nDepth = 0;
    if (MayEnter(*block, context)) {
        const unsigned char savedBlockLinetype = EnterLinetypes(insert, context);
        ++context->m_nDepth;
        const CAffine outer = context->m_xform;
        const double c = std::cos(insert.rotation);
        const double s = std::sin(insert.rotation);
        for (int row = 0; row < insert.rows && !context->m_bBlockBudgetSpent; ++row) {
            for (int column = 0; column < insert.columns && !context->m_bBlockBudgetSpent; ++column) {
                const double along = column * insert.columnSpacing;
                const double across = row * insert.rowSpacing;
                const C3Point at(insert.position.x + along * c - across * s,
                                 insert.position.y + along * s + across * c, insert.position.z);
                context->m_xform = CAffine(outer, BlockTransform(insert, *block, at));
                WalkBlock(*block, context);
            }
        }
        --context->m_nDepth;
        context->m_xform = outer;
        if (context->m_nDepth > 0)
            context->m_bBlockLinetypeContinuous = savedBlockLinetype;
    }
    if (RewriteMInsertAttributes(insert))
        NoteDrawingChanged(context);
}

} // namespace

void AcceptInsert(kit::Entity& entity, kit::BlockRecord&, AccepterContext* context)
{
    if (auto* insert = dynamic_cast<kit::MInsertBlock*>(&entity))
        AcceptMInsertBlock(*insert, context);
    else if (auto* reference = dynamic_cast<kit::BlockReference*>(&entity))
        AcceptBlockReference(*reference, context);
}
