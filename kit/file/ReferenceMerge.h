#pragma once
// Moves a drawing read for an external reference into the block that refers to it: the drawing's
// model space becomes the block's content and its $INSBASE the block's base point. Its layers,
// linetypes, text styles, dimension styles and blocks come along renamed "BLOCK|NAME", as CAD
// programs show the symbols of a reference, and its entities follow the new names; layer "0",
// "Defpoints" and the linetypes ByLayer, ByBlock and Continuous are the host's own. A symbol the
// host already has under the new name (drawings keep the states of their references' layers)
// keeps the host's record. A block whose new name is taken gets "$1", "$2", ... appended.
#include "kit/db/Database.h"

#include <QHash>
#include <QString>

namespace kit {

class ReferenceMerge {
public:
    // Empties the referenced drawing, which is to be dropped afterwards. Returns the new name of
    // each block of the referenced drawing, by its old name case-folded.
    static QHash<QString, QString> merge(Database& host, BlockRecord& target, Database& referenced);
};

} // namespace kit
