#pragma once
// Lays a project's sheet list (the drawing windows chosen for output) out on output
// sheets. For a printer or PLT files the windows are grouped by paper (a candidate paper each, or
// all on the print settings' own paper), packed on the paper's printable width, cut into bands of
// windows that overlap vertically and the bands into sheets of the paper or pieces of a roll; for
// PDF output every window gets a sheet of its own. The session keeps the sheets.
//
// Lengths are millimetres; the settings hold tenths of a millimetre for paper sizes, margins and
// deflates, and millimetres for the gaps and the roll's length limit.
#include <list>

class CDrawingWindow;
class CReport;
class ProjectSession;

class SheetArrangement {
public:
    explicit SheetArrangement(ProjectSession& session);

    // Deflates the windows of the sheet list by the output's settings and replaces the document's
    // sheets by a new arrangement, then tells the session that they changed. False when a window found no
    // paper (warnings 703 in report when given) or the print settings are missing.
    bool Arrange(CReport* report);
    // Cuts the windows (already placed on the paper of paperIndex, -1 for the print settings'
    // paper) into bands and sheets and appends the sheets to the document's: portrait ones first.
    void BuildSheets(int paperIndex, std::list<CDrawingWindow*>& windows);
    // One sheet per window of the sheet list, sized for the window (or a standard paper).
    void ArrangeForPdf();

    // The windows in ascending order of their y position; windows of equal y keep their order.
    static void SortWindowsByTop(const std::list<CDrawingWindow*>& windows, std::list<CDrawingWindow*>& sorted);
    // The packing width made a little wider for the paper widths where a drawing form just fails
    // to fit, so that the later fitting shrinks it a little instead of giving it a paper alone.
    static double AdjustWidth(double width);

private:
    struct Paper;

    Paper PaperOf(int paperIndex) const;
    bool ArrangeOnCandidatePapers(CReport* report);
    void ArrangeOnOwnPaper();
    // Places the windows on the printable area of that size with the arrangement helper.
    void Place(double width, double length, std::list<CDrawingWindow*>& windows, CReport* report) const;
    void Deflate() const;
    // Output to PLT files, one file per drawing: one band a sheet.
    bool PltFileOutput() const;

    ProjectSession& m_session;
};
