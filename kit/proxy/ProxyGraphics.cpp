#include "kit/proxy/ProxyGraphics.h"

#include "kit/db/Database.h"
#include "kit/db/Entities.h"
#include "kit/dwg/DwgBitReader.h"
#include "kit/text/TextCodec.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>

namespace kit {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Model transforms nest no deeper than this.
constexpr std::size_t kMaxTransforms = 64;
// A primitive has no more points than its command's bytes allow (24 bytes a point); this caps
// polylines of light-weight data, whose points are packed tighter.
constexpr std::uint32_t kMaxLwPoints = 1u << 20;

// A 3 x 4 transform for column vectors: p' = M p + t (the last column).
struct Transform {
    std::array<double, 12> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};

    Point3 point(const Point3& p) const
    {
        return {m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3], m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
                m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]};
    }
    Point3 vector(const Point3& v) const
    {
        return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[4] * v.x + m[5] * v.y + m[6] * v.z,
                m[8] * v.x + m[9] * v.y + m[10] * v.z};
    }
    // This transform after the other: p' = this(other(p)).
    Transform after(const Transform& o) const
    {
        Transform r;
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 4; ++col) {
                double v = col == 3 ? m[row * 4 + 3] : 0.0;
                for (int k = 0; k < 3; ++k)
                    v += m[row * 4 + k] * o.m[k * 4 + col];
                r.m[row * 4 + col] = v;
            }
        return r;
    }
    bool isIdentity() const { return *this == Transform(); }
    friend bool operator==(const Transform&, const Transform&) = default;
};

