#include "core/model/WaterMarkPicture.h"

#include "core/config/CWaterMarkConfig.h"
#include "core/model/CReport.h"
#include "core/model/CResourceString.h"
#include "core/model/CSharedGlobals.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QTransform>

namespace {

constexpr int kCannotReadId = 41540;

// The pictures behind CSharedGlobals' watermark pictures, and what they were read from.
struct Prepared {
    QString path;
    QDateTime modified;
    qint64 size = -1;
    int washedOut = 0;
    QImage upright;
    QImage turned;
};

Prepared& Current()
{
    static Prepared prepared;
    return prepared;
}

void Share(const Prepared& prepared)
{
    CSharedGlobals::SetWaterMarkBitmap(prepared.upright.isNull() ? nullptr : &prepared.upright, 0);
    CSharedGlobals::SetWaterMarkBitmap(prepared.turned.isNull() ? nullptr : &prepared.turned, 1);
}

} // namespace

namespace watermark_picture {

QImage WashedOut(const QImage& picture)
{
    QImage light = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < light.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(light.scanLine(y));
        for (int x = 0; x < light.width(); ++x) {
            const QRgb p = line[x];
            auto wash = [](int c) { return 255 - (255 - c) / 4; };
            line[x] = qRgba(wash(qRed(p)), wash(qGreen(p)), wash(qBlue(p)), qAlpha(p));
        }
    }
    return light;
}

QImage Load(const QString& path, int washedOut, QString* error)
{
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("no picture is named");
        return {};
    }
    QImageReader reader(QString(path).replace(u'\\', u'/'));
    reader.setAutoTransform(true);
    QImage picture = reader.read();
    if (picture.isNull()) {
        if (error)
            *error = reader.errorString();
        return {};
    }
    return washedOut ? WashedOut(picture) : picture;
}

int Prepare(const CWaterMarkConfig& config, CReport* report)
{
    Prepared& current = Current();
    if (config.WaterMarkType != 1) {
        Share(current);
        return 1;
    }
    const QString path = QString(config.WaterMarkPictureName).replace(u'\\', u'/');
    const QFileInfo file(path);
    if (!current.upright.isNull() && current.path == path && current.washedOut == config.WaterMarkEffect &&
        current.modified == file.lastModified() && current.size == file.size()) {
        Share(current);
        return 1;
    }
    QString error;
    Prepared fresh;
    fresh.path = path;
    fresh.modified = file.lastModified();
    fresh.size = file.size();
    fresh.washedOut = config.WaterMarkEffect;
    fresh.upright = Load(path, config.WaterMarkEffect, &error);
    if (!fresh.upright.isNull())
        fresh.turned = fresh.upright.transformed(QTransform().rotate(90));
    current = std::move(fresh);
    Share(current);
    if (!current.upright.isNull())
        return 1;
    if (report) {
        const CResourceString text(kCannotReadId, QStringLiteral("水印图片“%1”无法读取：%2"));
        report->addRecord(ERRCODE_FILE_OPEN,
                          text.Text().arg(QDir::toNativeSeparators(config.WaterMarkPictureName), error));
    }
    return 0;
}

} // namespace watermark_picture
