#include "kit/plotstyle/PlotStyleFile.h"

#include "kit/render/IndexPalette.h"

#include <QList>

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kit {

namespace {

constexpr QByteArrayView kVersionTag("PIAFILEVERSION_");
constexpr QByteArrayView kCodecTag("pmzlibcodec");
// The header line and the codec name lie within the first bytes of a table file.
constexpr qsizetype kHeaderSpan = 96;
// Groups nest no deeper than this in a table ("plot_style{ 0{ ... } }").
constexpr int kMaxDepth = 8;
// Lineweight indexes and colour-dependent styles beyond these are not taken.
constexpr int kMaxLineweights = 1024;
constexpr int kColorStyles = 255;

// Colour words of a table: the top byte says what the rest is.
constexpr std::uint32_t kObjectColor = 0xFFFFFFFFu;
constexpr std::uint32_t kObjectColorIndex = 0xC3FFFFFFu;
constexpr std::uint8_t kByLayer = 0xC0, kByBlock = 0xC1, kRgb = 0xC2, kIndex = 0xC3;

std::uint32_t LE32(QByteArrayView d, qsizetype at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<std::uint8_t>(d[at + i]);
    return v;
}

// The text of a table: "key=value" lines and groups "name{" ... "}".
struct Group {
    QList<std::pair<QString, QString>> values;
    QList<std::pair<QString, Group>> groups;

    QString value(const char* key, const QString& fallback = QString()) const
    {
        for (const auto& [k, v] : values)
            if (k == QLatin1String(key))
                return v;
        return fallback;
    }
    const Group* group(const char* key) const
    {
        for (const auto& [k, g] : groups)
            if (k == QLatin1String(key))
                return &g;
        return nullptr;
    }
};

bool ParseGroups(const QByteArray& text, Group& root)
{
    QList<Group*> open{&root};
    for (const QByteArray& raw : text.split('\n')) {
        const QString line = QString::fromLatin1(raw).trimmed();
        if (line.isEmpty())
            continue;
        if (line == QLatin1String("}")) {
            if (open.size() == 1)
                return false;
            open.removeLast();
            continue;
        }
        if (line.endsWith(QLatin1Char('{'))) {
            if (open.size() > kMaxDepth)
                return false;
            Group* parent = open.last();
            parent->groups.append({line.chopped(1).trimmed(), Group()});
            open.append(&parent->groups.last().second);
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        QString value = line.mid(equals + 1);
        // Strings start with a quote and run to the end of the line.
        if (value.startsWith(QLatin1Char('"')))
            value = value.mid(1);
        open.last()->values.append({line.left(equals).trimmed(), value});
    }
    return open.size() == 1;
}

int Int(const QString& text, int fallback)
{
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    return ok && v >= INT32_MIN && v <= UINT32_MAX ? static_cast<int>(static_cast<std::uint32_t>(v)) : fallback;
}

double Real(const QString& text, double fallback)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : fallback;
}

bool Bool(const QString& text, bool fallback)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
        return false;
    return fallback;
}

// Sets the style's colour from a colour word; false when the word leaves the object's colour.
bool ReadColor(std::uint32_t word, QRgb& color)
{
    if (word == kObjectColor || word == kObjectColorIndex)
        return false;
    switch (static_cast<std::uint8_t>(word >> 24)) {
    case kByLayer:
    case kByBlock:
        return false;
    case kIndex: {
        const int index = static_cast<int>(word & 0xFF);
        if (index < 1 || index > 255)
            return false;
        color = IndexPalette::lightBackground()[static_cast<std::size_t>(index)];
        return true;
    }
    case kRgb:
    default:
        color = 0xFF000000u | (word & 0xFFFFFFu);
        return true;
    }
}

PlotStyleFile::Style ReadStyle(const Group& g)
{
    PlotStyleFile::Style s;
    s.name = g.value("name");
    s.description = g.value("description");
    const QString colour = g.value("mode_color", g.value("color"));
    if (!colour.isEmpty())
        s.objectColor = !ReadColor(static_cast<std::uint32_t>(Int(colour, -1)), s.color);
    s.colorPolicy = Int(g.value("color_policy"), s.colorPolicy);
    s.screen = std::clamp(Int(g.value("screen"), s.screen), 0, 100);
    s.linePatternSize = Real(g.value("linepattern_size"), s.linePatternSize);
    s.linetype = Int(g.value("linetype"), s.linetype);
    s.adaptiveLinetype = Bool(g.value("adaptive_linetype"), s.adaptiveLinetype);
    s.lineweight = Int(g.value("lineweight"), s.lineweight);
    s.endStyle = Int(g.value("end_style"), s.endStyle);
    s.joinStyle = Int(g.value("join_style"), s.joinStyle);
    s.fillStyle = Int(g.value("fill_style"), s.fillStyle);
    return s;
}

// Inflates a zlib stream, giving up past the limit.
QByteArray Inflate(QByteArrayView stream, qsizetype limit)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return {};
    QByteArray out;
    char chunk[16384];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    int status = Z_OK;
    while (status == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        status = inflate(&z, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            break;
        out.append(chunk, static_cast<qsizetype>(sizeof chunk - z.avail_out));
        if (out.size() > limit || (status == Z_OK && z.avail_in == 0 && z.avail_out != 0))
            break;
    }
    inflateEnd(&z);
    return status == Z_STREAM_END && out.size() <= limit ? out : QByteArray();
}

} // namespace

