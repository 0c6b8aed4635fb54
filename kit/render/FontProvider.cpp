#include "kit/render/FontProvider.h"

#include "kit/fonts/ShxFont.h"
#include "kit/text/TextCodec.h"
#include "platform/FontSubstitutes.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>


namespace kit {

namespace {


// Outlines are taken at this pixel size and scaled down.
constexpr int kReferenceSize = 100;

// Families of shape fonts start with this, which no installed family does.
const QString& ShapePrefix()
{
    static const QString prefix = QStringLiteral("\x01shx|");
    return prefix;
}

bool IsTrueTypeFile(const QString& name)
{
    const QString lower = name.toLower();
    return lower.endsWith(QLatin1String(".ttf")) || lower.endsWith(QLatin1String(".ttc"))
        || lower.endsWith(QLatin1String(".otf"));
}

// A full path the host found already.
bool IsReadableFile(const QString& name)
{
    const QFileInfo info(name);
    return info.isAbsolute() && info.isFile() && info.isReadable();
}

// A style's shape font may be named without its extension ("txt" is "txt.shx").
QString ShapeFileName(const QString& name)
{
    const QString bare = name.trimmed();
    if (bare.isEmpty() || QFileInfo(bare).suffix().isEmpty())
        return bare.isEmpty() ? bare : bare + QLatin1String(".shx");
    return bare;
}

// Characters drawn at the height of Chinese characters rather than at cap height.
bool IsWideCharacter(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF)
        || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

QFont ReferenceFont(const QString& family)
{
    // Characters the family lacks come from the fallback family, never from a family fontconfig
    // picks, so that a drawing looks the same on every machine.
    QFont font(family);
    if (family != platform::fonts::FallbackFamily())
        font.setFamilies({family, platform::fonts::FallbackFamily()});
    font.setPixelSize(kReferenceSize);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

// Big fonts number their characters in the drawing's double-byte code page; drawings in another
// code page (or none) take Simplified Chinese, the big fonts of this program's users.
CodePage BigFontCodePage(const QString& drawingCodePage)
{
    constexpr int kSimplifiedChinese = 39;   // ANSI_936
    CodePage page;
    if (!CodePage::ofName(drawingCodePage, page))
        return CodePage::ofNumber(kSimplifiedChinese);
    const QByteArrayView converter(page.iconvName());
    for (const char* doubleByte : {"CP932", "CP936", "CP949", "CP950", "JOHAB"})
        if (converter == QByteArrayView(doubleByte))
            return page;
    return CodePage::ofNumber(kSimplifiedChinese);
}

// The character's two-byte code in the codec's code page; 0 when it has none.
std::uint32_t DoubleByteCode(char32_t c, TextCodec& codec)
{
    const QByteArray bytes = codec.encode(QString::fromUcs4(&c, 1));
    if (bytes.size() != 2)
        return 0;
    return (static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[0])) << 8) | static_cast<std::uint8_t>(bytes[1]);
}

// Signs ordinary shape fonts keep below 256 in places of their own ("%%d", "%%p", "%%c").
struct ShapeAlias {
    char32_t character;
    std::uint32_t shape;
};
constexpr ShapeAlias kShapeAliases[] = {
    {0x00B0, 127}, {0x00B1, 128}, {0x00D8, 129}, {0x2205, 129}, {0x2300, 129},
};

QPainterPath StrokePath(const ShxFont::Glyph& g, double scale)
{
    QPainterPath path;
    for (const auto& stroke : g.strokes) {
        path.moveTo(stroke.front() * scale);
        for (std::size_t i = 1; i < stroke.size(); ++i)
            path.lineTo(stroke[i] * scale);
    }
    return path;
}

} // namespace

FontProvider::FontProvider() = default;
FontProvider::~FontProvider() = default;

QString FontProvider::fallbackFamily()
{
    return platform::fonts::FallbackFamily();
}

std::shared_ptr<FontProvider> FontProvider::defaultProvider()
{
    static const std::shared_ptr<FontProvider> provider = std::make_shared<FontProvider>();
    return provider;
}

QString FontProvider::locateFontFile(const QString&)
{
    return {};
}

QString FontProvider::locateShapeFile(const QString&)
{
    return {};
}

bool FontProvider::isShapeFamily(const QString& family)
{
    return family.startsWith(ShapePrefix());
}

