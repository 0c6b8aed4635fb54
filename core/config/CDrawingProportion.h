#pragma once
// The scale of a drawing sheet as drafters write it: metric "1:2" (Paper 1, Drawing 2) or an
// architectural inch scale such as "1/4\" = 1'-0\"" (Paper 0.25 inches on paper, Drawing 12
// inches in the drawing).
#include <QString>

class CDrawingProportion {
public:
    CDrawingProportion() = default;
    CDrawingProportion(const QString& name, double paper, double drawing)
        : Name(name), Paper(paper), Drawing(drawing)
    {
    }

    // 2 when the name (case-sensitively), Paper or Drawing (exactly) differ; else 0.
    unsigned long Compare(const CDrawingProportion& other) const;
    // Drawing units per paper unit (Drawing ÷ Paper); 1 when either part is below 1e-10.
    double GetScale() const;

    QString Name = QStringLiteral("1:1");
    double Paper = 1;
    double Drawing = 1;
};
