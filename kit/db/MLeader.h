#pragma once
#include "kit/db/UnknownEntity.h"

#include <vector>

namespace kit {

// MULTILEADER: leader lines from a content (a multi-line text or a block) to what they point at.
// The kit keeps the content and the points of each leader line. One read from DXF also keeps its
// groups, as an entity without a class does, and is written back as it was read; the kit makes
// no MULTILEADER of its own.
class MLeader : public UnknownEntity {
public:
    MLeader() : UnknownEntity(QStringLiteral("MULTILEADER")) {}

    QString text;                 // the content's text, formatting codes left in; empty for a block
    Handle block;                 // the content's block record; null for a text
    // The points of each leader line, leader by leader.
    std::vector<std::vector<Point3>> leaderLines;
};

} // namespace kit
