// libFuzzer target: the readers of the files that come with drawings, on arbitrary bytes: shape
// fonts (every shape run), plot-style tables (compressed files and their text, applied to pens),
// previews (DWG picture directories and DXF thumbnails, their pictures decoded and metafiles
// played) and the graphics of proxy entities. Any input must end in a result or nothing; crashes,
// hangs and leaks are faults.
#include "kit/fonts/ShxFont.h"
#include "kit/plotstyle/PlotStyleFile.h"
#include "kit/proxy/ProxyGraphics.h"
#include "kit/thumbnail/MetafilePlayer.h"
#include "kit/thumbnail/Thumbnail.h"
#include "kit/thumbnail/ThumbnailPicture.h"

#include <QImage>
#include <QPainter>

#include <cstddef>
#include <cstdint>

namespace {

void Fonts(QByteArrayView bytes)
{
    const auto font = kit::ShxFont::fromBytes(bytes);
    if (!font)
        return;
    for (std::uint32_t number : font->shapeNumbers()) {
        font->shape(number);
        font->shape(number, true);
    }
}

void PlotStyles(QByteArrayView bytes)
{
    std::unique_ptr<kit::PlotStyleFile> table = kit::PlotStyleFile::fromBytes(bytes);
    if (!table)
        table = kit::PlotStyleFile::fromText(bytes.toByteArray(), bytes.startsWith("n"));
    if (!table)
        return;
    for (int index = 0; index <= 256; index += 5) {
        kit::PlotStyleTable::Pen pen;
        pen.colorIndex = index;
        pen.plotStyle = index % 2 ? QStringLiteral("Normal") : QString();
        table->apply(pen);
        kit::PlotStyleTable::linePattern(pen.linetype, pen.linePatternSize);
    }
}

void Previews(QByteArrayView bytes)
{
    kit::Thumbnail t = kit::Thumbnail::fromDwg(bytes);
    if (t.isEmpty())
        t = kit::Thumbnail::fromDxf(bytes);
    // The pictures on their own too, as a directory would hand them over.
    if (t.isEmpty())
        t.bitmap = t.png = t.metafile = bytes.toByteArray();
    kit::ThumbnailPicture::bitmapImage(t.bitmap);
    kit::ThumbnailPicture::pngImage(t.png);
    if (const auto m = kit::ThumbnailPicture::metafileOf(t.metafile)) {
        QImage canvas(64, 64, QImage::Format_RGB32);
        QPainter painter(&canvas);
        kit::MetafilePlayer::play(painter, QByteArrayView(t.metafile).sliced(m->start, m->size), QRectF(0, 0, 64, 64),
                                  m->bounds.isEmpty() ? QRect(0, 0, 100, 100) : m->bounds);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    Fonts(bytes);
    PlotStyles(bytes);
    Previews(bytes);
    kit::ProxyGraphics::decode(bytes);
    return 0;
}
