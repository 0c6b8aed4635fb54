#pragma once
// One band of drawing windows on an output sheet: the windows whose vertical extents overlap, as
// the sheet arrangement placed them, with the band's extent in layout millimetres (y grows
// downward), the gap left below it, the scale at which the sheet shows and prints it and the
// offset by which the alignment moves it inside the printable area. The windows belong to the
// project; the band only refers to them.
#include "core/model/ZPPoint.h"

#include <vector>

class CDrawingWindow;
class CInfoDelvanProject;

class CWindowRow {
public:
    CWindowRow(double top, double bottom, double left, double right, double gap, const CInfoDelvanProject* project);

    // bottom − top − gap.
    double Height() const { return m_dBottom - m_dTop - m_dGap; }
    double Width() const { return m_dRight - m_dLeft; }
    // The length the band takes along the sheet: its height at its scale, and its gap.
    double Extent() const { return Height() * m_dScale + m_dGap; }

    // Scales the band's windows about its upper-left corner by the band's scale (their positions
    // and auto-fit scales), and the band's own extent with them; the scale becomes 1. A scale
    // within 1e-10 of 1 changes nothing.
    void ApplyScale();
    // The largest right edge of the windows' rectangles; 0 for an empty band.
    double GetMaxRight() const;

    // The project of the windows: gives the print settings, the PDF settings and the output-to-PDF
    // flag; not owned.
    const CInfoDelvanProject* m_pProject;
    double m_dTop;
    // The band's lower edge, the gap below it included.
    double m_dBottom;
    double m_dGap;
    double m_dLeft;
    double m_dRight;
    double m_dScale = 1.0;
    // Set by the alignment: x across the sheet, y along it.
    ZPPoint m_ptOffset{0.0, 0.0};
    std::vector<CDrawingWindow*> m_cWindows;
};
