#pragma once
// A sample sheet with a watermark stamped on it as the drawing windows stamp it on printed output:
// the watermark settings dialog shows its values here while the user changes them.
#include "core/config/CWaterMarkConfig.h"

#include <QImage>
#include <QString>
#include <QWidget>

class WaterMarkPreview : public QWidget {
    Q_OBJECT
public:
    static constexpr int ID = 1079;
    // The sample sheet: ISO A4 across, in millimetres.
    static constexpr double kSheetWidth = 297;
    static constexpr double kSheetHeight = 210;

    explicit WaterMarkPreview(QWidget* parent = nullptr);

    void SetWaterMark(const CWaterMarkConfig& config);
    const CWaterMarkConfig& WaterMark() const { return m_cConfig; }
    // The dots per millimetre of the output the watermark is for (its print precision): a
    // picture's pixel is one dot of the output.
    void SetOutputDotsPerMm(int dots);
    int OutputDotsPerMm() const { return m_nOutputDotsPerMm; }
    static constexpr int kDefaultDotsPerMm = 20;
    // Where the sheet lies in the widget.
    QRectF SheetRect() const;

    QSize sizeHint() const override { return {300, 220}; }
    QSize minimumSizeHint() const override { return {150, 110}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void DrawSheet(QPainter& painter, const QRectF& sheet) const;
    void DrawPicture(QPainter& painter, const QRectF& sheet);

    CWaterMarkConfig m_cConfig;
    int m_nOutputDotsPerMm = kDefaultDotsPerMm;
    QString m_strLoadedPicture;
    int m_nLoadedEffect = 0;
    QImage m_cPicture;
};
