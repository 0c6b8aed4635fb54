#include "app/views/MakeNextNumberedName.h"

namespace {

bool IsDecimalDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Adds one to a run of decimal digits, without a limit on its length: "0099" gives "100".
QString IncrementDigits(const QString& digits)
{
    QString result = digits;
    int i = result.size() - 1;
    for (; i >= 0; --i) {
        if (result[i] != u'9') {
            result[i] = QChar(result[i].unicode() + 1);
            break;
        }
        result[i] = u'0';
    }
    if (i < 0)
        result.prepend(u'1');
    // Leading zeros are dropped, as a number written with "%d" would be.
    int first = 0;
    while (first < result.size() - 1 && result[first] == u'0')
        ++first;
    return result.mid(first);
}

} // namespace

QString MakeNextNumberedName(const QString& name)
{
    int start = name.size();
    while (start > 0 && IsDecimalDigit(name[start - 1]))
        --start;
    if (start == name.size())
        return name + u'1';
    return name.left(start) + IncrementDigits(name.mid(start));
}
