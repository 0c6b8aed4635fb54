#pragma once
// What became of one external reference of a drawing when the kit loaded the drawing's
// references (ExternalReferences::load).
#include <QString>

namespace kit {

struct ExternalReference {
    enum class State {
        Loaded,         // the file was read into the block
        NotFound,       // no file in the places looked at
        Unreadable,     // found, but no drawing could be read from it
        Unloaded,       // unloaded in the drawing: not looked for
        NestedOverlay,  // an overlay attached inside another reference: not followed
        Cycle,          // the file includes, through its references, the drawing that refers to it
        TooMany         // beyond the bounds of a reference chain (depth, files, entities)
    };

    QString blockName;  // the block it fills, as the loaded drawing names it ("TITLE|LOGO" when nested)
    QString savedPath;  // as the drawing gives it
    QString foundPath;  // the file found for it; empty when none was
    State state = State::NotFound;
    QString reason;     // why it was not loaded; empty when it was
    int level = 1;      // 1: attached to the drawing itself; 2: inside one of those; ...

    bool isLoaded() const { return state == State::Loaded; }
};

} // namespace kit
