#pragma once
// One output page: a paper (or a piece of a roll) with its printer margins and additional margins,
// portrait or landscape, and the bands of drawing windows laid out on it. The sheet fits its bands
// into the printable area, aligns them, measures the paper it needs, and draws itself on the
// screen (shadow, paper, windows clipped to the printable area, the windows' texts) or on a
// printer page. Lengths are millimetres; "across" is the layout's x, "along" its y.
//
// Portrait: the paper's width runs across and its length along; landscape: the two are swapped.
// The margins are given in portrait terms whatever the orientation.
#include "office/output/CWindowRow.h"

#include <memory>
#include <vector>

class CDrawingWindow;
class CInfoDelvanProject;
class CViewContex;
class QPainter;
class QRect;

class CPrintSheet {
public:
    CPrintSheet(double width, double length, double leftMargin, double bottomMargin, double rightMargin,
                double topMargin, int portrait);
    ~CPrintSheet();
    CPrintSheet(const CPrintSheet&) = delete;
    CPrintSheet& operator=(const CPrintSheet&) = delete;

    // Paper and margins 0, portrait, used extent and screen origin 0, bands deleted (not their
    // windows).
    void Clear();

    // Width less the left and right margins (printer and additional); length likewise.
    double GetPrintableWidth() const;
    double GetPrintableLength() const;

    // Scales the bands to the printable width when they are wider (with auto-fit or for PDF
    // output), shrinks them all along the sheet when together they are longer than the printable
    // length (not with grow: a roll piece takes the paper length they need instead), applies the
    // scales to the windows and aligns the bands by the print settings' alignment.
    void FitWindowScales(int grow);
    // Offsets of the bands inside the printable area: 0 top left, 1 top right, 2 bottom left,
    // 3 bottom right, 4 centre; other values as 0.
    void AlignRows(int mode);

    // The paper the bands take with the margins, the width at most the paper's.
    void GetUsedSize(double& length, double& width) const;
    // The same in tenths of a millimetre, each rounded up.
    void GetUsedSizeTenths(int& width, int& length) const;

    // Draws the sheet with its paper's upper-left corner at (x, y) device units and s device
    // units per millimetre: shadow and paper, then the windows clipped to the printable area
    // widened by 2 mm. Stores (x, y) as the screen origin.
    void DrawOnScreen(int colourMode, int showProperties, CViewContex* contex, int x, int y, double s, QPainter* dc);
    // Writes each window's information lines over it.
    void DrawWindowTexts(int x, int y, double s, QPainter* dc);
    // Gives every window its rectangle on the screen for the sheet at (x, y) and scale s.
    void UpdateScreenRects(int x, int y, double s);
    // Draws the windows on a page whose origin is the printable area's corner, at precision
    // logical units per millimetre.
    void DrawOnPrinter(QPainter* dc, int colourMode, CViewContex* contex, double precision);

    // The paper as it is displayed: the width across in portrait, the length across in landscape.
    double DisplayedWidth() const { return m_bPortrait ? m_dWidth : m_dLength; }
    double DisplayedHeight() const { return m_bPortrait ? m_dLength : m_dWidth; }

    // The windows of all bands, band by band.
    std::vector<CDrawingWindow*> Windows() const;

    double m_dWidth;
    double m_dLength;
    int m_bPortrait;
    // Printer margins, portrait terms.
    double m_dLeftMargin;
    double m_dBottomMargin;
    double m_dRightMargin;
    double m_dTopMargin;
    // Additional margins of the configuration, portrait terms.
    double m_dAddLeftMargin = 0.0;
    double m_dAddBottomMargin = 0.0;
    double m_dAddRightMargin = 0.0;
    double m_dAddTopMargin = 0.0;
    // The extent of the bands, set by fitting.
    double m_dUsedLeft = 0.0;
    double m_dUsedTop = 0.0;
    double m_dUsedRight = 0.0;
    double m_dUsedBottom = 0.0;
    // Device position of the paper's corner when last drawn on the screen.
    int m_nScreenX = 0;
    int m_nScreenY = 0;
    // Index into the project's candidate papers; -1 for the print settings' own paper.
    int m_nPaperIndex = -1;
    std::vector<std::unique_ptr<CWindowRow>> m_cRows;

private:
    // The project of the bands (all bands of a sheet share it); null without bands.
    const CInfoDelvanProject* Project() const;
    // The bands' origin inside the paper (screen) or inside the printable area (printer), mm.
    void ScreenOrigin(double& x, double& y) const;
    void PrinterOrigin(double& x, double& y) const;
    // Calls visit(window, screen rectangle, band pixel scale) for every window of the sheet drawn
    // at (x, y) with scale s.
    template <class Visit>
    void ForEachScreenWindow(int x, int y, double s, Visit visit) const;
    // The paper's rectangle on the screen for the sheet at (x, y).
    QRect PaperRect(int x, int y, double s) const;
};
