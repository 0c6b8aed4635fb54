#pragma once
// A standard drawing sheet size (ISO A0 to A4, ANSI A to E, or the user's own) with its stapling
// margin. Its list writes it; it takes only the base part's element operations.
#include "core/model/CQuorelObject.h"

#include <QString>

// The unit of a form's sizes.
enum EPaperUnits { PAPER_INCH = 0, PAPER_MILLIMETER = 1 };

class CPredefineDrawingForm : public CQuorelObject {
public:
    CPredefineDrawingForm() = default;
    CPredefineDrawingForm(const QString& name, double width, double length, double staplingMargin, EPaperUnits unit)
        : Name(name), Width(width), Length(length), StaplingMargin(staplingMargin), Unit(unit)
    {
    }
    // The copy has handle 0; the five members are copied.
    CPredefineDrawingForm(const CPredefineDrawingForm& other);
    // Copies the five members; the target keeps its handle.
    CPredefineDrawingForm& operator=(const CPredefineDrawingForm& other);

    // 1 when any of the five members differs (name case-sensitively, sizes exactly); else 0.
    unsigned long Compare(const CPredefineDrawingForm& other) const;

    QString Name = QStringLiteral("ISO A4");
    double Width = 210;             // short side, in Unit
    double Length = 297;            // long side, in Unit
    double StaplingMargin = 25;     // in Unit
    EPaperUnits Unit = PAPER_MILLIMETER;
};
