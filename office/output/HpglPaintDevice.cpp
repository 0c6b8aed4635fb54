/*
 * Presents a plot file to QPainter as a paint device measured in plotter units. The page size in
 * millimetres follows from the paper and its orientation, and the whole-unit width and height
 * derived from it serve both the engine and the metrics. Page changes, counts and error text come
 * from the engine, which the device owns.
 */
#include "office/output/HpglPaintDevice.h"

#include "office/output/HpglPaintEngine.h"

#include <QMarginsF>
#include <climits>
#include <cmath>

namespace {

int Units(double millimetres)
{
    // The lower bound of 1 keeps a zero or tiny size from giving a page without extent.
    return std::max(1, static_cast<int>(std::lround(millimetres * HpglPaintDevice::kUnitsPerMm)));
}

} // namespace

HpglPaintDevice::HpglPaintDevice(const QString& fileName, const QPageSize& paper, QPageLayout::Orientation orientation)
    : m_strFileName(fileName),
      m_pageSizeMm(QPageLayout(paper, orientation, QMarginsF()).fullRect(QPageLayout::Millimeter).size()),
      m_widthUnits(Units(m_pageSizeMm.width())),
      m_heightUnits(Units(m_pageSizeMm.height())),
      m_engine(std::make_unique<HpglPaintEngine>(fileName, m_widthUnits, m_heightUnits))
{
}

HpglPaintDevice::~HpglPaintDevice() = default;

QPaintEngine* HpglPaintDevice::paintEngine() const
{
    return m_engine.get();
}

bool HpglPaintDevice::newPage()
{
    // Outside an active painter the test on the left fails, so no page change reaches the engine.
    return m_engine->isActive() && m_engine->NewPage();
}

QString HpglPaintDevice::errorString() const
{
    return m_engine->ErrorString();
}

int HpglPaintDevice::penCount() const
{
    return m_engine->PenCount();
}

int HpglPaintDevice::pageCount() const
{
    return m_engine->PageCount();
}

int HpglPaintDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth: return m_widthUnits;
    case PdmHeight: return m_heightUnits;
    case PdmWidthMM: return static_cast<int>(std::lround(m_pageSizeMm.width()));
    case PdmHeightMM: return static_cast<int>(std::lround(m_pageSizeMm.height()));
    // The 2^32 values of a 32-bit depth do not fit in an int.
    case PdmNumColors: return INT_MAX;
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return kDotsPerInch;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
    default: return QPaintDevice::metric(metric);
    }
}
