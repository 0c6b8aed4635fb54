/*
 * Reads the thumbnail stored in a drawing file and paints it centred in a box. SetPreviewFile
 * fills m_cPreview, and each DrawPreview decodes from it again, so painting never touches the
 * file. Both the raster and the metafile path get their rectangle from Calc.
 */
#include "dwg/CDWGFilePreview.h"

#include "kit/thumbnail/MetafilePlayer.h"
#include "kit/thumbnail/ThumbnailPicture.h"

#include <QPainter>

#include <algorithm>
#include <exception>

void CDWGFilePreview::SetPreviewFile(const QString& path)
{
    // Emptied before the checks, so a refused path does not leave the previous file's picture on
    // show.
    m_cPreview.clear();
    const QString extension = path.right(4).toLower();
    if (path.isEmpty() || (extension != QLatin1String(".dwg") && extension != QLatin1String(".dxf")))
        return;
    // Whatever goes wrong while reading leaves the preview as read so far: as a rule, nothing.
    try {
        m_cPreview = kit::Thumbnail::fromFile(path);
    } catch (const std::exception&) {
        m_cPreview.clear();
    }
}

// The longer side is fitted first, then the other side is checked against the box. A 400x300
// picture in a 200x100 box first gets 200x150; that is too high, so the width becomes 100*200/150
// = 133 and the height 100, placed at (33, 0). Division truncates, so 1000x1 in a box 100 wide
// gets height 0, an empty rectangle.
QRect CDWGFilePreview::Calc(int pictureWidth, int pictureHeight, int boxWidth, int boxHeight)
{
    const int pw = pictureWidth, ph = pictureHeight, bw = boxWidth, bh = boxHeight;
    if (pw <= 0 || ph <= 0 || bw <= 0 || bh <= 0)
        return QRect();
    int w = 0, h = 0;
    // The products stay within 64 bits whatever the sizes.
    if (pw < ph) {
        h = std::min(ph, bh);
        w = static_cast<int>(static_cast<long long>(pw) * h / ph);
        if (bw < w) {
            h = static_cast<int>(static_cast<long long>(bw) * h / w);
            w = bw;
        }
    } else {
        w = std::min(pw, bw);
        h = static_cast<int>(static_cast<long long>(ph) * w / pw);
        if (bh < h) {
            w = static_cast<int>(static_cast<long long>(bh) * w / h);
            h = bh;
        }
    }
    const int left = (bw - w) / 2, top = (bh - h) / 2;
    return QRect(left, top, w, h);
}

void CDWGFilePreview::DrawPreview(QPainter* painter, int x, int y, int width, int height)
{
    if (!painter || !painter->isActive())
        return;
    if (!m_cPreview.bitmap.isEmpty() || !m_cPreview.png.isEmpty()) {
        const bool bitmap = !m_cPreview.bitmap.isEmpty();
        const QImage picture = bitmap ? kit::ThumbnailPicture::bitmapImage(m_cPreview.bitmap)
                                      : kit::ThumbnailPicture::pngImage(m_cPreview.png);
        const QRect r = Calc(picture.width(), picture.height(), width, height);
        // A bitmap that cannot be decoded ends the painting here; the PNG and the metafile are not
        // tried in its place.
        if (picture.isNull() || r.isEmpty())
            return;
        // Colour values copied as they are, no smoothing.
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter->drawImage(r.translated(x, y), picture);
        painter->restore();
        return;
    }
    if (m_cPreview.metafile.isEmpty())
        return;
    const auto metafile = kit::ThumbnailPicture::metafileOf(m_cPreview.metafile);
    if (!metafile)
        return;
    // A view into m_cPreview, not a copy: it is valid only while the preview stays unchanged.
    const QByteArrayView records = QByteArrayView(m_cPreview.metafile).sliced(metafile->start, metafile->size);
    // Without a placeable header the metafile's own window gives its proportions.
    const QSize size = metafile->placeable ? metafile->pictureSize : kit::MetafilePlayer::window(records).size();
    // Metafile extents may be negative when an axis is flipped, and Calc refuses negative sizes,
    // so only the magnitudes are passed.
    const QRect r = Calc(std::abs(size.width()), std::abs(size.height()), width, height);
    if (r.isEmpty())
        return;
    kit::MetafilePlayer::play(*painter, records, QRectF(r.translated(x, y)), metafile->bounds);
}
