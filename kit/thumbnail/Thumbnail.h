#pragma once
// The small picture a drawing file carries inside itself, read without reading the drawing. A DWG
// file points from its header to a directory of pictures: a first block that is not a picture, a
// device-independent bitmap, a Windows metafile and, in newer files, a PNG picture. A DXF file
// keeps a bitmap in its THUMBNAILIMAGE section.
//
// Reading takes any bytes and never throws: a file that is no drawing, or whose directory or
// pictures do not lie within it, gives an empty thumbnail (or only the pictures that do).
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace kit {

class Thumbnail {
public:
    // Files larger than this are not read for their picture.
    static constexpr qint64 kMaxFileSize = qint64(1) << 31;

    QByteArray header;     // the directory's first block, not a picture
    QByteArray bitmap;     // information header, colour table and pixel bits
    QByteArray metafile;   // a Windows metafile, maybe with its placeable header
    QByteArray png;        // a PNG picture

    bool isEmpty() const { return bitmap.isEmpty() && metafile.isEmpty() && png.isEmpty(); }
    void clear() { *this = Thumbnail(); }

    // The picture of a DWG or DXF file, told apart by its content; empty when the file cannot be
    // read or has none.
    static Thumbnail fromFile(const QString& path);
    static Thumbnail fromDwg(QByteArrayView file);
    static Thumbnail fromDxf(QByteArrayView file);
};

} // namespace kit
