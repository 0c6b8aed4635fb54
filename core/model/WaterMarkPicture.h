#pragma once
// The picture of a picture watermark as the drawing windows stamp it: the file the watermark
// settings name, read when output starts (the settings then apply), washed out when the settings
// ask for it, and a copy turned a quarter clockwise for turned sheets (whose drawing and text
// watermark are turned that way). The pictures are kept here and handed to the drawing windows
// through CSharedGlobals::SetWaterMarkBitmap.
#include <QImage>
#include <QString>

class CReport;
class CWaterMarkConfig;

namespace watermark_picture {

// Makes the picture of config the one the drawing windows stamp. For a picture watermark, the
// named file is read (again only when it changed); 1 when the picture is ready or the watermark
// is no picture, 0 when the file cannot be read: then no picture is stamped and, when report is
// given, a record names the file and says why.
int Prepare(const CWaterMarkConfig& config, CReport* report);

// The named picture as stamped upright: read from the file, washed out when washedOut is
// nonzero. A null image, with error saying why, when it cannot be read.
QImage Load(const QString& path, int washedOut, QString* error = nullptr);

// A washed-out copy: a quarter of the picture's contrast against white.
QImage WashedOut(const QImage& picture);

} // namespace watermark_picture
