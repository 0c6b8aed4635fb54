#pragma once
#include "kit/db/Entity.h"

namespace kit {

// MTEXT: multi-line text with its raw contents (formatting codes left in).
class MText : public Entity {
public:
    // Attachment point: 1 top left ... 9 bottom right, row by row.
    enum Attachment : int {
        kTopLeft = 1, kTopCenter, kTopRight, kMiddleLeft, kMiddleCenter, kMiddleRight,
        kBottomLeft, kBottomCenter, kBottomRight
    };

    MText() : Entity(QStringLiteral("MTEXT")) {}

    QString contents;
    Point3 location;
    double height = 0.0;           // character height
    double width = 0.0;            // reference rectangle width (0: no wrapping)
    double definedHeight = 0.0;
    int attachment = kTopLeft;
    int drawingDirection = 1;      // 1 left to right, 3 top to bottom, 5 by style
    Point3 direction{1, 0, 0};     // x axis direction in world coordinates
    double rotation = 0.0;         // radians; used when the file gives no direction
    bool hasDirection = false;     // whether direction came from the file
    QString style = QStringLiteral("Standard");
    double lineSpacingFactor = 1.0;
    int lineSpacingStyle = 1;
    Point3 normal{0, 0, 1};

    void setContents(const QString& value) { contents = value; }
};

} // namespace kit
