#include "kit/dxf/DxfTextCodec.h"

#include <iconv.h>

#include <cstring>
#include <vector>

namespace kit {

namespace {

struct CodePageName {
    const char* dxf;
    const char* iconv;
};
constexpr CodePageName kCodePages[] = {
    {"ANSI_874", "CP874"},   {"ANSI_932", "CP932"},   {"ANSI_936", "CP936"},
    {"ANSI_949", "CP949"},   {"ANSI_950", "CP950"},   {"ANSI_1250", "CP1250"},
    {"ANSI_1251", "CP1251"}, {"ANSI_1252", "CP1252"}, {"ANSI_1253", "CP1253"},
    {"ANSI_1254", "CP1254"}, {"ANSI_1255", "CP1255"}, {"ANSI_1256", "CP1256"},
    {"ANSI_1257", "CP1257"}, {"ANSI_1258", "CP1258"}, {"ANSI_1361", "JOHAB"},
    {"DOS437", "CP437"},     {"DOS850", "CP850"},     {"DOS852", "CP852"},
    {"DOS855", "CP855"},     {"DOS857", "CP857"},     {"DOS860", "CP860"},
    {"DOS861", "CP861"},     {"DOS863", "CP863"},     {"DOS864", "CP864"},
    {"DOS865", "CP865"},     {"DOS869", "CP869"},     {"DOS932", "CP932"},
    {"GB2312", "CP936"},     {"BIG5", "CP950"},       {"KSC5601", "CP949"},
    {"ISO8859-1", "ISO-8859-1"}, {"UTF8", "UTF-8"},
};

constexpr const char* kMbcsDigits[] = {nullptr, "CP932", "CP950", "CP949", "JOHAB", "CP936"};

bool isAscii(std::string_view bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

int hexValue(const QString& text, qsizetype at, int digits)
{
    int value = 0;
    for (int i = 0; i < digits; ++i) {
        const int d = hexDigit(text[at + i]);
        if (d < 0)
            return -1;
        value = value * 16 + d;
    }
    return value;
}

QString iconvToText(iconv_t cd, std::string_view bytes)
{
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::vector<char16_t> out(bytes.size() + 4);
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* outPtr = reinterpret_cast<char*>(out.data());
    std::size_t outLeft = out.size() * sizeof(char16_t);
    QString result;
    while (inLeft > 0) {
        const std::size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        if (r != static_cast<std::size_t>(-1))
            break;
        if (errno == E2BIG)
            break; // not reached: no code page gives more than one UTF-16 unit per byte
        // An invalid or incomplete sequence: one replacement character, skip a byte.
        const std::size_t written = out.size() * sizeof(char16_t) - outLeft;
        if (outLeft < sizeof(char16_t))
            break;
        out[written / sizeof(char16_t)] = 0xFFFD;
        outPtr += sizeof(char16_t);
        outLeft -= sizeof(char16_t);
        ++in;
        --inLeft;
    }
    const std::size_t units = (out.size() * sizeof(char16_t) - outLeft) / sizeof(char16_t);
    result = QString(reinterpret_cast<const QChar*>(out.data()), static_cast<qsizetype>(units));
    return result;
}

} // namespace

DxfTextCodec::DxfTextCodec() = default;

DxfTextCodec::~DxfTextCodec()
{
    if (m_decoder)
        iconv_close(static_cast<iconv_t>(m_decoder));
    if (m_encoder)
        iconv_close(static_cast<iconv_t>(m_encoder));
}

const char* DxfTextCodec::iconvName(const QString& dwgCodePage)
{
    const QString upper = dwgCodePage.trimmed().toUpper();
    for (const CodePageName& c : kCodePages)
        if (upper == QLatin1String(c.dxf))
            return c.iconv;
    return nullptr;
}

const char* DxfTextCodec::iconvNameOfMbcsDigit(int digit)
{
    return digit >= 1 && digit <= 5 ? kMbcsDigits[digit] : nullptr;
}

bool DxfTextCodec::setCodePage(const QString& dwgCodePage)
{
    const char* name = iconvName(dwgCodePage);
    if (!name)
        return false;
    if (std::strcmp(name, m_codePage) != 0) {
        m_codePage = name;
        for (void** h : {&m_decoder, &m_encoder})
            if (*h) {
                iconv_close(static_cast<iconv_t>(*h));
                *h = nullptr;
            }
    }
    return true;
}

QString DxfTextCodec::convert(void*& handle, const char* from, std::string_view bytes)
{
    if (!handle) {
        iconv_t cd = iconv_open("UTF-16LE", from);
        if (cd == reinterpret_cast<iconv_t>(-1))
            return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
        handle = cd;
    }
    return iconvToText(static_cast<iconv_t>(handle), bytes);
}

QString DxfTextCodec::decode(std::string_view bytes)
{
    QString text;
    if (isAscii(bytes))
        text = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    else if (m_utf8)
        text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    else
        text = convert(m_decoder, m_codePage, bytes);
    if (text.contains(QLatin1Char('\\')))
        return resolveEscapes(text);
    return text;
}

QString DxfTextCodec::resolveEscapes(const QString& text)
{
    if (!text.contains(QLatin1String("\\U+"), Qt::CaseInsensitive) && !text.contains(QLatin1String("\\M+"), Qt::CaseInsensitive))
        return text;
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    // Converters of the "\M+n" code pages, opened when first needed and closed on return.
    DxfTextCodec scratch;
    void* handles[6] = {};
    struct Closer {
        void** handles;
        ~Closer()
        {
            for (int d = 0; d < 6; ++d)
                if (handles[d])
                    iconv_close(static_cast<iconv_t>(handles[d]));
        }
    } closer{handles};
    for (qsizetype i = 0; i < n;) {
        if (text[i] == QLatin1Char('\\') && i + 2 < n && text[i + 2] == QLatin1Char('+')) {
            const QChar kind = text[i + 1].toUpper();
            if (kind == QLatin1Char('U') && i + 7 <= n) {
                const int code = hexValue(text, i + 3, 4);
                if (code >= 0) {
                    out += QChar(static_cast<char16_t>(code));
                    i += 7;
                    continue;
                }
            } else if (kind == QLatin1Char('M') && i + 8 <= n) {
                const int digit = text[i + 3].unicode() - '0';
                const int code = hexValue(text, i + 4, 4);
                const char* page = iconvNameOfMbcsDigit(digit);
                if (code >= 0 && page) {
                    const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
                    const QString decoded = scratch.convert(handles[digit], page, std::string_view(bytes, 2));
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

QByteArray DxfTextCodec::encode(const QString& text)
{
    if (m_utf8)
        return text.toUtf8();
    QByteArray out;
    bool ascii = true;
    for (QChar c : text)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return text.toLatin1();
    if (!m_encoder) {
        iconv_t cd = iconv_open(m_codePage, "UTF-16LE");
        if (cd == reinterpret_cast<iconv_t>(-1))
            cd = nullptr;
        m_encoder = cd;
    }
    // One character at a time, so that a character outside the code page becomes an escape.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() < 0x80) {
            out += static_cast<char>(c.unicode());
            continue;
        }
        bool done = false;
        if (m_encoder && !c.isSurrogate()) {
            iconv_t cd = static_cast<iconv_t>(m_encoder);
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
