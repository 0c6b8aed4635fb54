#pragma once
// Writes the graphics of proxy entities for tests, command by command, as applications store them:
// the size of the whole and the number of commands, then each command with its size and kind.
#include "kit/db/Point3.h"
#include "kit/proxy/ProxyGraphics.h"

#include <QByteArray>
#include <QString>

#include <cstring>
#include <initializer_list>
#include <vector>

namespace kittest {

class ProxyGraphicsWriter {
public:
    using Command = kit::ProxyGraphics::Command;

    ProxyGraphicsWriter& polyline(std::initializer_list<kit::Point3> points) { return chain(Command::kPolyline, points); }
    ProxyGraphicsWriter& polygon(std::initializer_list<kit::Point3> points) { return chain(Command::kPolygon, points); }
    ProxyGraphicsWriter& circle(const kit::Point3& centre, double radius, const kit::Point3& normal = {0, 0, 1})
    {
        QByteArray d;
        point(d, centre);
        real(d, radius);
        point(d, normal);
        return add(Command::kCircle, d);
    }
    ProxyGraphicsWriter& arc(const kit::Point3& centre, double radius, const kit::Point3& start, double sweep,
                             const kit::Point3& normal = {0, 0, 1})
    {
        QByteArray d;
        point(d, centre);
        real(d, radius);
        point(d, normal);
        point(d, start);
        real(d, sweep);
        word(d, 0);
        return add(Command::kArc, d);
    }
    ProxyGraphicsWriter& arcThrough(const kit::Point3& a, const kit::Point3& b, const kit::Point3& c)
    {
        QByteArray d;
        point(d, a);
        point(d, b);
        point(d, c);
        word(d, 0);
        return add(Command::kArc3p, d);
    }
    // A text in the drawing's code page (bytes as given).
    ProxyGraphicsWriter& text(const kit::Point3& at, double height, const QByteArray& bytes, const kit::Point3& direction = {1, 0, 0})
    {
        QByteArray d;
        point(d, at);
        point(d, {0, 0, 1});
        point(d, direction);
        real(d, height);
        real(d, 1.0);
        real(d, 0.0);
        padded(d, bytes, 1);
        return add(Command::kText, d);
    }
    ProxyGraphicsWriter& unicodeText(const kit::Point3& at, double height, const QString& text)
    {
        QByteArray d;
        point(d, at);
        point(d, {0, 0, 1});
        point(d, {1, 0, 0});
        real(d, height);
        real(d, 1.0);
        real(d, 0.0);
        padded(d, QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2), 2);
        return add(Command::kUnicodeText, d);
    }
    // A text with its font: the kind the extended text commands carry.
    ProxyGraphicsWriter& text2(const kit::Point3& at, double height, const QByteArray& bytes, const QByteArray& font)
    {
        QByteArray d;
        point(d, at);
        point(d, {0, 0, 1});
        point(d, {1, 0, 0});
        padded(d, bytes, 1);
        word(d, static_cast<quint32>(bytes.size()));
        word(d, 0);
        real(d, height);
        real(d, 0.8);
        real(d, 0.0);
        real(d, 1.0);
        for (int i = 0; i < 5; ++i)
            word(d, 0);
        padded(d, font, 1);
        padded(d, QByteArray(), 1);
        return add(Command::kText2, d);
    }
    ProxyGraphicsWriter& color(quint32 index) { return traitWord(Command::kColor, index); }
    ProxyGraphicsWriter& layer(quint32 index) { return traitWord(Command::kLayer, index); }
    ProxyGraphicsWriter& lineweight(quint32 weight) { return traitWord(Command::kLineweight, weight); }
    // A translation pushed as a model transform.
    ProxyGraphicsWriter& pushTranslation(double dx, double dy)
    {
        QByteArray d;
        for (double v : {1.0, 0.0, 0.0, dx, 0.0, 1.0, 0.0, dy, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0})
            real(d, v);
        return add(Command::kPushMatrix, d);
    }
    ProxyGraphicsWriter& pop() { return add(Command::kPopMatrix, QByteArray()); }
    // A command of any kind with any data, for damaged graphics.
    ProxyGraphicsWriter& raw(quint32 kind, const QByteArray& data) { return add(static_cast<Command>(kind), data); }
    // A light-weight polyline packed bit by bit: its points, the first bulge.
    ProxyGraphicsWriter& lwPolyline(const std::vector<std::pair<double, double>>& points, double firstBulge, bool closed)
    {
        Bits b;
        b.bitShort(16 | (closed ? 512 : 0));   // bulges follow
        b.bitLong(static_cast<quint32>(points.size()));
        b.bitLong(static_cast<quint32>(points.size()));
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (i == 0) {
                b.raw(points[i].first);
                b.raw(points[i].second);
            } else {
                b.defaulted(points[i].first);
                b.defaulted(points[i].second);
            }
        }
        for (std::size_t i = 0; i < points.size(); ++i)
            b.bitDouble(i == 0 ? firstBulge : 0.0);
        return add(Command::kLwPolyline, b.bytes);
    }

    QByteArray bytes() const
    {
        QByteArray out;
        word(out, static_cast<quint32>(8 + m_body.size()));
        word(out, m_count);
        return out + m_body;
    }