QString FontProvider::familyFor(const QString& fontFile, const QString& bigFontFile, const QString& codePage)
{
    std::lock_guard lock(m_mutex);
    const QString key = fontFile.toCaseFolded() + QLatin1Char('|') + bigFontFile.toCaseFolded() + QLatin1Char('|')
        + codePage.toCaseFolded();
    auto found = m_families.constFind(key);
    if (found != m_families.constEnd())
        return found.value();
    QString family = fallbackFamily();
    if (IsTrueTypeFile(fontFile)) {
        const QString path = IsReadableFile(fontFile) ? fontFile : locateFontFile(fontFile);
        const int id = path.isEmpty() ? -1 : QFontDatabase::addApplicationFont(path);
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        // A file found nowhere is drawn with the family that stands in for it, if any.
        const QString substitute = platform::fonts::SubstituteFor(QFileInfo(fontFile).fileName());
        if (!families.isEmpty())
            family = families.front();
        else if (!substitute.isEmpty())
            family = substitute;
    } else if (!fontFile.isEmpty() && !fontFile.contains(QLatin1Char('.')) && bigFontFile.isEmpty()
               && !platform::fonts::SubstituteFor(fontFile).isEmpty()) {
        // A family name, as multi-line texts give them, that the table stands in for.
        family = platform::fonts::SubstituteFor(fontFile);
    } else if (!fontFile.isEmpty() && !fontFile.contains(QLatin1Char('.')) && bigFontFile.isEmpty()
               && QFontDatabase::families().contains(fontFile, Qt::CaseInsensitive)) {
        // A family name of an installed family.
        family = fontFile;
    } else if (!fontFile.trimmed().isEmpty() || !bigFontFile.trimmed().isEmpty()) {
        const QString shapes = shapeFamily(fontFile, bigFontFile, codePage);
        if (!shapes.isEmpty())
            family = shapes;
    }
    m_families.insert(key, family);
    return family;
}

std::shared_ptr<const ShxFont> FontProvider::loadShapeFont(const QString& name)
{
    const QString file = ShapeFileName(name);
    if (file.isEmpty())
        return nullptr;
    const QString path = IsReadableFile(file) ? file : locateShapeFile(file);
    if (path.isEmpty())
        return nullptr;
    auto found = m_shapeFonts.constFind(path);
    if (found != m_shapeFonts.constEnd())
        return found.value();
    std::shared_ptr<const ShxFont> font = ShxFont::fromFile(path);
    m_shapeFonts.insert(path, font);
    return font;
}

QString FontProvider::shapeFamily(const QString& fontFile, const QString& bigFontFile, const QString& codePage)
{
    ShapeFamily shapes;
    if (!IsTrueTypeFile(fontFile))
        shapes.font = loadShapeFont(fontFile);
    shapes.bigFont = loadShapeFont(bigFontFile);
    // A big font named as the style's own font serves as its big font.
    if (shapes.font && shapes.font->kind() == ShxFont::Kind::BigFont && !shapes.bigFont)
        std::swap(shapes.font, shapes.bigFont);
    if (shapes.bigFont && shapes.bigFont->kind() != ShxFont::Kind::BigFont)
        shapes.bigFont.reset();
    if (shapes.font && shapes.font->kind() == ShxFont::Kind::BigFont)
        shapes.font.reset();
    if (!shapes.font && !shapes.bigFont)
        return {};
    shapes.bigFontMissing = !bigFontFile.trimmed().isEmpty() && !shapes.bigFont;
    shapes.codec = std::make_shared<TextCodec>(BigFontCodePage(codePage));
    const QString family = ShapePrefix() + fontFile.toCaseFolded() + QLatin1Char('|') + bigFontFile.toCaseFolded()
        + QLatin1Char('|') + shapes.codec->codePage().name();
    m_shapeFamilies.insert(family, shapes);
    return family;
}

const FontProvider::Metrics& FontProvider::metricsFor(const QString& family)
{
    auto found = m_metrics.constFind(family);
    if (found != m_metrics.constEnd())
        return found.value();
    Metrics m;
    const auto shapes = m_shapeFamilies.constFind(family);
    if (shapes != m_shapeFamilies.constEnd()) {
        const ShxFont* font = shapes->font ? shapes->font.get() : shapes->bigFont.get();
        m.descent = font && font->below() > 0 && font->above() > 0 ? double(font->below()) / font->above() : 0.25;
        return m_metrics.insert(family, m).value();
    }
    const QFont font = ReferenceFont(family);
    const QFontMetricsF fm(font);
    const double cap = fm.tightBoundingRect(QStringLiteral("H")).height();
    m.latinScale = cap > 0 ? 1.0 / cap : 1.0 / (0.7 * kReferenceSize);
    const double cjk = fm.tightBoundingRect(QString(QChar(0x56FD))).height();   // 国
    m.cjkScale = cjk > 0 ? 1.0 / cjk : m.latinScale;
    m.descent = fm.descent() * m.latinScale;
    return m_metrics.insert(family, m).value();
}

