#pragma once
#include "kit/db/Entity.h"

namespace kit {

// TEXT: one line of text. The position is the text's left end on its base line; the alignment
// point is the one the alignment modes refer to (used when either mode is not 0).
// Coordinates in the entity's coordinate system, angles in radians.
class Text : public Entity {
public:
    enum HorizontalMode : int { kLeft = 0, kCenter = 1, kRight = 2, kAligned = 3, kMiddle = 4, kFit = 5 };
    enum VerticalMode : int { kBaseline = 0, kBottom = 1, kVMiddle = 2, kTop = 3 };

    Text() : Text(QStringLiteral("TEXT")) {}

    QString text;          // as stored, control codes ("%%c", "\U+2205") left in
    Point3 position;
    Point3 alignmentPoint;
    double height = 0.0;
    double rotation = 0.0;
    double widthFactor = 1.0;
    double oblique = 0.0;
    QString style = QStringLiteral("Standard");
    int horizontalMode = kLeft;
    int verticalMode = kBaseline;
    int generationFlags = 0; // 2 backwards, 4 upside down
    double thickness = 0.0;
    Point3 normal{0, 0, 1};

    void setTextString(const QString& value) { text = value; }

    // The point extraction uses: the alignment point when a mode is set, else the position.
    const Point3& anchor() const { return (horizontalMode != 0 || verticalMode != 0) ? alignmentPoint : position; }

protected:
    explicit Text(QString typeName) : Entity(std::move(typeName)) {}
};

} // namespace kit
