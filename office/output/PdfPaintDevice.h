#pragma once
// A paint device that writes a PDF file: whatever is painted on it, the display of a drawing, a
// print sheet, a watermark, becomes vector pages (see PdfPaintEngine). The texts of drawings
// that the display hands over (kit::SearchableTextDevice) lie invisibly over their outlines, so
// that readers find and select them, each character exactly as the drawing has it.
//
// The device measures in dots of its resolution from the page's top-left corner. Each page has
// a size of its own: set it before the painter begins and before each newPage().
//
//     PdfPaintDevice pdf(&file);
//     pdf.setPageLayout(a3Landscape);
//     QPainter painter(&pdf);
//     ...                          // paint; pdf.setPageLayout(...) and pdf.newPage() for the next
//     if (!painter.end())          // the file is complete only now
//         report(pdf.errorString());
#include "kit/render/SearchableTextDevice.h"

#include <QPageLayout>
#include <QPaintDevice>
#include <QString>

#include <memory>

class PdfPaintEngine;
class QIODevice;

class PdfPaintDevice : public QPaintDevice, public kit::SearchableTextDevice {
public:
    // The file is written into out, which must be open for writing until the painter ends.
    explicit PdfPaintDevice(QIODevice* out);
    ~PdfPaintDevice() override;

    QPaintEngine* paintEngine() const override;

    void setTitle(const QString& title);
    void setCreator(const QString& creator);
    // Dots per inch; before the painter begins.
    void setResolution(int dotsPerInch);
    int resolution() const { return m_resolution; }
    // The paper of the page to begin: full page, margins ignored.
    void setPageLayout(const QPageLayout& layout);
    const QPageLayout& pageLayout() const { return m_layout; }
    // Ends the page and begins the next on the layout set last; false when no painter is active.
    bool newPage();

    // Why the file could not be written; empty otherwise.
    QString errorString() const;

    void addSearchableText(const QString& text, const QTransform& glyphToDevice, double advance) override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QPageLayout m_layout;
    int m_resolution = 1200;
    std::unique_ptr<PdfPaintEngine> m_engine;
};
