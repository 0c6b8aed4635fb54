/*
 * Orders two cell texts by cutting each into runs of digits and of other characters and comparing
 * the runs pairwise until a pair differs. Compare settles blank and identical texts itself and
 * hands the rest to CompareValues, where one RunReader per text yields a run at a time. Digit runs
 * become exact decimals; the other runs go to a collator kept per thread.
 */
#include "app/views/TreeTextComparison.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

// An exact decimal value: 0.digits x 10^exponent, digits without leading or trailing zeros
// (empty for zero). Exact, so that long digit runs and numbers never compare equal by rounding.
struct Decimal {
    bool negative = false;
    std::string digits;
    std::int64_t exponent = 0;
};

// Bounds both the typed exponent and the final one, so that scale * 10 + digit and pointAt + scale
// stay far inside 64 bits. Exponents beyond the limit all count as the limit.
constexpr std::int64_t kExponentLimit = 1'000'000'000'000'000LL;

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Builds the value of the digit string `mantissa` whose decimal point follows its first
// pointAt digits, times 10^scale.
Decimal MakeDecimal(bool negative, std::string mantissa, std::int64_t pointAt, std::int64_t scale)
{
    Decimal value;
    // An all-zero mantissa gives npos here; the min turns that into its full length, so everything
    // is erased and the value is zero.
    const size_t leading = std::min(mantissa.find_first_not_of('0'), mantissa.size());
    mantissa.erase(0, leading);
    const size_t last = mantissa.find_last_not_of('0');
    mantissa.erase(last == std::string::npos ? 0 : last + 1);
    // The sign is set only after this return, so "-0" and "0" are the same value.
    if (mantissa.empty())
        return value;
    value.negative = negative;
    value.digits = std::move(mantissa);
    // Each leading zero removed moves the point one place left. "0012.50" arrives as 001250 with
    // pointAt 4; two zeros go, leaving digits 125 and exponent 2, that is 0.125 x 10^2.
    value.exponent = std::clamp(pointAt - static_cast<std::int64_t>(leading) + scale, -kExponentLimit, kExponentLimit);
    return value;
}

// A whole text in decimal notation: [+-] digits [. digits] [(e|E) [+-] digits], at least one
// mantissa digit.
bool ParseNumber(QStringView text, Decimal& value)
{
    qsizetype pos = 0;
    const qsizetype size = text.size();
    bool negative = false;
    if (pos < size && (text[pos] == u'+' || text[pos] == u'-'))
        negative = text[pos++] == u'-';
    std::string mantissa;
    std::int64_t pointAt = -1;
    for (; pos < size; ++pos) {
        // A second point ends the mantissa, so "1.2.3" fails the end check below and is read as
        // runs instead. "5." and ".5" both pass.
        if (IsDigit(text[pos]))
            mantissa.push_back(static_cast<char>(text[pos].unicode()));
        else if (text[pos] == u'.' && pointAt < 0)
            pointAt = static_cast<std::int64_t>(mantissa.size());
        else
            break;
    }
    if (mantissa.empty())
        return false;
    if (pointAt < 0)
        pointAt = static_cast<std::int64_t>(mantissa.size());
    std::int64_t scale = 0;
    if (pos < size && (text[pos] == u'e' || text[pos] == u'E')) {
        ++pos;
        bool negativeScale = false;
        if (pos < size && (text[pos] == u'+' || text[pos] == u'-'))
            negativeScale = text[pos++] == u'-';
        const qsizetype digitsFrom = pos;
        for (; pos < size && IsDigit(text[pos]); ++pos)
            scale = std::min<std::int64_t>(scale * 10 + (text[pos].unicode() - u'0'), kExponentLimit);
        if (pos == digitsFrom)
            return false;
        if (negativeScale)
            scale = -scale;
    }
    // Anything left over, such as the unit in "12mm", means the text is no number; value is
    // written only on success.
    if (pos != size)
        return false;
    value = MakeDecimal(negative, std::move(mantissa), pointAt, scale);
    return true;
}

