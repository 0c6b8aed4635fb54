#pragma once
// Pictures and preview-carrying files for tests: device-independent bitmaps made from images,
// small metafiles, and a DWG file that holds nothing but its picture directory.
#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <initializer_list>
#include <utility>

namespace kittest {

inline void PutLE(QByteArray& out, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The bitmap of an image as a preview stores it: a bitmap file without its 14-byte file header.
inline QByteArray DibOf(const QImage& image)
{
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return file.mid(14);
}

inline QByteArray PngOf(const QImage& image)
{
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return file;
}

// One metafile record: its size in words, its function, its parameter words.
inline QByteArray WmfRecord(quint16 function, std::initializer_list<int> words)
{
    QByteArray r;
    PutLE(r, static_cast<quint32>(3 + words.size()), 4);
    PutLE(r, function, 2);
    for (int w : words)
        PutLE(r, static_cast<quint32>(static_cast<quint16>(w)), 2);
    return r;
}

// A placeable metafile of a window width x height units at unitsPerInch: a red filled rectangle
// over the left half and a blue line across the middle.
inline QByteArray PlaceableWmf(int width, int height, int unitsPerInch)
{
    QByteArray records;
    records += WmfRecord(0x020B, {0, 0});                                    // window origin
    records += WmfRecord(0x020C, {height, width});                           // window extent
    records += WmfRecord(0x02FC, {0, 0x00FF, 0x0000, 0});                    // red solid brush
    records += WmfRecord(0x02FA, {5, 0, 0, 0, 0});                           // null pen
    records += WmfRecord(0x012D, {0});
    records += WmfRecord(0x012D, {1});
    records += WmfRecord(0x041B, {height, width / 2, 0, 0});                 // rectangle
    records += WmfRecord(0x02FA, {0, 1, 0, 0x0000, 0x00FF});                 // blue pen
    records += WmfRecord(0x012D, {2});
    records += WmfRecord(0x0214, {height / 2, 0});                           // move to
    records += WmfRecord(0x0213, {height / 2, width});                       // line to
    records += WmfRecord(0x0000, {});
    QByteArray wmf;
    PutLE(wmf, 0x9AC6CDD7u, 4);
    PutLE(wmf, 0, 2);
    for (int v : {0, 0, width, height})
        PutLE(wmf, static_cast<quint32>(static_cast<quint16>(v)), 2);
    PutLE(wmf, static_cast<quint32>(unitsPerInch), 2);
    PutLE(wmf, 0, 4);
    PutLE(wmf, 0, 2);
    // The metafile header: disk type, 9 header words, version, size in words, objects, largest
    // record, no parameters.
    const quint32 words = static_cast<quint32>(9 + records.size() / 2);
    PutLE(wmf, 2, 2);
    PutLE(wmf, 9, 2);
    PutLE(wmf, 0x0300, 2);
    PutLE(wmf, words, 4);
    PutLE(wmf, 3, 2);
    PutLE(wmf, 16, 4);
    PutLE(wmf, 0, 2);
    return wmf + records;
}

// A DWG file that is nothing but its version, the address of its picture directory and the
// directory with its pictures: entries of kind 1 (first block), 2 (bitmap), 3 (metafile) or
// 6 (PNG).
inline QByteArray DwgWithPictures(std::initializer_list<std::pair<int, QByteArray>> pictures)
{
    static const unsigned char sentinel[16] = {0x1F, 0x25, 0x6D, 0x07, 0xD4, 0x36, 0x28, 0x28,
                                               0x9D, 0x57, 0xCA, 0x3F, 0x9D, 0x44, 0x10, 0x2B};
    QByteArray file("AC1015");
    file.append(QByteArray(0x0D - file.size(), '\0'));
    const quint32 directory = 0x20;
    PutLE(file, directory, 4);
    file.append(QByteArray(static_cast<qsizetype>(directory) - file.size(), '\0'));
    file.append(reinterpret_cast<const char*>(sentinel), 16);
    quint32 overall = 0;
    for (const auto& p : pictures)
        overall += static_cast<quint32>(p.second.size());
    PutLE(file, overall, 4);
    file.append(static_cast<char>(pictures.size()));
    quint32 at = static_cast<quint32>(file.size() + 9 * pictures.size());
    for (const auto& p : pictures) {
        file.append(static_cast<char>(p.first));
        PutLE(file, at, 4);
        PutLE(file, static_cast<quint32>(p.second.size()), 4);
        at += static_cast<quint32>(p.second.size());
    }
    for (const auto& p : pictures)
        file += p.second;
    return file;
}

} // namespace kittest