double Dot(const Point3& a, const Point3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Point3 Cross(const Point3& a, const Point3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Point3 Sub(const Point3& a, const Point3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Point3 Add(const Point3& a, const Point3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Point3 Scaled(const Point3& a, double k) { return {a.x * k, a.y * k, a.z * k}; }
double Length(const Point3& a) { return std::sqrt(Dot(a, a)); }
Point3 Unit(const Point3& a)
{
    const double l = Length(a);
    return l > 1e-12 && std::isfinite(l) ? Scaled(a, 1.0 / l) : Point3{0, 0, 1};
}
bool Finite(const Point3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The axes of the coordinate system of a normal, by the drawing format's arbitrary-axis rule.
void Axes(const Point3& normal, Point3& ax, Point3& ay)
{
    const Point3 n = Unit(normal);
    ax = std::fabs(n.x) < 1.0 / 64 && std::fabs(n.y) < 1.0 / 64 ? Unit(Cross({0, 1, 0}, n)) : Unit(Cross({0, 0, 1}, n));
    ay = Unit(Cross(n, ax));
}

// A point of the world in the coordinate system of a normal.
Point3 ToPlane(const Point3& p, const Point3& normal)
{
    Point3 ax, ay;
    Axes(normal, ax, ay);
    return {Dot(p, ax), Dot(p, ay), Dot(p, Unit(normal))};
}

// The data of one command, read front to back; a read past its end fails the reader.
class Reader {
public:
    explicit Reader(QByteArrayView data) : m_data(data) {}
    bool ok() const { return m_ok; }

    std::uint32_t u32()
    {
        if (!need(4))
            return 0;
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | static_cast<std::uint8_t>(m_data[m_at + i]);
        m_at += 4;
        return v;
    }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    double real()
    {
        if (!need(8))
            return 0.0;
        double v = 0.0;
        std::memcpy(&v, m_data.data() + m_at, 8);
        m_at += 8;
        return std::isfinite(v) ? v : 0.0;
    }
    Point3 point()
    {
        const double x = real(), y = real(), z = real();
        return {x, y, z};
    }
    // A string ended by a NUL, padded to four bytes.
    QByteArrayView bytes()
    {
        const qsizetype end = m_at <= m_data.size() ? m_data.indexOf('\0', m_at) : -1;
        if (end < 0) {
            m_ok = false;
            return {};
        }
        const QByteArrayView text = m_data.sliced(m_at, end - m_at);
        m_at = align(end + 1);
        return text;
    }
    // A UTF-16 string ended by two NUL bytes, padded to four bytes.
    QString unicode()
    {
        for (qsizetype i = m_at; i + 1 < m_data.size(); i += 2)
            if (m_data[i] == '\0' && m_data[i + 1] == '\0') {
                QString text;
                for (qsizetype k = m_at; k < i; k += 2)
                    text += QChar(static_cast<char16_t>(static_cast<std::uint8_t>(m_data[k])
                                                        | (static_cast<std::uint8_t>(m_data[k + 1]) << 8)));
                m_at = align(i + 2);
                return text;
            }
        m_ok = false;
        return {};
    }
    std::uint32_t countOf(qsizetype itemSize)
    {
        const std::uint32_t n = u32();
        if (itemSize > 0 && static_cast<qint64>(n) * itemSize > m_data.size() - m_at)
            m_ok = false;
        return m_ok ? n : 0;
    }
    QByteArrayView rest() const { return m_data.sliced(std::min(m_at, m_data.size())); }

private:
    bool need(qsizetype n)
    {
        if (!m_ok || m_data.size() - m_at < n) {
            m_ok = false;
            return false;
        }
        return true;
    }
    qsizetype align(qsizetype at) const { return (at + 3) / 4 * 4; }

    QByteArrayView m_data;
    qsizetype m_at = 0;
    bool m_ok = true;
};

// Turns commands into entities with the traits in force.
class Decoder {
public:
    Decoder(const Database* db, const Entity* owner) : m_db(db)
    {
        if (owner) {
            m_traits.layer = owner->layer;
            m_traits.linetype = owner->linetype;
            m_traits.color = owner->color;
            m_traits.lineweight = owner->lineweight;
            m_traits.linetypeScale = owner->linetypeScale;
        }
        if (db) {
            CodePage page;
            if (CodePage::ofName(db->header.codePage, page))
                m_codec.setCodePage(page);
        }
    }

    void run(QByteArrayView graphics)
    {
        // The size of the whole, the number of commands, then each command: its size (these
        // eight bytes included) and its kind.
        if (graphics.size() < 8)
            return;
        Reader head(graphics);
        head.u32();
        const std::uint32_t count = head.u32();
        qsizetype at = 8;
        for (std::uint32_t i = 0; i < count && i < static_cast<std::uint32_t>(ProxyGraphics::kMaxCommands); ++i) {
            if (graphics.size() - at < 8)
                return;
            Reader command(graphics.sliced(at, 8));
            const std::uint32_t size = command.u32();
            const std::uint32_t kind = command.u32();
            if (size < 8 || size > static_cast<std::uint64_t>(graphics.size() - at))
                return;
            play(kind, graphics.sliced(at + 8, size - 8));
            at += size;
        }
    }

    std::vector<std::unique_ptr<Entity>> take() { return std::move(m_out); }

private:
    struct Traits {
        QString layer = QStringLiteral("0");
        QString linetype = QStringLiteral("ByLayer");
        Color color;
        int lineweight = kLineWeightByLayer;
        double linetypeScale = 1.0;
        double thickness = 0.0;
    };

    void play(std::uint32_t kind, QByteArrayView data)
    {
        Reader r(data);
        switch (kind) {
        case ProxyGraphics::kCircle: circle(r); break;
        case ProxyGraphics::kCircle3p: circleThrough(r); break;
        case ProxyGraphics::kArc: arc(r); break;
        case ProxyGraphics::kArc3p: arcThrough(r); break;
        case ProxyGraphics::kPolyline: polyline(r, false, false); break;
        case ProxyGraphics::kPolygon: polyline(r, true, false); break;
        case ProxyGraphics::kPolylineWithNormal: polyline(r, false, true); break;
        case ProxyGraphics::kLwPolyline: lwPolyline(data); break;
        case ProxyGraphics::kText: text(r, false, false); break;
        case ProxyGraphics::kText2: text(r, false, true); break;
        case ProxyGraphics::kUnicodeText: text(r, true, false); break;
        case ProxyGraphics::kUnicodeText2: text(r, true, true); break;
        case ProxyGraphics::kColor: {
            const std::uint32_t index = r.u32();
            m_traits.color = Color{index <= 256 ? static_cast<int>(index) : Color::kByLayer, false, 0};
            break;
        }
        case ProxyGraphics::kTrueColor: trueColor(r.u32()); break;
        case ProxyGraphics::kLayer: m_traits.layer = tableName(m_db ? &m_db->layers : nullptr, r.u32(), QStringLiteral("0")); break;
        case ProxyGraphics::kLinetype: linetype(r.u32()); break;
        case ProxyGraphics::kLineweight: {
            const std::int32_t weight = r.i32();
            m_traits.lineweight = weight >= 0 && weight <= 211 ? weight : (weight < 0 && weight >= -3 ? weight : kLineWeightDefault);
            break;
        }
        case ProxyGraphics::kLinetypeScale: {
            const double scale = r.real();
            m_traits.linetypeScale = scale > 0 ? scale : 1.0;
            break;
        }
        case ProxyGraphics::kThickness: m_traits.thickness = r.real(); break;
        case ProxyGraphics::kPushMatrix:
        case ProxyGraphics::kPushMatrix2: pushTransform(r); break;
        case ProxyGraphics::kPopMatrix:
            if (!m_transforms.empty())
                m_transforms.pop_back();
            break;
        default:
            break;
        }
    }

    template <class Record>
    QString tableName(const SymbolTable<Record>* table, std::uint32_t index, const QString& fallback) const
    {
        return table && index < table->size() ? table->at(index)->name : fallback;
    }

    void linetype(std::uint32_t index)
    {
        // Indexes past the table stand for ByLayer and ByBlock.
        if (m_db && index < m_db->linetypes.size())
            m_traits.linetype = m_db->linetypes.at(index)->name;
        else
            m_traits.linetype = index == 32766 ? QStringLiteral("ByBlock") : QStringLiteral("ByLayer");
    }

    void trueColor(std::uint32_t word)
    {
        // The top byte says what the rest is: 0xC0 by layer, 0xC1 by block, 0xC2 a colour, 0xC3
        // an index.
        switch (word >> 24) {
        case 0xC0: m_traits.color = Color{Color::kByLayer, false, 0}; break;
        case 0xC1: m_traits.color = Color{Color::kByBlock, false, 0}; break;
        case 0xC3: m_traits.color = Color{static_cast<int>(word & 0xFF), false, 0}; break;
        default: m_traits.color = Color{Color::kByLayer, true, word & 0xFFFFFF}; break;
        }
    }

    void pushTransform(Reader& r)
    {
        // Sixteen numbers, row by row; the last row holds no more than the projective part.
        std::array<double, 16> values{};
        for (double& v : values)
            v = r.real();
        if (!r.ok() || m_transforms.size() >= kMaxTransforms)
            return;
        Transform pushed;
        std::copy(values.begin(), values.begin() + 12, pushed.m.begin());
        m_transforms.push_back(current().after(pushed));
    }

    Transform current() const { return m_transforms.empty() ? Transform() : m_transforms.back(); }

    template <class T>
    T* addEntity(std::unique_ptr<T> entity)
    {
        entity->layer = m_traits.layer;
        entity->linetype = m_traits.linetype;
        entity->color = m_traits.color;
        entity->lineweight = m_traits.lineweight;
        entity->linetypeScale = m_traits.linetypeScale;
        T* raw = entity.get();
        m_out.push_back(std::move(entity));
        return raw;
    }

    // A circle or arc of the world, its normal and start direction taken through the transform.
    void circleOrArc(const Point3& centre, double radius, const Point3& normal, const Point3* startVector, double sweep)
    {
        const Transform t = current();
        const Point3 c = t.point(centre);
        Point3 n = Unit(t.vector(normal));
        // The radius scales with the transform's scale in the plane of the circle.
        Point3 ax, ay;
        Axes(normal, ax, ay);
        const double scale = Length(t.vector(ax));
        const double r = radius * (scale > 0 ? scale : 1.0);
        if (!(r > 0) || !std::isfinite(r) || !Finite(c))
            return;
        if (!startVector) {
            auto circle = std::make_unique<Circle>();
            circle->center = ToPlane(c, n);
            circle->radius = r;
            circle->normal = n;
            circle->thickness = m_traits.thickness;
            addEntity(std::move(circle));
            return;
        }
        // A negative sweep runs clockwise: the same arc counter-clockwise about the other normal.
        if (sweep < 0)
            n = Scaled(n, -1);
        Point3 nx, ny;
        Axes(n, nx, ny);
        const Point3 start = t.vector(*startVector);
        const double startAngle = std::atan2(Dot(start, ny), Dot(start, nx));
        const double span = std::min(std::fabs(sweep), 2 * kPi);
        if (!std::isfinite(startAngle) || !(span > 0))
            return;
        auto arc = std::make_unique<Arc>();
        arc->center = ToPlane(c, n);
        arc->radius = r;
        arc->normal = n;
        arc->startAngle = startAngle;
        arc->endAngle = startAngle + span;
        arc->thickness = m_traits.thickness;
        addEntity(std::move(arc));
    }

    void circle(Reader& r)
    {
        const Point3 centre = r.point();
        const double radius = r.real();
        const Point3 normal = r.point();
        if (r.ok())
            circleOrArc(centre, radius, normal, nullptr, 0);
    }

    void arc(Reader& r)
    {
        const Point3 centre = r.point();
        const double radius = r.real();
        const Point3 normal = r.point();
        const Point3 start = r.point();
        const double sweep = r.real();
        if (r.ok())
            circleOrArc(centre, radius, normal, &start, sweep);
    }

    // The circle through three points: its centre and normal; false when they lie on a line.
    static bool Through(const Point3& a, const Point3& b, const Point3& c, Point3& centre, Point3& normal)
    {
        const Point3 ab = Sub(b, a), ac = Sub(c, a);
        const Point3 n = Cross(ab, ac);
        const double nn = Dot(n, n);
        if (!(nn > 1e-24) || !std::isfinite(nn))
            return false;
        const Point3 term = Add(Scaled(Cross(n, ab), Dot(ac, ac)), Scaled(Cross(ac, n), Dot(ab, ab)));
        centre = Add(a, Scaled(term, 0.5 / nn));
        normal = Unit(n);
        return Finite(centre);
    }

    void circleThrough(Reader& r)
    {
        const Point3 a = r.point(), b = r.point(), c = r.point();
        Point3 centre, normal;
        if (r.ok() && Through(a, b, c, centre, normal))
            circleOrArc(centre, Length(Sub(a, centre)), normal, nullptr, 0);
    }

    void arcThrough(Reader& r)
    {
        // From the first point through the second to the third: counter-clockwise about the
        // normal of the three points in that order.
        const Point3 a = r.point(), b = r.point(), c = r.point();
        Point3 centre, normal;
        if (!r.ok() || !Through(a, b, c, centre, normal))
            return;
        Point3 nx, ny;
        Axes(normal, nx, ny);
        const Point3 sa = Sub(a, centre), sc = Sub(c, centre);
        const double from = std::atan2(Dot(sa, ny), Dot(sa, nx));
        double to = std::atan2(Dot(sc, ny), Dot(sc, nx));
        while (to <= from)
            to += 2 * kPi;
        circleOrArc(centre, Length(sa), normal, &sa, to - from);
    }

    void polyline(Reader& r, bool closed, bool withNormal)
    {
        const std::uint32_t count = r.countOf(24);
        std::vector<Point3> points;
        points.reserve(count);
        for (std::uint32_t i = 0; i < count && r.ok(); ++i)
            points.push_back(current().point(r.point()));
        if (withNormal)
            r.point();
        if (!r.ok())
            return;
        addChain(points, closed);
    }

    // Two points make a line; a chain in one plane parallel to the ground a light-weight
    // polyline; any other chain a 3D polyline.
    void addChain(const std::vector<Point3>& points, bool closed)
    {
        for (const Point3& p : points)
            if (!Finite(p))
                return;
        if (points.size() < 2)
            return;
        if (points.size() == 2 && !closed) {
            auto line = std::make_unique<Line>();
            line->start = points[0];
            line->end = points[1];
            line->thickness = m_traits.thickness;
            addEntity(std::move(line));
            return;
        }
        const bool flat = std::all_of(points.begin(), points.end(), [&](const Point3& p) { return p.z == points[0].z; });
        if (flat) {
            auto pl = std::make_unique<LwPolyline>();
            for (const Point3& p : points)
                pl->vertices.push_back({p.x, p.y, 0.0, 0.0, 0.0});
            pl->closed = closed;
            pl->elevation = points[0].z;
            pl->thickness = m_traits.thickness;
            addEntity(std::move(pl));
            return;
        }
        auto pl = std::make_unique<Polyline>();
        pl->flags = Polyline::kIs3d | (closed ? Polyline::kClosed : 0);
        for (const Point3& p : points) {
            Polyline::Vertex v;
            v.position = p;
            v.flags = Polyline::k3dVertex;
            pl->vertices.push_back(v);
        }
        addEntity(std::move(pl));
    }

    // The light-weight polyline as the drawing format packs it, bit by bit.
    void lwPolyline(QByteArrayView data)
    {
        DwgBitReader r(reinterpret_cast<const std::uint8_t*>(data.data()), static_cast<std::size_t>(data.size()));
        const int flags = r.BS();
        auto pl = std::make_unique<LwPolyline>();
        if (flags & 4)
            pl->constantWidth = r.BD();
        if (flags & 8)
            pl->elevation = r.BD();
        if (flags & 2)
            pl->thickness = r.BD();
        if (flags & 1)
            pl->normal = Point3{r.BD(), r.BD(), r.BD()};
        const std::uint32_t points = static_cast<std::uint32_t>(r.BL());
        const std::uint32_t bulges = (flags & 16) ? static_cast<std::uint32_t>(r.BL()) : 0;
        const bool vertexIds = m_db && m_db->header.version >= QLatin1String("AC1024");
        const std::uint32_t ids = vertexIds ? static_cast<std::uint32_t>(r.BL()) : 0;
        const std::uint32_t widths = (flags & 32) ? static_cast<std::uint32_t>(r.BL()) : 0;
        // Every count needs at least two bits an item.
        const std::uint64_t room = r.bitsLeft() / 2;
        if (!r.ok() || points > kMaxLwPoints || points > room || bulges > room || ids > room || widths > room)
            return;
        pl->closed = (flags & 512) != 0;
        DwgPoint previous = r.RD2();
        pl->vertices.push_back({previous.x, previous.y, 0, 0, 0});
        for (std::uint32_t i = 1; i < points && r.ok(); ++i) {
            const double x = r.DD(previous.x);
            const double y = r.DD(previous.y);
            previous = {x, y, 0};
            pl->vertices.push_back({x, y, 0, 0, 0});
        }
        for (std::uint32_t i = 0; i < bulges && r.ok(); ++i) {
            const double bulge = r.BD();
            if (i < pl->vertices.size())
                pl->vertices[i].bulge = std::isfinite(bulge) ? bulge : 0.0;
        }
        for (std::uint32_t i = 0; i < ids && r.ok(); ++i)
            r.BL();
        for (std::uint32_t i = 0; i < widths && r.ok(); ++i) {
            const double start = r.BD(), end = r.BD();
            if (i < pl->vertices.size()) {
                pl->vertices[i].startWidth = start;
                pl->vertices[i].endWidth = end;
            }
        }
        if (!r.ok() || points == 0)
            return;
        // The polyline's vertices in the plane of its normal; a transform other than none moves
        // them as points of the world (for a polyline in the ground plane).
        const Transform t = current();
        if (!t.isIdentity()) {
            for (auto& v : pl->vertices) {
                const Point3 p = t.point({v.x, v.y, pl->elevation});
                v.x = p.x;
                v.y = p.y;
            }
        }
        addEntity(std::move(pl));
    }

    void text(Reader& r, bool unicode, bool extended)
    {
        const Point3 position = r.point();
        const Point3 normal = r.point();
        const Point3 direction = r.point();
        double height = 0, widthFactor = 1, oblique = 0;
        QString contents;
        QString font;
        bool backwards = false, upsideDown = false;
        if (!extended) {
            height = r.real();
            widthFactor = r.real();
            oblique = r.real();
            contents = unicode ? r.unicode() : decode(r.bytes());
        } else {
            contents = unicode ? r.unicode() : decode(r.bytes());
            r.i32();   // the length of the string
            r.i32();   // raw: control codes left as they are
            height = r.real();
            widthFactor = r.real();
            oblique = r.real();
            r.real();  // tracking
            backwards = r.u32() != 0;
            upsideDown = r.u32() != 0;
            r.u32();   // vertical
            r.u32();   // underlined
            r.u32();   // overlined
            if (unicode) {
                for (int i = 0; i < 4; ++i)
                    r.u32();   // bold, italic, character set, pitch
                r.unicode();   // type face
                font = r.unicode();
            } else {
                font = decode(r.bytes());
            }
        }
        if (!r.ok() || contents.isEmpty() || !(height > 0))
            return;
        const Transform t = current();
        const Point3 at = t.point(position);
        const Point3 n = Unit(t.vector(normal));
        const Point3 along = t.vector(direction);
        Point3 nx, ny;
        Axes(n, nx, ny);
        auto entity = std::make_unique<Text>();
        entity->text = contents;
        entity->position = ToPlane(at, n);
        entity->normal = n;
        entity->rotation = std::atan2(Dot(along, ny), Dot(along, nx));
        entity->height = height * (Length(t.vector(ny)) > 0 ? Length(t.vector(ny)) : 1.0);
        entity->widthFactor = widthFactor > 0 ? widthFactor : 1.0;
        entity->oblique = std::isfinite(oblique) ? oblique : 0.0;
        entity->generationFlags = (backwards ? 2 : 0) | (upsideDown ? 4 : 0);
        entity->style = styleOf(font);
        entity->thickness = m_traits.thickness;
        if (!Finite(entity->position) || !std::isfinite(entity->rotation) || !std::isfinite(entity->height))
            return;
        addEntity(std::move(entity));
    }

    QString decode(QByteArrayView bytes)
    {
        return m_codec.decode(std::string_view(bytes.data(), static_cast<std::size_t>(bytes.size())));
    }

    // The drawing's text style that uses the font; "Standard" when none does.
    QString styleOf(const QString& font) const
    {
        if (m_db && !font.isEmpty())
            for (const auto& style : m_db->textStyles.records())
                if (!style->isShapeFile() && style->fontFile.compare(font, Qt::CaseInsensitive) == 0)
                    return style->name;
        return QStringLiteral("Standard");
    }

    const Database* m_db;
    TextCodec m_codec;
    Traits m_traits;
    std::vector<Transform> m_transforms;
    std::vector<std::unique_ptr<Entity>> m_out;
};

} // namespace

std::vector<std::unique_ptr<Entity>> ProxyGraphics::decode(QByteArrayView graphics, const Database* database,
                                                           const Entity* owner)
{
    try {
        Decoder decoder(database, owner);
        decoder.run(graphics);
        return decoder.take();
    } catch (const std::bad_alloc&) {
        return {};
    }
}

} // namespace kit
