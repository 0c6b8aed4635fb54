#include "dwg/TextDecoding.h"

#include "kit/text/TextCodec.h"

#include <string_view>

namespace {

constexpr char16_t kDiameter = 0x2205;
constexpr char16_t kDegree = 0x00B0;
constexpr char16_t kPlusMinus = 0x00B1;
constexpr char16_t kCarriageReturn = 0x000D;
constexpr int kSystemAnsiCodePage = 1252;

struct PercentCode {
    char16_t code;
    char16_t output;
};
constexpr PercentCode kPercentCodes[] = {
    {u'%', u'%'}, {u'C', kDiameter}, {u'c', kDiameter}, {u'D', kDegree},
    {u'd', kDegree}, {u'P', kPlusMinus}, {u'p', kPlusMinus},
};

// Multi-line codes whose argument runs to the next ';'.
constexpr char16_t kArgumentCodes[] = u"ACFHQTWacfhqtwp";
// Multi-line codes without argument that only switch something on or off.
constexpr char16_t kSwitchCodes[] = u"LOlo";

bool IsIn(char16_t c, std::u16string_view set)
{
    return set.find(c) != std::u16string_view::npos;
}

int HexValue(const QString& text, qsizetype at, int digits)
{
    int value = 0;
    for (int i = 0; i < digits; ++i) {
        const char16_t c = text[at + i].unicode();
        int d = -1;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (c >= u'a' && c <= u'f')
            d = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        if (d < 0)
            return -1;
        value = value * 16 + d;
    }
    return value;
}

// The character of two bytes in the code page, or none when they make no single character.
QString MultiByteCharacter(int codePage, int code)
{
    kit::TextCodec codec;
    if (!codec.setCodePage(QStringLiteral("ANSI_%1").arg(codePage)))
        return QString();
    const char bytes[2] = {static_cast<char>((code >> 8) & 0xFF), static_cast<char>(code & 0xFF)};
    const QString decoded = codec.decode(std::string_view(bytes, 2));
    return decoded.size() == 1 && decoded[0] != QChar(0xFFFD) ? decoded : QString();
}

// One decoding pass; mtext chooses the multi-line handling of backslash codes.
QString Decode(const QString& s, bool mtext)
{
    const qsizetype n = s.size();
    QString out;
    out.reserve(n);
    bool escaped = false;   // the next backslash or brace is literal
    qsizetype i = 0;
    auto skipPastSemicolon = [&](qsizetype from) {
        const qsizetype semicolon = s.indexOf(QLatin1Char(';'), from);
        return semicolon < 0 ? n : semicolon + 1;
    };
    while (i < n) {
        const char16_t c = s[i].unicode();
        if (c == u'%') {
            bool matched = false;
            if (i + 2 < n && s[i + 1] == QLatin1Char('%')) {
                for (const PercentCode& code : kPercentCodes)
                    if (s[i + 2].unicode() == code.code) {
                        out += QChar(code.output);
                        i += 3;
                        matched = true;
                        break;
                    }
            }
            if (!matched) {
                out += QLatin1Char('%');
                ++i;
            }
            continue;
        }
        if (c == u'{' || c == u'}') {
            if (escaped) {
                out += QChar(c);
                escaped = false;
            }
            ++i;
            continue;
        }
        if (c != u'\\') {
            out += QChar(c);
            ++i;
            continue;
        }
        // A backslash.
        if (escaped || i + 1 >= n) {
            out += QLatin1Char('\\');
            escaped = false;
            ++i;
            continue;
        }
        const char16_t code = s[i + 1].unicode();
        if (code == u'\\') {
            escaped = true;
            i += 2;
        } else if (code == u'{' || code == u'}') {
            out += QLatin1Char('\\');
            out += QChar(code);
            i += 2;
        } else if (code == u'U' && i + 6 < n && s[i + 2] == QLatin1Char('+') && HexValue(s, i + 3, 4) >= 0) {
            out += QChar(static_cast<char16_t>(HexValue(s, i + 3, 4)));
            i += 7;
        } else if (code == u'M' && i + 7 < n && s[i + 2] == QLatin1Char('+') && s[i + 3].isDigit()
                   && HexValue(s, i + 4, 4) >= 0) {
            out += MultiByteCharacter(GetMultiByteCodePage(s[i + 3].unicode() - u'0'), HexValue(s, i + 4, 4));
            i += 8;
        } else if (!mtext) {
            ++i;   // only the backslash goes
        } else if (IsIn(code, kArgumentCodes)) {
            i = skipPastSemicolon(i + 2);
        } else if (IsIn(code, kSwitchCodes)) {
            i += 2;
        } else if (code == u'P') {
            out += QChar(kCarriageReturn);
            i += 2;
        } else if (code == u'S') {
            const qsizetype semicolon = s.indexOf(QLatin1Char(';'), i + 2);
            const qsizetype end = semicolon < 0 ? n : semicolon;
            QString stacked = s.mid(i + 2, end - i - 2);
            stacked.replace(QLatin1Char('#'), QLatin1Char('/')).replace(QLatin1Char('^'), QLatin1Char('/'));
            out += stacked;
            i = semicolon < 0 ? n : semicolon + 1;
        } else {
            ++i;   // an unknown code: the backslash is dropped
        }
    }
    return out;
}

} // namespace

void DecodeMTextString(QString& text)
{
    text = Decode(text, true);
}

void DecodeTextString(QString& text)
{
    text = Decode(text, false);
}

int GetMultiByteCodePage(int digit)
{
    constexpr int kPages[] = {0, 932, 950, 949, 1361, 936};
    return digit >= 1 && digit <= 5 ? kPages[digit] : kSystemAnsiCodePage;
}

bool ReplaceDiameterSymbols(QString& text, bool mtext)
{
    // Nearly every text has neither sign: it is left alone without a copy being made.
    constexpr char16_t kTimes = 0x00D7;
    if (!text.contains(QChar(kTimes)) && !text.contains(QChar(kDiameter)))
        return false;
    const QString before = text;
    text.replace(QStringLiteral("\u00D7%%C"), QStringLiteral("X%%C"), Qt::CaseSensitive);
    text.replace(QStringLiteral("\u00D7%%c"), QStringLiteral("X%%c"), Qt::CaseSensitive);
    if (text.contains(QChar(kDiameter)))
        text.replace(QChar(kDiameter), mtext ? QStringLiteral("{\\fGulim|b0|i0|c129|p34;%%C}") : QStringLiteral("%%C"));
    return text != before;
}
