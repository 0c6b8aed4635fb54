/*
 * Runs a PDF job from its first page to the finished file. BeginPage opens the file, the paint
 * device and one painter at the first page and only starts new pages on them after that; Finish
 * ends the painter and then commits the file. A failed page marks the whole job failed, after
 * which BeginPage gives no painter and Finish discards the file.
 */
#include "office/output/PdfJobWriter.h"

#include "office/output/PdfPaintDevice.h"

#include <QDir>
#include <QPageSize>
#include <QPainter>
#include <QSaveFile>

PdfJobWriter::PdfJobWriter() = default;

PdfJobWriter::~PdfJobWriter()
{
    Abort();
}

bool PdfJobWriter::IsValidPaper(const PdfPaper& paper)
{
    return paper.width > 0 && paper.length > 0 && paper.width <= kMaxSide && paper.length <= kMaxSide;
}

QPageLayout PdfJobWriter::LayoutFor(const PdfPaper& paper)
{
    // Tenths of a millimetre become millimetres, 2100 by 2970 giving 210 by 297. ExactMatch keeps
    // a size close to a standard one from being replaced by it.
    const QPageSize size(QSizeF(paper.width / 10.0, paper.length / 10.0), QPageSize::Millimeter, QString(),
                         QPageSize::ExactMatch);
    return QPageLayout(size, paper.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

bool PdfJobWriter::Open(const PdfPageOptions& options)
{
    m_path = QDir(options.folder).filePath(options.baseName + QStringLiteral(".pdf"));
    m_file = std::make_unique<QSaveFile>(m_path);
    if (options.baseName.isEmpty() || !m_file->open(QIODevice::WriteOnly))
        return false;
    m_writer = std::make_unique<PdfPaintDevice>(m_file.get());
    m_writer->setTitle(options.title);
    m_writer->setCreator(options.producer);
    m_writer->setResolution(options.resolution);
    m_writer->setPageLayout(LayoutFor(options.paper));
    m_painter = std::make_unique<QPainter>();
    return m_painter->begin(m_writer.get());
}

QPainter* PdfJobWriter::BeginPage(const PdfPageOptions& options)
{
    if (m_failed)
        return nullptr;
    if (!IsValidPaper(options.paper)) {
        m_failed = true;
        return nullptr;
    }
    if (m_pages == 0) {
        if (!Open(options)) {
            m_failed = true;
            return nullptr;
        }
    } else {
        // The layout goes first, because newPage takes over the size set last.
        m_writer->setPageLayout(LayoutFor(options.paper));
        if (!m_writer->newPage()) {
            m_failed = true;
            return nullptr;
        }
    }
    ++m_pages;
    // Every sheet starts at its page's top-left corner.
    m_painter->resetTransform();
    return m_painter.get();
}

bool PdfJobWriter::Finish()
{
    if (m_failed || m_pages == 0 || !m_painter) {
        Abort();
        m_failed = true;
        return false;
    }
    // Ending the painter writes the last page and the trailer, so it must come before the commit.
    // The painter goes before the device it paints on, and the device before the file it writes
    // into.
    const bool ended = m_painter->end();
    m_painter.reset();
    m_writer.reset();
    const bool written = ended && m_file->commit();
    m_file.reset();
    m_failed = !written;
    return written;
}

void PdfJobWriter::Abort()
{
    // Ending the painter may still write to the file, so the file is cancelled only afterwards.
    if (m_painter && m_painter->isActive())
        m_painter->end();
    m_painter.reset();
    m_writer.reset();
    if (m_file) {
        m_file->cancelWriting();
        m_file.reset();
    }
}
