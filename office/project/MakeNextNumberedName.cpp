/*
 * Increases the number at the end of a name by decimal carrying on its characters, without
 * converting it to an integer.
 */
#include "office/project/MakeNextNumberedName.h"

QString MakeNextNumberedName(const QString& name)
{
    qsizetype start = name.size();
    while (start > 0 && name[start - 1] >= u'0' && name[start - 1] <= u'9')
        --start;
    if (start == name.size())
        return name + u'1';

    // The run plus one, worked out on its digits; leading zeros dropped.
    QString number = name.mid(start);
    // Trailing nines turn to zero and the digit before them goes up: "199" gives "200". For "99"
    // the index passes the front, so "00" gets a leading "1".
    qsizetype digit = number.size() - 1;
    for (; digit >= 0 && number[digit] == u'9'; --digit)
        number[digit] = u'0';
    if (digit < 0)
        number.prepend(u'1');
    else
        number[digit] = QChar(number[digit].unicode() + 1);
    qsizetype zeros = 0;
    while (zeros < number.size() - 1 && number[zeros] == u'0')
        ++zeros;
    return name.left(start) + number.mid(zeros);
}