private:
    // Bits most significant first, as the drawing format packs them.
    struct Bits {
        QByteArray bytes;
        int used = 8;
        void bit(int b)
        {
            if (used == 8) {
                bytes.append('\0');
                used = 0;
            }
            if (b)
                bytes.back() = static_cast<char>(bytes.back() | (0x80 >> used));
            ++used;
        }
        void bits(quint64 value, int count)
        {
            for (int i = count - 1; i >= 0; --i)
                bit(static_cast<int>((value >> i) & 1));
        }
        void littleEndian(quint64 value, int byteCount)
        {
            for (int i = 0; i < byteCount; ++i)
                bits((value >> (8 * i)) & 0xFF, 8);
        }
        void bitShort(quint16 v) { bits(0, 2), littleEndian(v, 2); }
        void bitLong(quint32 v) { bits(0, 2), littleEndian(v, 4); }
        void raw(double v)
        {
            quint64 u = 0;
            std::memcpy(&u, &v, 8);
            littleEndian(u, 8);
        }
        void bitDouble(double v) { bits(0, 2), raw(v); }
        void defaulted(double v) { bits(3, 2), raw(v); }
    };

    static void word(QByteArray& d, quint32 v)
    {
        for (int i = 0; i < 4; ++i)
            d.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
    static void real(QByteArray& d, double v) { d.append(reinterpret_cast<const char*>(&v), 8); }
    static void point(QByteArray& d, const kit::Point3& p)
    {
        real(d, p.x);
        real(d, p.y);
        real(d, p.z);
    }
    // A string, its NUL (one or two bytes) and zeros up to a multiple of four.
    static void padded(QByteArray& d, const QByteArray& bytes, int nulBytes)
    {
        d += bytes;
        d.append(QByteArray(nulBytes, '\0'));
        while (d.size() % 4)
            d.append('\0');
    }
    ProxyGraphicsWriter& chain(Command kind, std::initializer_list<kit::Point3> points)
    {
        QByteArray d;
        word(d, static_cast<quint32>(points.size()));
        for (const kit::Point3& p : points)
            point(d, p);
        return add(kind, d);
    }
    ProxyGraphicsWriter& traitWord(Command kind, quint32 value)
    {
        QByteArray d;
        word(d, value);
        return add(kind, d);
    }
    ProxyGraphicsWriter& add(Command kind, const QByteArray& data)
    {
        word(m_body, static_cast<quint32>(8 + data.size()));
        word(m_body, static_cast<quint32>(kind));
        m_body += data;
        ++m_count;
        return *this;
    }

    QByteArray m_body;
    quint32 m_count = 0;
};

} // namespace kittest
