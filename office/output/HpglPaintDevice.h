#pragma once
// A paint device that writes an HP-GL/2 plot file (.plt): whatever is painted on it, the
// display of a drawing, a print sheet, a watermark, is plotted as vectors (see HpglPaintEngine).
//
// The device is the page as painted: a paper size and an orientation, as a printer's page
// layout gives them, measured in plotter units of 1/40 mm (1016 dots per inch). Several pages
// go into one file with newPage(), all of the same size.
//
//     HpglPaintDevice plot(path, QPageSize(QPageSize::A3), QPageLayout::Landscape);
//     QPainter painter(&plot);
//     ...                        // paint; plot.newPage() for the next sheet
//     if (!painter.end())        // the file is complete only now
//         report(plot.errorString());
#include <QPageLayout>
#include <QPageSize>
#include <QPaintDevice>
#include <QSizeF>
#include <QString>
#include <memory>

class HpglPaintEngine;

class HpglPaintDevice : public QPaintDevice {
public:
    static constexpr int kUnitsPerMm = 40;
    static constexpr int kDotsPerInch = 1016;

    HpglPaintDevice(const QString& fileName, const QPageSize& paper, QPageLayout::Orientation orientation);
    ~HpglPaintDevice() override;

    QPaintEngine* paintEngine() const override;

    // Ends the current page and starts the next; false when no painter is active on the device.
    bool newPage();

    const QString& fileName() const { return m_strFileName; }
    // The page as painted, in millimetres (wider than tall for landscape).
    QSizeF pageSizeMm() const { return m_pageSizeMm; }
    // Why the last plot failed (the file could not be created or written); empty otherwise.
    QString errorString() const;
    // Pens the plot defined so far, and pages it holds.
    int penCount() const;
    int pageCount() const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QString m_strFileName;
    QSizeF m_pageSizeMm;
    int m_widthUnits;
    int m_heightUnits;
    std::unique_ptr<HpglPaintEngine> m_engine;
};
