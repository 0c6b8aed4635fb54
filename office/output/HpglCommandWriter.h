#pragma once
// Writes the commands of an HP-GL/2 plot file: the page set-up, a pen table built as pens are
// asked for, polylines and filled polygons.
//
// Coordinates come in as paint-device positions in plotter units (1/40 mm, x to the right, y
// down the page) and go out as whole plotter units with y upwards, plain absolute PU/PD pairs
// (no encoded polylines), which every plotter and hp2xx read. PS names the paper with its long
// side first; a page taller than wide adds RO90, so the plotter turns the picture onto its
// paper as the user sees it.
//
// Pens: NP256 offers 255 pens; each new colour and width (to 1/100 mm) gets the next pen with
// PC and PW. When they run out, the nearest pen already defined is used. Fills take a hairline
// pen (PW0) of their colour: a device or reader that fills with strokes of the pen then keeps
// to the outline instead of spreading half a pen width beyond it.
#include <QByteArray>
#include <QHash>
#include <QPoint>
#include <QPolygonF>
#include <QRgb>
#include <vector>

class QIODevice;

class HpglCommandWriter {
public:
    static constexpr int kUnitsPerMm = 40;
    static constexpr int kPenLimit = 255;

    explicit HpglCommandWriter(QIODevice* out) : m_out(out) {}

    // IN, paper size and rotation, pen count, pen widths in mm.
    void BeginPlot(int pageWidthUnits, int pageHeightUnits);
    // Advances to a new page of the same size.
    void NewPage();
    // Puts the pen away and ends the last page; writes what is buffered.
    void EndPlot();

    // Selects the pen of this colour and width, defining it on first use.
    void UsePen(QRgb colour, double widthMm);
    // Selects the hairline pen of this colour that fills use.
    void UseFillPen(QRgb colour);
    // The fill type command for the next fills ("FT1", "FT3,80,45", ...), written when it changes.
    void SetFillType(const QByteArray& fillType);

    // Draws the open polyline with the current pen; a single point becomes a dot.
    void Polyline(const QPolygonF& points);
    // Fills the outline (a simple polygon) with the current pen and fill type.
    void FillPolygon(const QPolygonF& outline);

    int PenCount() const { return static_cast<int>(m_pens.size()); }
    // False once a write to the output failed.
    bool IsGood() const { return m_good; }
    // Writes the buffered commands out.
    bool Flush();

private:
    struct Pen {
        QRgb colour;
        int widthHundredths;
    };

    void Command(const char* text);
    void Number(int value);
    void Pair(const QPoint& point);
    QPoint ToPlotter(const QPointF& devicePoint) const;
    std::vector<QPoint> ToPlotterPoints(const QPolygonF& points) const;
    int NearestPen(QRgb colour, int widthHundredths) const;
    void Select(int pen);

    QIODevice* m_out;
    QByteArray m_buffer;
    bool m_good = true;
    int m_pageHeight = 0;

    std::vector<Pen> m_pens;              // pen n is m_pens[n - 1]
    QHash<quint64, int> m_penByKey;
    int m_currentPen = 0;
    QByteArray m_fillType = "FT1";

    bool m_penDown = false;
    bool m_positionKnown = false;
    QPoint m_position;
};
