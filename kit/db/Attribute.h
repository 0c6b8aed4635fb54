#pragma once
#include "kit/db/AttributeDefinition.h"

namespace kit {

// ATTRIB: an attribute of a block reference. A multi-line attribute keeps its text in `mtext`.
class Attribute : public Text {
public:
    Attribute() : Text(QStringLiteral("ATTRIB")) {}
    Attribute(const Attribute& other) : Text(other)
    {
        tag = other.tag; flags = other.flags; fieldLength = other.fieldLength;
        lockPosition = other.lockPosition;
        if (other.mtext) mtext = std::make_unique<MText>(*other.mtext);
    }

    QString tag;
    int flags = 0;
    int fieldLength = 0;
    bool lockPosition = false;
    std::unique_ptr<MText> mtext; // set for a multi-line attribute

    bool isInvisible() const { return (flags & kAttributeInvisible) != 0; }
    bool isMTextAttribute() const { return mtext != nullptr; }
    MText* getMTextAttribute() const { return mtext.get(); }
};

} // namespace kit
