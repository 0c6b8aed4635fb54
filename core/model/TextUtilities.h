#pragma once
// Free functions on texts shared by the BOM definitions, the product structure and the settings
// pages. They keep no state.
#include <QString>
#include <QStringList>

class CTablePrototype;
class CTableRecord;

// The text less its blanks (U+0020) at both ends; other white space stays.
QString TrimBlanks(const QString& text);

// The text with blanks (U+0020) trimmed at both ends and each inner run of blanks folded into
// one; other white space stays. The form in which MeaningCompare compares texts.
QString NormaliseBlanks(const QString& text);

// Compares a and b after trimming blanks (U+0020) at both ends and folding each inner run of
// blanks into one. With noCase nonzero: negative, 0 or positive, case ignored; otherwise -1, 0 or 1
// in character code order.
int MeaningCompare(const QString& a, const QString& b, int noCase);

// Appends to names the text between each "[" and the next "]" (possibly empty), scanning on after
// the "]", unless names already holds it (case ignored). A "[" without a "]" ends the scan.
void ExtractFields(const QString& text, QStringList& names);

// 0 when the trimmed text is empty or exactly one bracketed field name ("[Name]"); 1 for
// everything else, which must be evaluated as a script expression.
int IsVBAExpression(const QString& text);

// The value of the record at the field named fieldName (case matters) converted to text: 1, or 0
// with text unchanged when the prototype has no such field or the record no value there. Defined
// beside the information-table classes.
int GetRecordFieldText(const CTablePrototype* prototype, const CTableRecord* record, const QString& fieldName,
                       QString& text);

// 1 when name is one of the system field names (case matters), else 0.
int IsSysField(const QString& name);

// Bit 0 of the WildcardMatch flags: characters compare exactly; without it, upper-cased.
constexpr unsigned short kWildcardExactCase = 0x1;
// 1 when the whole text matches the pattern, else 0. Pattern elements: "/c" the character c
// literally (a "/" ending the pattern never matches); "?" any one character; "#" one decimal
// digit; "[...]" one of the characters listed ("/" inside takes the next character literally; no
// ranges, no negation; an unclosed set never matches); "*" any run of characters; any other
// character itself.
int WildcardMatch(const QString& text, const QString& pattern, unsigned short flags);

// 1 when the text is empty, or an optional "+" or "-" followed by decimal digits with at most one
// "." (a lone sign or point counts); else 0.
int IsNumericString(const QString& text);

// Splits a path at its last "/" or "\": fileName gets what follows (the whole path when there is
// no separator), folder what precedes it (empty when there is none). Either may be null.
void SplitPath(const QString& path, QString* fileName, QString* folder);
