#pragma once
#include "kit/db/Entity.h"

namespace kit {

// DIMENSION (and ARC_DIMENSION): its text and the anonymous block that shows it.
class Dimension : public Entity {
public:
    enum Kind : int {
        kRotated = 0, kAligned = 1, kAngular2Line = 2, kDiametric = 3, kRadial = 4,
        kAngular3Point = 5, kOrdinate = 6, kArc = 8
    };

    Dimension() : Dimension(QStringLiteral("DIMENSION")) {}
    explicit Dimension(QString typeName) : Entity(std::move(typeName)) {}

    int kind() const { return typeName() == QLatin1String("ARC_DIMENSION") ? kArc : (dimType & 0x0F); }

    QString blockName;
    QString dimStyle = QStringLiteral("Standard");
    QString text;               // "" the measurement, "<>" stands for it, " " no text
    int dimType = 0;            // group 70 with its flag bits
    Point3 definitionPoint;     // 10
    Point3 textMidpoint;        // 11
    Point3 insertionPoint;      // 12
    Point3 defPoint2;           // 13
    Point3 defPoint3;           // 14
    Point3 defPoint4;           // 15
    Point3 arcPoint;            // 16
    double measurement = 0.0;   // 42
    double leaderLength = 0.0;  // 40
    double obliqueAngle = 0.0;  // 52, radians
    double rotation = 0.0;      // 50, radians
    double textRotation = 0.0;  // 53, radians
    int attachment = 5;         // 71
    Point3 normal{0, 0, 1};

    const QString& dimensionText() const { return text; }
    void setDimensionText(const QString& value) { text = value; }
};

} // namespace kit
