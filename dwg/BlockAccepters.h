#pragma once
// Accepters of block references and multi-inserts: they walk the referenced block with its
// transform, so that everything drawn inside blocks takes part in the walk, and hand on the
// attributes of references. Only references turned by a multiple of a quarter turn about an
// upright normal are walked. A block that contains itself, directly or through other blocks, is
// entered once; the reference that would enter it again is skipped and reported.
#include "dwg/AccepterContext.h"

#include <cstdint>

namespace kit {
class Entity;
}

// Block references and multi-inserts (INSERT entities).
void AcceptInsert(kit::Entity& entity, kit::BlockRecord& owner, AccepterContext* context);

// Nesting deeper than this is taken for a damaged drawing: the reference is skipped and reported.
constexpr int kMaxBlockNesting = 128;

// References that multiply each other (a block holding two references to another, and so on)
// make a small file expand without end; a walk that meets more entities inside blocks than this
// skips the remaining blocks and reports the drawing once.
constexpr std::int64_t kMaxBlockEntities = 1'000'000;