int CompareMagnitude(const Decimal& a, const Decimal& b)
{
    if (a.digits.empty() || b.digits.empty())
        return a.digits.empty() ? (b.digits.empty() ? 0 : -1) : 1;
    if (a.exponent != b.exponent)
        return a.exponent < b.exponent ? -1 : 1;
    // With equal exponents the digits are fractions without leading zeros, so string order is
    // numeric order: 125 comes before 13 as 0.125 is below 0.13.
    const int order = a.digits.compare(b.digits);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int CompareDecimal(const Decimal& a, const Decimal& b)
{
    const int signA = a.digits.empty() ? 0 : (a.negative ? -1 : 1);
    const int signB = b.digits.empty() ? 0 : (b.negative ? -1 : 1);
    if (signA != signB)
        return signA < signB ? -1 : 1;
    const int magnitude = CompareMagnitude(a, b);
    // Between two negatives the larger magnitude is the smaller value: -3 comes before -2.
    return signA < 0 ? -magnitude : magnitude;
}

QCollator& Collator()
{
    // Built at a thread's first comparison with the default locale of that moment; a default set
    // later does not change it.
    static thread_local QCollator collator{QLocale()};
    return collator;
}

int Sign(int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// A run of a text: a number (a run of digits, or the whole text when it is a number) or a run of
// other characters.
struct Run {
    bool numeric = false;
    Decimal value;
    QStringView text;
};

class RunReader {
public:
    explicit RunReader(QStringView text) : m_text(text)
    {
        Decimal whole;
        if (ParseNumber(text, whole)) {
            m_whole = true;
            m_value = std::move(whole);
        }
    }

    bool Next(Run& run)
    {
        if (m_whole) {
            // m_pos serves as the "already delivered" mark here; a whole number has at least one
            // character, so it is above 0 after the first call.
            if (m_pos > 0)
                return false;
            m_pos = m_text.size();
            run.numeric = true;
            run.value = m_value;
            return true;
        }
        if (m_pos >= m_text.size())
            return false;
        const qsizetype from = m_pos;
        // Signs and points belong to the text runs unless the whole text is a number: "M8x1.25"
        // gives M, 8, x, 1, a point and 25.
        run.numeric = IsDigit(m_text[m_pos]);
        while (m_pos < m_text.size() && IsDigit(m_text[m_pos]) == run.numeric)
            ++m_pos;
        run.text = m_text.mid(from, m_pos - from);
        if (run.numeric) {
            std::string digits;
            digits.reserve(static_cast<size_t>(run.text.size()));
            for (QChar c : run.text)
                digits.push_back(static_cast<char>(c.unicode()));
            const auto length = static_cast<std::int64_t>(digits.size());
            run.value = MakeDecimal(false, std::move(digits), length, 0);
        }
        return true;
    }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
    bool m_whole = false;
    Decimal m_value;
};

// Text runs meet numbers where "0" stands in the collation: before it or after it, never equal.
int CompareTextWithNumber(QStringView text)
{
    // A collation result of equal counts as after, so a text run and a number always differ.
    return Collator().compare(text, u"0") < 0 ? -1 : 1;
}

int CompareRuns(const Run& a, const Run& b)
{
    if (a.numeric && b.numeric)
        return CompareDecimal(a.value, b.value);
    if (!a.numeric && !b.numeric)
        return Sign(Collator().compare(a.text, b.text));
    // The result is negated when the number stands on the left, so that swapping the arguments
    // swaps the sign.
    return a.numeric ? -CompareTextWithNumber(b.text) : CompareTextWithNumber(a.text);
}

} // namespace

int TreeTextComparison::CompareValues(QStringView a, QStringView b)
{
    RunReader readerA(a);
    RunReader readerB(b);
    Run runA;
    Run runB;
    for (;;) {
        const bool moreA = readerA.Next(runA);
        const bool moreB = readerB.Next(runB);
        // When all runs so far are equal, the text that ends first comes first: "A1" before "A1B".
        // "M8" comes before "M10" because the second pair compares 8 with 10.
        if (!moreA || !moreB)
            return moreA == moreB ? 0 : (moreA ? 1 : -1);
        if (const int order = CompareRuns(runA, runB))
            return order;
    }
}

int TreeTextComparison::Compare(QStringView a, QStringView b)
{
    a = a.trimmed();
    b = b.trimmed();
    if (a.isEmpty())
        return b.isEmpty() ? 0 : -1;
    if (b.isEmpty())
        return 1;
    // Only a shortcut: differing texts of equal value, such as "1.0" and "1", also give 0 through
    // CompareValues.
    if (a == b)
        return 0;
    return CompareValues(a, b);
}
