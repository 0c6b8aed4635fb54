#pragma once
// The record one entity walk hands to every accepter: what the walk collects and for whom, where
// in the block nesting it is, and the walk's own settings. Everything a walk changes lives here,
// so walks on several workers never share state. All pointers are borrowed.
#include "dwg/NameMemo.h"
#include "geometry/CAffine.h"

#include <QSet>
#include <QString>
#include <cstdint>
#include <vector>

class CDelvanContex;
class CExtents;
class CFragment;
class CQuorelFilter;
class WalkRecord;
namespace kit {
class BlockRecord;
class Database;
class LayerRecord;
}

// Bits of a walk mode.
enum AcceptMode : std::uint16_t {
    ACCEPT_FRAME_LINES = 1,   // frame lines, viewport rectangles, a group per top-level reference
    ACCEPT_TABLE_LINES = 2,   // line segments to the frame filter
    ACCEPT_TABLE_TEXTS = 4,   // texts to every table filter
    ACCEPT_FIELD_TEXTS = 8,   // texts to the field their point hits
};

struct AccepterContext {
    std::uint16_t m_nMode = 0;
    CFragment* m_pFragment = nullptr;
    CQuorelFilter* m_pFilter = nullptr;
    CExtents* m_pBox = nullptr;           // texts outside it (x and y) are not delivered
    CDelvanContex* m_pContex = nullptr;
    kit::Database* m_pDatabase = nullptr;
    // Block coordinates to layout coordinates; used only when m_nDepth is above 0.
    CAffine m_xform;
    int m_nDepth = 0;
    // Linetype of the top-level reference's layer (for ByLayer entities on layer "0" in blocks),
    // and the linetype ByBlock entities inherit.
    unsigned char m_bLayerLinetypeContinuous = 1;
    unsigned char m_bBlockLinetypeContinuous = 1;
    // Shortest frame line of this walk, in drawing units. Held by the walk rather than the process
    // so that workers recognising drawings of different units never overwrite each other.
    double m_dMinFrameLineLength = 0.0;
    // The blocks being walked, outermost first: a block met again inside itself is not entered.
    std::vector<const kit::BlockRecord*> m_cBlockStack;
    // Entities met inside blocks so far, and whether the walk gave up on blocks for meeting too many.
    std::int64_t m_nBlockEntities = 0;
    bool m_bBlockBudgetSpent = false;
    // Names of damaged blocks already reported in this walk.
    QSet<QString> m_cReportedBlocks;
    // When set, the walk keeps what it delivers here instead of handing it to the filter.
    WalkRecord* m_pRecord = nullptr;
    // What the walk found under the names its entities carry: the drawing's tables fold letter
    // case on every search, while a walk meets the same few names over and over.
    mutable NameMemo<const kit::LayerRecord*> m_cLayers;
    mutable NameMemo<unsigned char> m_cLayerDashes;      // layer name: its linetype has dashes
    mutable NameMemo<unsigned char> m_cLinetypeUses;     // entity linetype name: LinetypeUse

    bool HasMode(std::uint16_t bits) const { return (m_nMode & bits) != 0; }
};
