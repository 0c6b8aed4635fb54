#include "office/reports/ReportCellValue.h"

#include <cmath>

namespace {

constexpr int kMaxSignificantDigits = 15;

qsizetype AfterSign(const QString& text)
{
    return !text.isEmpty() && (text.front() == u'+' || text.front() == u'-') ? 1 : 0;
}

// "007": a whole part that starts with a zero followed by another digit.
bool HasLeadingZero(const QString& text)
{
    const qsizetype i = AfterSign(text);
    return i + 1 < text.size() && text[i] == u'0' && text[i + 1].isDigit();
}

// The digits before an exponent, without the zeros in front of the first other digit.
int SignificantDigits(const QString& text)
{
    int count = 0;
    for (const QChar c : text) {
        if (c == u'e' || c == u'E')
            break;
        if (c.isDigit() && (count > 0 || c != u'0'))
            ++count;
    }
    return count;
}

} // namespace

ReportCellValue ReportCellValueOf(const QString& text, const QLocale& locale)
{
    ReportCellValue value;
    value.text = text.trimmed();
    // A number starts with a sign, a digit or the decimal point (no "inf" or "nan").
    const qsizetype first = AfterSign(value.text);
    if (first >= value.text.size() ||
        !(value.text[first].isDigit() || locale.decimalPoint().startsWith(value.text[first])))
        return value;
    bool ok = false;
    const double number = locale.toDouble(value.text, &ok);
    if (!ok || !std::isfinite(number) || HasLeadingZero(value.text) ||
        SignificantDigits(value.text) > kMaxSignificantDigits)
        return value;
    value.isNumber = true;
    value.number = number;
    return value;
}
