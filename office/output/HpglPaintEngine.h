#pragma once
// The paint engine behind HpglPaintDevice: turns what QPainter paints into HP-GL/2.
//
// - Lines, polylines, outlines and curves (flattened) are plotted with a pen of the painter's
//   colour and width; dashed pen styles are cut into dashes here.
// - Filled areas become polygons filled with PM/FP, one per island of the area, its holes
//   joined to its outline (FT1 for solid brushes, hatching or shading for the pattern
//   brushes); gradients fill with their first colour.
// - Texts are the outlines of their glyphs, filled (so any font, Chinese included, plots).
// - Pictures (images, pixmaps; a picture watermark) are filled rectangles of their colours, the
//   picture coarsened to at most kPictureCells on its longer side and its colours to 64; white
//   stays paper.
// - Everything is cut to the page and to the painter's clip.
//
// The file is written into a temporary file beside the target and renamed over it when the
// painter ends without error, so a failed plot leaves no half file; QPainter::end() then
// returns false and the device's errorString() says why.
#include "office/output/HpglClipper.h"
#include "office/output/HpglCommandWriter.h"
#include "office/output/PainterClip.h"

#include <QBrush>
#include <QPaintEngine>
#include <QPen>
#include <QString>
#include <QTransform>
#include <memory>
#include <vector>

class QSaveFile;

class HpglPaintEngine : public QPaintEngine {
public:
    static constexpr int kPictureCells = 160;

    HpglPaintEngine(const QString& fileName, int pageWidthUnits, int pageHeightUnits);
    ~HpglPaintEngine() override;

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
    Type type() const override;

    // Starts the next page; false when no painter is active.
    bool NewPage();
    const QString& ErrorString() const { return m_strError; }
    int PenCount() const { return m_writer ? m_writer->PenCount() : m_penCount; }
    int PageCount() const { return m_pageCount; }

private:
    bool Fail(const QString& text);
    bool PenVisible() const;
    bool BrushVisible() const;
    double DevicePenWidth() const;
    void Stroke(const std::vector<QPolygonF>& devicePolylines);
    void Fill(const QPainterPath& deviceArea);
    std::vector<QPolygonF> Dashed(const std::vector<QPolygonF>& polylines) const;

    QString m_strFileName;
    int m_pageWidth;
    int m_pageHeight;
    std::unique_ptr<QSaveFile> m_file;
    std::unique_ptr<HpglCommandWriter> m_writer;
    QString m_strError;
    int m_pageCount = 0;
    int m_penCount = 0;

    QPen m_pen;
    QBrush m_brush;
    QTransform m_transform;
    double m_opacity = 1.0;
    PainterClip m_clip;
    HpglClipper m_clipper;
};
