#include "kit/render/FontProvider.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>

namespace kit {

namespace {

// Outlines are taken at this pixel size and scaled down.
constexpr int kReferenceSize = 100;

bool IsTrueTypeFile(const QString& name)
{
    const QString lower = name.toLower();
    return lower.endsWith(QLatin1String(".ttf")) || lower.endsWith(QLatin1String(".ttc"))
        || lower.endsWith(QLatin1String(".otf"));
}

// Characters drawn at the height of Chinese characters rather than at cap height.
bool IsWideCharacter(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF)
        || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

QFont ReferenceFont(const QString& family)
{
    QFont font(family);
    font.setPixelSize(kReferenceSize);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

} // namespace

FontProvider::FontProvider() = default;
FontProvider::~FontProvider() = default;

QString FontProvider::fallbackFamily()
{
    return QStringLiteral("Noto Sans CJK SC");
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

QString FontProvider::familyFor(const QString& fontFile)
{
    std::lock_guard lock(m_mutex);
    const QString key = fontFile.toCaseFolded();
    auto found = m_families.constFind(key);
    if (found != m_families.constEnd())
        return found.value();
    QString family = fallbackFamily();
    if (IsTrueTypeFile(fontFile)) {
        const QString path = locateFontFile(fontFile);
        const int id = path.isEmpty() ? -1 : QFontDatabase::addApplicationFont(path);
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        if (!families.isEmpty())
            family = families.front();
    } else if (!fontFile.isEmpty() && !fontFile.contains(QLatin1Char('.'))
               && QFontDatabase::families().contains(fontFile, Qt::CaseInsensitive)) {
        // A family name, as multi-line texts give them.
        family = fontFile;
    }
    m_families.insert(key, family);
    return family;
}

const FontProvider::Metrics& FontProvider::metricsFor(const QString& family)
{
    auto found = m_metrics.constFind(family);
    if (found != m_metrics.constEnd())
        return found.value();
    const QFont font = ReferenceFont(family);
    const QFontMetricsF fm(font);
    Metrics m;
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
    return glyphs.insert(character, g).value();
}

} // namespace kit
