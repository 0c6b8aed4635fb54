/*
 * Presents the PDF engine to QPainter as a paint device. The setters pass title, resolution and
 * paper on to the engine, and metric answers QPainter's questions from the same resolution and
 * layout, so the two must change together.
 */
#include "office/output/PdfPaintDevice.h"

#include "office/output/PdfPaintEngine.h"

#include <QPageSize>

#include <climits>
#include <cmath>

PdfPaintDevice::PdfPaintDevice(QIODevice* out)
    : m_layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()),
      m_engine(std::make_unique<PdfPaintEngine>(out))
{
    // The engine needs a page size even when no setter is called before painting.
    m_engine->SetGeometry(m_resolution, m_layout.fullRect(QPageLayout::Point).size());
}

PdfPaintDevice::~PdfPaintDevice() = default;

QPaintEngine* PdfPaintDevice::paintEngine() const
{
    return m_engine.get();
}

void PdfPaintDevice::setTitle(const QString& title)
{
    m_engine->SetTitle(title);
}

void PdfPaintDevice::setCreator(const QString& creator)
{
    m_engine->SetCreator(creator);
}

void PdfPaintDevice::setResolution(int dotsPerInch)
{
    // Pages already begun were scaled with the old resolution, so a change is ignored while a
    // painter is active.
    if (m_engine->isActive() || dotsPerInch < 1)
        return;
    m_resolution = dotsPerInch;
    m_engine->SetGeometry(m_resolution, m_layout.fullRect(QPageLayout::Point).size());
}

void PdfPaintDevice::setPageLayout(const QPageLayout& layout)
{
    // Allowed during painting: the engine keeps the size for the next page, although metric
    // reports it at once.
    m_layout = layout;
    m_engine->SetGeometry(m_resolution, m_layout.fullRect(QPageLayout::Point).size());
}

bool PdfPaintDevice::newPage()
{
    return m_engine->isActive() && m_engine->NewPage();
}

QString PdfPaintDevice::errorString() const
{
    return m_engine->ErrorString();
}

void PdfPaintDevice::addSearchableText(const QString& text, const QTransform& glyphToDevice, double advance)
{
    if (m_engine->isActive())
        m_engine->AddSearchableText(text, glyphToDevice, advance);
}

int PdfPaintDevice::metric(PaintDeviceMetric metric) const
{
    const QSizeF millimetres = m_layout.fullRect(QPageLayout::Millimeter).size();
    const QSizeF points = m_layout.fullRect(QPageLayout::Point).size();
    switch (metric) {
    // Points are 1/72 inch: a page 595 points wide at 1200 dots per inch is 595 * 1200 / 72 =
    // 9916.7, reported as 9917 dots.
    case PdmWidth: return static_cast<int>(std::lround(points.width() * m_resolution / 72.0));
    case PdmHeight: return static_cast<int>(std::lround(points.height() * m_resolution / 72.0));
    case PdmWidthMM: return static_cast<int>(std::lround(millimetres.width()));
    case PdmHeightMM: return static_cast<int>(std::lround(millimetres.height()));
    case PdmNumColors: return INT_MAX;
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return m_resolution;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
    default: return QPaintDevice::metric(metric);
    }
}