double FontProvider::descent(const QString& family)
{
    std::lock_guard lock(m_mutex);
    return metricsFor(family).descent;
}

FontProvider::Glyph FontProvider::glyph(const QString& family, char32_t character)
{
    std::lock_guard lock(m_mutex);
    QHash<char32_t, Glyph>& glyphs = m_glyphs[family];
    auto found = glyphs.constFind(character);
    if (found != glyphs.constEnd())
        return found.value();
    const auto shapes = m_shapeFamilies.constFind(family);
    const Glyph g = shapes != m_shapeFamilies.constEnd() ? shapeGlyph(shapes.value(), character)
                                                         : outlineGlyph(family, character);
    return glyphs.insert(character, g).value();
}

FontProvider::Glyph FontProvider::outlineGlyph(const QString& family, char32_t character)
{
    const Metrics& m = metricsFor(family);
    const double scale = IsWideCharacter(character) ? m.cjkScale : m.latinScale;
    const QFont font = ReferenceFont(family);
    const QString text = QString::fromUcs4(&character, 1);
    QPainterPath path;
    path.addText(0, 0, font, text);
    Glyph g;
    // Glyphs come with y down; the drawing's y points up.
    g.outline = QTransform(scale, 0, 0, -scale, 0, 0).map(path);
    g.advance = QFontMetricsF(font).horizontalAdvance(text) * scale;
    return g;
}

FontProvider::Glyph FontProvider::shapeGlyph(const ShapeFamily& family, char32_t character)
{
    auto fromShape = [](const ShxFont& font, std::uint32_t number, Glyph& out) {
        if (!font.hasShape(number))
            return false;
        const double scale = 1.0 / font.height();
        const ShxFont::Glyph g = font.shape(number);
        out.strokes = StrokePath(g, scale);
        out.advance = g.advance.x() * scale;
        return true;
    };
    Glyph g;
    if (family.bigFont && character >= 0x80) {
        const std::uint32_t code = DoubleByteCode(character, *family.codec);
        if (code != 0 && family.bigFont->isLeadByte(static_cast<std::uint8_t>(code >> 8))
            && fromShape(*family.bigFont, code, g))
            return g;
    }
    if (family.font) {
        const bool unicode = family.font->kind() == ShxFont::Kind::Unifont;
        if ((unicode || character < 256) && fromShape(*family.font, character, g))
            return g;
        for (const ShapeAlias& alias : kShapeAliases)
            if (alias.character == character && fromShape(*family.font, alias.shape, g))
                return g;
    }
    // Neither font has it: the fallback family's outline, in the big font's cell when the style
    // has a big font that was found nowhere.
    if (family.bigFontMissing && IsWideCharacter(character))
        return bigFontCellGlyph(character);
    return outlineGlyph(fallbackFamily(), character);
}

FontProvider::Glyph FontProvider::bigFontCellGlyph(char32_t character)
{
    // Big-font characters fill most of a square cell: the widest Chinese characters are drawn
    // nine tenths of the text height high, on the base line, one text height apart.
    constexpr double kInk = 0.9;
    const QFont font = ReferenceFont(fallbackFamily());
    const QFontMetricsF metrics(font);
    const QRectF reference = metrics.tightBoundingRect(QString(QChar(0x56FD)));   // 国
    const double scale = reference.height() > 0 ? kInk / reference.height() : 1.0 / kReferenceSize;
    QPainterPath path;
    path.addText(0, 0, font, QString::fromUcs4(&character, 1));
    Glyph g;
    // Glyphs come with y down; the reference character's foot goes onto the base line, and the
    // glyph is centred in the cell.
    const double left = (1.0 - metrics.horizontalAdvance(QString::fromUcs4(&character, 1)) * scale) / 2.0;
    g.outline = QTransform(scale, 0, 0, -scale, left, reference.bottom() * scale).map(path);
    g.advance = 1.0;
    return g;
}

} // namespace kit
