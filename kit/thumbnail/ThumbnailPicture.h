#pragma once
// The pictures of a thumbnail as images. Every size a picture states is checked against its bytes
// before anything is decoded: a picture whose header, colour table or pixels run past its bytes,
// or that states a width or height of 0, has no size and gives a null image.
#include <QByteArrayView>
#include <QImage>
#include <QSize>

#include <optional>

namespace kit {

class ThumbnailPicture {
public:
    // Pictures wider or higher than this are taken for damaged.
    static constexpr int kMaxSide = 16384;

    // A device-independent bitmap: information header, colour table, pixel bits.
    static QSize bitmapSize(QByteArrayView bitmap);
    static QImage bitmapImage(QByteArrayView bitmap);

    static QSize pngSize(QByteArrayView png);
    static QImage pngImage(QByteArrayView png);

    // A Windows metafile, maybe preceded by the 22-byte placeable header (key 0x9AC6CDD7).
    struct Metafile {
        qsizetype start = 0;        // where the metafile proper begins
        qsizetype size = 0;         // its bytes, as its header states them
        bool placeable = false;
        QSize pictureSize;          // tenths of a millimetre, from the placeable header; empty without
        QRect bounds;               // the placeable header's box, in metafile units
    };
    // Nothing when the bytes are no memory or disk metafile (type word 1 or 2) whose stated size
    // fits them, or when a placeable header states a picture of no size or no units per inch.
    static std::optional<Metafile> metafileOf(QByteArrayView metafile);
};

} // namespace kit
