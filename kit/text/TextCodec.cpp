#include "kit/text/TextCodec.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <memory>
#include <vector>

namespace kit {

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

bool IsAscii(std::string_view bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

QString Latin1(std::string_view bytes)
{
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

int HexValue(const QString& text, qsizetype at, int digits)
{
    int value = 0;
    for (int i = 0; i < digits; ++i) {
        const int d = HexDigit(text[at + i]);
        if (d < 0)
            return -1;
        value = value * 16 + d;
    }
    return value;
}

// Opens a converter once it is needed; null when iconv does not know the code page.
iconv_t Converter(void*& handle, const char* to, const char* from)
{
    if (!handle) {
        const iconv_t cd = iconv_open(to, from);
        if (cd == kNoConverter)
            return nullptr;
        handle = cd;
    }
    return static_cast<iconv_t>(handle);
}

} // namespace

TextCodec::TextCodec(const CodePage& page) : m_page(page)
{
}

TextCodec::~TextCodec()
{
    closeConverters();
}

void TextCodec::closeConverters()
{
    for (void** handle : {&m_decoder, &m_encoder})
        if (*handle) {
            iconv_close(static_cast<iconv_t>(*handle));
            *handle = nullptr;
        }
}

void TextCodec::setCodePage(const CodePage& page)
{
    if (page == m_page)
        return;
    m_page = page;
    closeConverters();
}

bool TextCodec::setCodePage(const QString& name)
{
    CodePage page;
    if (!CodePage::ofName(name, page))
        return false;
    setCodePage(page);
    return true;
}

QString TextCodec::convert(std::string_view bytes)
{
    const iconv_t cd = Converter(m_decoder, "UTF-16LE", m_page.iconvName());
    if (!cd)
        return Latin1(bytes);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // No code page gives more than two UTF-16 units per byte.
    std::vector<char16_t> out(2 * bytes.size() + 2);
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* outPtr = reinterpret_cast<char*>(out.data());
    std::size_t outLeft = out.size() * sizeof(char16_t);
    while (inLeft > 0 && outLeft >= sizeof(char16_t)) {
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) || errno == E2BIG)
            break;
        // An invalid or cut-off sequence: one replacement character, then the next byte.
        *reinterpret_cast<char16_t*>(outPtr) = 0xFFFD;
        outPtr += sizeof(char16_t);
        outLeft -= sizeof(char16_t);
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    const std::size_t units = out.size() - outLeft / sizeof(char16_t);
    return QString(reinterpret_cast<const QChar*>(out.data()), static_cast<qsizetype>(units));
}

QString TextCodec::decode(std::string_view bytes)
{
    QString text;
    if (IsAscii(bytes))
        text = Latin1(bytes);
    else if (m_utf8)
        text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    else
        text = convert(bytes);
    // Characters outside the code page are stored as "\U+XXXX" (or "\M+nXXXX") escapes.
    if (text.contains(QLatin1Char('\\')))
        return resolveEscapes(text);
    return text;
}

QString TextCodec::resolveEscapes(const QString& text)
{
    if (!text.contains(QLatin1String("\\U+"), Qt::CaseInsensitive) && !text.contains(QLatin1String("\\M+"), Qt::CaseInsensitive))
        return text;
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    // Codecs of the "\M+n" code pages, made when first needed.
    std::array<std::unique_ptr<TextCodec>, 6> mbcs;
    for (qsizetype i = 0; i < n;) {
        if (text[i] == QLatin1Char('\\') && i + 2 < n && text[i + 2] == QLatin1Char('+')) {
            const QChar kind = text[i + 1].toUpper();
            if (kind == QLatin1Char('U') && i + 7 <= n) {
                const int code = HexValue(text, i + 3, 4);
                if (code >= 0) {
                    out += QChar(static_cast<char16_t>(code));
                    i += 7;
                    continue;
                }
            } else if (kind == QLatin1Char('M') && i + 8 <= n) {
                const int digit = text[i + 3].unicode() - '0';
                const int code = HexValue(text, i + 4, 4);
                CodePage page;
                if (code >= 0 && CodePage::ofMbcsDigit(digit, page)) {
                    if (!mbcs[digit])
                        mbcs[digit] = std::make_unique<TextCodec>(page);
                    const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
                    const QString decoded = mbcs[digit]->convert(std::string_view(bytes, 2));
                    if (decoded.size() == 1 && decoded[0] != QChar(0xFFFD))
                        out += decoded;
                    i += 8;
                    continue;
                }
            }
        }
        out += text[i++];
    }
    return out;
}

QByteArray TextCodec::encode(const QString& text)
{
    if (m_utf8)
        return text.toUtf8();
    bool ascii = true;
    for (const QChar c : text)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return text.toLatin1();
    const iconv_t cd = Converter(m_encoder, m_page.iconvName(), "UTF-16LE");
    QByteArray out;
    // One character at a time, so that a character outside the code page becomes an escape.
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            out += static_cast<char>(c.unicode());
            continue;
        }
        bool done = false;
        if (cd && !c.isSurrogate()) {
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            char16_t unit = c.unicode();
            char* in = reinterpret_cast<char*>(&unit);
            std::size_t inLeft = sizeof unit;
            char buffer[8];
            char* outPtr = buffer;
            std::size_t outLeft = sizeof buffer;
            if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1)) {
                out.append(buffer, static_cast<qsizetype>(sizeof buffer - outLeft));
                done = true;
            }
        }
        if (!done)
            out += "\\U+" + QByteArray::number(c.unicode(), 16).toUpper().rightJustified(4, '0');
    }
    return out;
}

} // namespace kit
