/*
 * Both directions of the lookup read one constant table: a position indexes it, a condition type
 * is searched for in it.
 */
#include "app/settings/ConditionTypeChoices.h"

#include "core/extraction/CConditionalStatement.h"

#include <iterator>

namespace ConditionTypeChoices {
namespace {

struct Choice {
    const char16_t* text;
    int judgeType;
};

// Row order is the list order, and Count() follows the table's length, so a new comparison needs
// only a new row.
constexpr Choice kChoices[] = {
    {u"<通配符>", JUDGE_WILDCARD},
    {u"<正则表达式>", JUDGE_REGEX},
    {u">", JUDGE_GREATER},
    {u">=", JUDGE_GREATER_EQUAL},
    {u"<", JUDGE_LESS},
    {u"<=", JUDGE_LESS_EQUAL},
    {u"=", JUDGE_EQUAL},
};

// Guards the table index; position -1, a Qt combo box's "no selection", fails here too.
bool Inside(int position)
{
    return position >= 0 && position < Count();
}

} // namespace

int Count()
{
    return static_cast<int>(std::size(kChoices));
}

QString Text(int position)
{
    return Inside(position) ? QString::fromUtf16(kChoices[position].text) : QString();
}

int TypeAt(int position)
{
    return Inside(position) ? kChoices[position].judgeType : -1;
}

int PositionOf(int judgeType)
{
    for (int position = 0; position < Count(); ++position)
        if (kChoices[position].judgeType == judgeType)
            return position;
    return -1;
}

} // namespace ConditionTypeChoices