QByteArray PlotStyleFile::fileOf(const QByteArray& text, bool named)
{
    const QByteArray body = text + '\0';
    const QByteArray stream = qCompress(body).mid(4);   // without Qt's size prefix
    QByteArray out(named ? "PIAFILEVERSION_2.0,STBVER1,compress\r\npmzlibcodec"
                         : "PIAFILEVERSION_2.0,CTBVER1,compress\r\npmzlibcodec");
    auto put32 = [&out](quint32 v) {
        for (int i = 0; i < 4; ++i)
            out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    put32(0);
    put32(static_cast<quint32>(body.size()));
    put32(static_cast<quint32>(stream.size()));
    return out + stream;
}

QByteArray PlotStyleFile::textOf(QByteArrayView bytes, bool* named)
{
    if (!bytes.startsWith(kVersionTag))
        return {};
    const QByteArrayView head = bytes.first(std::min(bytes.size(), kHeaderSpan));
    const qsizetype lineEnd = head.indexOf('\n');
    const QByteArrayView line = lineEnd < 0 ? head : head.first(lineEnd);
    const bool colorDependent = line.contains(QByteArrayView("CTBVER"));
    const bool isNamed = line.contains(QByteArrayView("STBVER"));
    if (colorDependent == isNamed)
        return {};
    if (named)
        *named = isNamed;
    const qsizetype codec = head.indexOf(kCodecTag);
    if (codec < 0)
        return {};
    // The check value, the size of the text and the size of the stream.
    const qsizetype sizes = codec + kCodecTag.size();
    if (bytes.size() - sizes < 12)
        return {};
    const std::uint32_t textSize = LE32(bytes, sizes + 4);
    const std::uint32_t streamSize = LE32(bytes, sizes + 8);
    const qsizetype streamAt = sizes + 12;
    if (textSize > static_cast<std::uint32_t>(kMaxText) || streamSize > static_cast<std::uint64_t>(bytes.size() - streamAt))
        return {};
    QByteArray text = Inflate(bytes.sliced(streamAt, streamSize), std::max<qsizetype>(textSize, 1));
    // The text ends with a NUL.
    while (!text.isEmpty() && text.back() == '\0')
        text.chop(1);
    return text;
}

std::unique_ptr<PlotStyleFile> PlotStyleFile::fromBytes(QByteArrayView bytes)
{
    bool named = false;
    const QByteArray text = textOf(bytes, &named);
    if (text.isEmpty())
        return nullptr;
    return fromText(text, named);
}

std::unique_ptr<PlotStyleFile> PlotStyleFile::fromText(const QByteArray& text, bool named)
{
    if (text.size() > kMaxText)
        return nullptr;
    auto table = std::make_unique<PlotStyleFile>();
    table->m_named = named;
    return table->parse(text) ? std::move(table) : nullptr;
}

std::unique_ptr<PlotStyleFile> PlotStyleFile::read(QIODevice& file)
{
    // A table's stream is a little larger than its text at most.
    const QByteArray bytes = file.read(kMaxText + 1024);
    return fromBytes(bytes);
}

bool PlotStyleFile::parse(const QByteArray& text)
{
    Group root;
    if (!ParseGroups(text, root))
        return false;
    m_description = root.value("description");
    if (const Group* weights = root.group("custom_lineweight_table")) {
        for (const auto& [key, value] : weights->values) {
            bool ok = false;
            const int index = key.toInt(&ok);
            if (!ok || index < 0 || index >= kMaxLineweights)
                continue;
            if (static_cast<std::size_t>(index) >= m_lineweights.size())
                m_lineweights.resize(static_cast<std::size_t>(index) + 1, 0.0);
            m_lineweights[static_cast<std::size_t>(index)] = std::max(0.0, Real(value, 0.0));
        }
    }
    const Group* styles = root.group("plot_style");
    if (!styles)
        return false;
    if (m_named) {
        for (const auto& entry : styles->groups)
            m_styles.push_back(ReadStyle(entry.second));
    } else {
        // One style per colour index, the group's number one less than the index.
        m_styles.resize(kColorStyles);
        for (const auto& [key, group] : styles->groups) {
            bool ok = false;
            const int index = key.toInt(&ok);
            if (ok && index >= 0 && index < kColorStyles)
                m_styles[static_cast<std::size_t>(index)] = ReadStyle(group);
        }
    }
    return true;
}

const PlotStyleFile::Style* PlotStyleFile::styleOf(int colorIndex) const
{
    if (m_named || colorIndex < 1 || colorIndex > static_cast<int>(m_styles.size()))
        return nullptr;
    return &m_styles[static_cast<std::size_t>(colorIndex - 1)];
}

const PlotStyleFile::Style* PlotStyleFile::styleNamed(const QString& name) const
{
    if (!m_named)
        return nullptr;
    const QString wanted = name.isEmpty() ? QStringLiteral("Normal") : name;
    for (const Style& style : m_styles)
        if (style.name.compare(wanted, Qt::CaseInsensitive) == 0)
            return &style;
    return nullptr;
}

void PlotStyleFile::apply(Pen& pen) const
{
    const Style* style = m_named ? styleNamed(pen.plotStyle) : styleOf(pen.colorIndex);
    if (!style)
        return;
    if (!style->objectColor)
        pen.color = style->color;
    if (style->colorPolicy & 2)
        pen.color = IndexPalette::toGrey(pen.color);
    if (style->screen < 100) {
        // Screening takes the colour towards white.
        auto screened = [&](int channel) { return 255 - (255 - channel) * style->screen / 100; };
        pen.color = qRgba(screened(qRed(pen.color)), screened(qGreen(pen.color)), screened(qBlue(pen.color)),
                          qAlpha(pen.color));
    }
    if (style->lineweight > 0 && static_cast<std::size_t>(style->lineweight) < m_lineweights.size())
        pen.lineweight = static_cast<int>(std::lround(m_lineweights[static_cast<std::size_t>(style->lineweight)] * 100));
    if (style->linetype != kObjectLinetype && style->linetype >= 0 && style->linetype <= 30) {
        pen.linetype = style->linetype;
        pen.linePatternSize = style->linePatternSize > 0 ? style->linePatternSize : 0.5;
    }
    if (style->fillStyle != kObjectFill && style->fillStyle >= 64 && style->fillStyle <= 72)
        pen.fillStyle = style->fillStyle;
    if (style->endStyle != kObjectEnd && style->endStyle >= 0 && style->endStyle <= 3)
        pen.endStyle = style->endStyle;
    if (style->joinStyle != kObjectJoin && style->joinStyle >= 0 && style->joinStyle <= 3)
        pen.joinStyle = style->joinStyle;
}

} // namespace kit
