#pragma once
#include "kit/db/MText.h"
#include "kit/db/Text.h"

#include <memory>

namespace kit {

// Flags of attributes and attribute definitions (group 70).
enum AttributeFlag : int { kAttributeInvisible = 1, kAttributeConstant = 2, kAttributeVerify = 4, kAttributePreset = 8 };

// ATTDEF: a text that defines an attribute of a block. Its text is the default value.
// A multi-line definition keeps its text in `mtext`.
class AttributeDefinition : public Text {
public:
    AttributeDefinition() : Text(QStringLiteral("ATTDEF")) {}
    AttributeDefinition(const AttributeDefinition& other) : Text(other) { copyFrom(other); }

    QString tag;
    QString prompt;
    int flags = 0;
    int fieldLength = 0;
    bool lockPosition = false;
    std::unique_ptr<MText> mtext; // set for a multi-line definition

    bool isInvisible() const { return (flags & kAttributeInvisible) != 0; }
    bool isConstant() const { return (flags & kAttributeConstant) != 0; }
    bool isMTextAttributeDefinition() const { return mtext != nullptr; }

private:
    void copyFrom(const AttributeDefinition& o)
    {
        tag = o.tag; prompt = o.prompt; flags = o.flags; fieldLength = o.fieldLength;
        lockPosition = o.lockPosition;
        if (o.mtext) mtext = std::make_unique<MText>(*o.mtext);
    }
};

} // namespace kit
