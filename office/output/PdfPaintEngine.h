#pragma once
// The paint engine behind PdfPaintDevice: turns what QPainter paints into PDF pages.
//
// - Paths, polygons and lines are written in the device's dots (y down; each page's matrix turns
//   them into points), with at most a tenth of a dot of precision: a drawing's thousands of
//   strokes stay short. Pens are stroked by the reader with their width, caps, joins and dashes;
//   solid brushes fill, pattern brushes fill with a tiling pattern of their lines.
// - Colours with alpha and the painter's opacity become transparency states.
// - Pictures are images of the file, written once however often they are drawn.
// - Texts are the outlines of their glyphs (QPaintEngine's own conversion), filled, with their
//   words laid over them as searchable texts.
// - Searchable texts are invisible words of a font of the file's own (PdfTextLayerFont).
// - Clipping by paths and regions, intersected as the painter asks.
// Content streams are deflated at zlib's fastest level.
#include "office/output/PainterClip.h"
#include "office/output/PdfFileWriter.h"
#include "office/output/PdfTextLayerFont.h"

#include <QBrush>
#include <QByteArray>
#include <QHash>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <memory>
#include <string>
#include <vector>

class QIODevice;

class PdfPaintEngine : public QPaintEngine {
public:
    explicit PdfPaintEngine(QIODevice* out);
    ~PdfPaintEngine() override;

    // Before begin.
    void SetTitle(const QString& title) { m_title = title; }
    void SetCreator(const QString& creator) { m_creator = creator; }
    // The device's dots per inch and the page to begin, in points.
    void SetGeometry(int dotsPerInch, const QSizeF& pagePoints);

    bool begin(QPaintDevice* device) override;
    bool end() override;
    void updateState(const QPaintEngineState& state) override;

    void drawPath(const QPainterPath& path) override;
    void drawPolygon(const QPointF* points, int pointCount, PolygonDrawMode mode) override;
    void drawLines(const QLineF* lines, int lineCount) override;
    void drawRects(const QRectF* rects, int rectCount) override;
    void drawPoints(const QPointF* points, int pointCount) override;
    void drawEllipse(const QRectF& rect) override;
    void drawPixmap(const QRectF& target, const QPixmap& pixmap, const QRectF& source) override;
    void drawImage(const QRectF& target, const QImage& image, const QRectF& source,
                   Qt::ImageConversionFlags flags) override;
    void drawTiledPixmap(const QRectF& target, const QPixmap& pixmap, const QPointF& offset) override;
    void drawTextItem(const QPointF& p, const QTextItem& textItem) override;
    Type type() const override;

    // Ends the page and begins the next on the geometry set last; false when not active.
    bool NewPage();
    void AddSearchableText(const QString& text, const QTransform& glyphToDevice, double advance);
    const QString& ErrorString() const { return m_error; }

private:
    struct Resources;

    void BeginPage();
    void EndPage();
    bool Fail(const QString& text);

    // Path construction in device dots.
    void Number(double value);
    void Point(const QPointF& devicePoint);
    void AppendPath(const QPainterPath& devicePath);
    void AppendPolygon(const QPointF* points, int count, bool close);

    // Graphics state, written only when it changes.
    void ApplyClip();
    void ResetCachedState();
    // Alphas of the pen and the brush with the painter's opacity; 0 when they draw nothing.
    int PenAlpha() const;
    int BrushAlpha() const;
    // Sets the transparency, and the fill's and the stroke's colours and lines, for a painting.
    void UsePaint(bool fill, bool stroke);
    void UseStroke();
    void UseFill();
    void SetAlpha(int strokeAlpha, int fillAlpha);
    void SetColour(const QColor& colour, bool stroke);
    bool StrokeIsNative() const;
    double DevicePenWidth() const;
    // Fills the logical path with the pen's brush: strokes a reader cannot draw as they are.
    void FillStrokeOutline(const QPainterPath& logicalPath);
    // Paints a path already in the content: fill (with its rule), stroke, both or nothing.
    void Paint(bool fill, bool stroke, bool oddEven);

    QByteArray ImageName(const QImage& image);
    QByteArray PatternName(Qt::BrushStyle style);
    void WriteResources();

    std::unique_ptr<PdfFileWriter> m_file;
    QIODevice* m_out;
    QString m_title;
    QString m_creator;
    QString m_error;
    int m_resolution = 1200;
    QSizeF m_pagePoints;
    QSizeF m_nextPagePoints;
    int m_decimals = 1;

    // Objects.
    int m_catalog = 0;
    int m_pagesTree = 0;
    int m_resourcesId = 0;
    std::vector<int> m_pages;
    std::unique_ptr<Resources> m_resources;
    PdfTextLayerFont m_textFont;
    int m_textFontId = 0;

    // The page being painted.
    std::string m_content;
    bool m_pageOpen = false;

    // The painter's state.
    QPen m_pen;
    QBrush m_brush;
    QTransform m_transform;
    double m_opacity = 1.0;
    PainterClip m_clip;
    bool m_clipDirty = false;

    // What the content has set inside the current clip group.
    bool m_groupOpen = false;
    std::string m_strokeColour;
    std::string m_fillColour;
    std::string m_lineState;
    int m_strokeAlpha = 255;
    int m_fillAlpha = 255;
};
