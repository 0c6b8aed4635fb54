#pragma once
// The known drawing scales of a configuration set: recognises a measured ratio as one of them,
// judges whether an unlisted ratio is acceptable, normalises a proportion to its standard name,
// and reads the numbers back out of a proportion text. A name holding ":" is a metric scale, one
// holding "=" an inch scale; the units system decides which kind a measured ratio is matched
// against (nonzero metric, 0 inch). Stored in "ProportionList.xml" of a configuration set.
#include "core/config/CDrawingProportion.h"
#include "core/model/CQuorelObject.h"

#include <QString>
#include <vector>

class CProportionList : public CQuorelObject {
    QD_DECLARE_RUNTIME_CLASS(CProportionList)
public:
    // One entry "1:1".
    CProportionList();
    // The copy has handle 0; the entries are copied.
    CProportionList(const CProportionList& other);
    // Replaces the entries by copies of the other's; the target keeps its handle.
    CProportionList& operator=(const CProportionList& other);

    // 2 when the counts differ; 1 when an entry differs; 0 when equal.
    unsigned long Compare(const CProportionList& other) const;

    // Replaces the entries by the 38 built-in scales; 1.
    int Initial();

    // Reads "ProportionList.xml" of the set (the current industry when empty). A missing file, or
    // one that yields no entry, gives the built-in scales. 1, or 0 when the file cannot be parsed
    // (entries unchanged).
    int Load(const QString& industry);
    // Writes the file of the set, creating its folder: 1, or 0 when it could not be written.
    int Save(const QString& industry);

    int SaveToXML(pugi::xml_document& doc, pugi::xml_node parent, int level) override;
    int LoadFromXML(pugi::xml_node node, CDelvanContex* contex, void* data) override;

    // The index of the first entry of the units system's kind whose Paper ÷ Drawing equals x
    // (within 1e-10); -1 when there is none. The one-argument forms take the current units system.
    int Match(double paperPerDrawing) const;
    int Match(double paperPerDrawing, int unitsSystem) const;
    // 1 when the ratio is listed, or is whole or half-whole in either direction (3:1, 1:7,
    // 1:2.5); else 0.
    int IsProportionValid(double paperPerDrawing) const;
    int IsProportionValid(double paperPerDrawing, int unitsSystem) const;
    // A listed ratio takes the entry's name and numbers; another is reduced to a unit form named
    // "Paper:Drawing". 0, with p unchanged, when a part is below 1e-10; else 1.
    int NormalizeProportion(CDrawingProportion& p) const;
    int NormalizeProportion(CDrawingProportion& p, int unitsSystem) const;
    // Reads Paper and Drawing from p.Name: a listed name (any case) takes the entry; "a:b" its two
    // numbers; "x = y" two inch lengths (feet ' and inches ", fractions and mixed numbers). 0, with
    // p unchanged, for a text without ":" or "=" or an inch side that is no positive length.
    int ParseProportion(CDrawingProportion& p) const;

    const std::vector<CDrawingProportion>& Proportions() const { return m_cProportions; }
    std::vector<CDrawingProportion>& Proportions() { return m_cProportions; }

private:
    std::vector<CDrawingProportion> m_cProportions;
};
