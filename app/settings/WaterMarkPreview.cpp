#include "app/settings/WaterMarkPreview.h"

#include "core/model/CDrawingWindow.h"
#include "core/model/WaterMarkPicture.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr double kBorder = 8;   // pixels around the sheet

} // namespace

WaterMarkPreview::WaterMarkPreview(QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::number(ID));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void WaterMarkPreview::SetWaterMark(const CWaterMarkConfig& config)
{
    m_cConfig = config;
    update();
}

void WaterMarkPreview::SetOutputDotsPerMm(int dots)
{
    m_nOutputDotsPerMm = dots > 0 ? dots : kDefaultDotsPerMm;
    update();
}

QRectF WaterMarkPreview::SheetRect() const
{
    const QRectF room = QRectF(rect()).adjusted(kBorder, kBorder, -kBorder, -kBorder);
    if (room.width() <= 0 || room.height() <= 0)
        return {};
    const double s = std::min(room.width() / kSheetWidth, room.height() / kSheetHeight);
    const QSizeF size(kSheetWidth * s, kSheetHeight * s);
    return QRectF(room.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

void WaterMarkPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x80, 0x80, 0x80));
    const QRectF sheet = SheetRect();
    if (sheet.isEmpty())
        return;
    painter.fillRect(sheet, Qt::white);
    DrawSheet(painter, sheet);
    if (m_cConfig.WaterMarkType == 1) {
        DrawPicture(painter, sheet);
    } else if (m_cConfig.WaterMarkType == 2) {
        // The drawing windows' own stamp, on a window of the sample sheet's size.
        CDrawingWindow window;
        window.SetSize(ZPSize(kSheetWidth, kSheetHeight));
        const double s = sheet.width() / kSheetWidth;
        painter.save();
        window.DrawWaterMark(&painter, sheet.left(), sheet.top(), s, 1, m_cConfig);
        painter.restore();
    }
}

void WaterMarkPreview::DrawSheet(QPainter& painter, const QRectF& sheet) const
{
    // The inner border with its binding margin and a title block, as the sample sheet's lines.
    const double s = sheet.width() / kSheetWidth;
    auto at = [&](double x, double y) { return QPointF(sheet.left() + x * s, sheet.top() + y * s); };
    painter.save();
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(QRectF(at(25, 5), at(kSheetWidth - 5, kSheetHeight - 5)));
    const double right = kSheetWidth - 5, bottom = kSheetHeight - 5;
    painter.drawRect(QRectF(at(right - 180, bottom - 56), at(right, bottom)));
    for (double y : {14.0, 28.0, 42.0})
        painter.drawLine(at(right - 180, bottom - y), at(right - 100, bottom - y));
    painter.drawLine(at(right - 100, bottom - 56), at(right - 100, bottom));
    painter.restore();
}

void WaterMarkPreview::DrawPicture(QPainter& painter, const QRectF& sheet)
{
    // The picture as the output stamps it (watermark_picture), read again when it changes.
    if (m_strLoadedPicture != m_cConfig.WaterMarkPictureName || m_nLoadedEffect != m_cConfig.WaterMarkEffect) {
        m_strLoadedPicture = m_cConfig.WaterMarkPictureName;
        m_nLoadedEffect = m_cConfig.WaterMarkEffect;
        m_cPicture = watermark_picture::Load(m_strLoadedPicture, m_nLoadedEffect);
    }
    if (m_cPicture.isNull())
        return;
    const QImage& picture = m_cPicture;
    // As on output: the given per cent of the picture's pixels, each a dot of the output, or,
    // automatic, seven tenths of the sheet along the side that limits it.
    const double iw = picture.width(), ih = picture.height();
    double dw = 0, dh = 0;
    if (m_cConfig.WaterMarkScale > 0) {
        const double s = sheet.width() / kSheetWidth / m_nOutputDotsPerMm;
        dw = iw * m_cConfig.WaterMarkScale / 100.0 * s;
        dh = ih * m_cConfig.WaterMarkScale / 100.0 * s;
    } else if (kSheetHeight / kSheetWidth < ih / iw) {
        dh = 0.7 * sheet.height();
        dw = iw * dh / ih;
    } else {
        dw = 0.7 * sheet.width();
        dh = ih * dw / iw;
    }
    painter.save();
    painter.setClipRect(sheet);
    painter.drawImage(QRectF(sheet.center() - QPointF(dw / 2, dh / 2), QSizeF(dw, dh)), picture);
    painter.restore();
}
