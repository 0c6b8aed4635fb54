#pragma once
// The comparisons a user picks for a condition of a BOM filter or user class, in the order the
// classification dialog lists them, and the condition type each one stores: the numbers that the
// condition's evaluation reads (">" is stored as "greater than", and so on). One table serves both
// ways, so that a condition shows as what it tests and is stored as it was shown.
#include <QString>

namespace ConditionTypeChoices {

// The number of entries of a comparison box.
int Count();
// The text of entry `position`; empty outside the list.
QString Text(int position);
// The condition type stored for entry `position`; -1 outside the list.
int TypeAt(int position);
// The entry that shows a stored condition type; -1 for a type the dialog does not offer.
int PositionOf(int judgeType);

} // namespace ConditionTypeChoices
