#pragma once
// One condition of a BOM filter or user class: a test of one field of a detail row against an
// operand (wildcard, regular expression, equality or one of the four number comparisons).
#include "core/extraction/CDrawingInfoField.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <regex>
#include <vector>

class CTablePrototype;
class CTableRecord;

// The tests of JudgeType.
enum : int {
    JUDGE_WILDCARD = 0,
    JUDGE_REGEX = 1,
    JUDGE_EQUAL = 2,
    JUDGE_GREATER = 3,
    JUDGE_GREATER_EQUAL = 4,
    JUDGE_LESS = 5,
    JUDGE_LESS_EQUAL = 6,
};

// Bits of JudgeOption.
enum : std::uint16_t {
    JUDGE_OPTION_CASE = 0x1,        // wildcard: exact case; text equality: case ignored
    JUDGE_OPTION_WHOLE_MATCH = 0x2, // regular expression: the whole value must match
};

// Difference bits of CConditionalStatement::Compare.
enum : unsigned long {
    CONDITION_DIFF_FIELD = 0x1,
    CONDITION_DIFF_TYPE = 0x2,
    CONDITION_DIFF_OPERAND = 0x4,
    CONDITION_DIFF_OPTION = 0x8,
};

class CConditionalStatement {
public:
    // Numbers closer than this compare equal.
    static constexpr double kTolerance = 1e-10;
    // Longest value a regular expression is matched against: the matcher recurses once per
    // character, so a longer value could exhaust the stack. Longer values do not match.
    static constexpr qsizetype kMaxRegexText = 2000;
    // Deepest nesting of groups a regular expression may have: compiling and matching recurse per
    // level, so a deeper one could exhaust the stack. Deeper ones count as invalid.
    static constexpr int kMaxRegexNesting = 256;

    // 1 when the record's value of FieldName passes the test, else 0 (also for an unknown field, an
    // operand that is no valid regular expression, or a value that is no number in a number test).
    int Judge(const CTablePrototype* prototype, const CTableRecord* record) const;
    // 0 when equal, else the CONDITION_DIFF_* bits (texts compared exactly).
    unsigned long Compare(const CConditionalStatement& other) const;
    // Appends the system fields named in FieldName that fields does not hold yet.
    void GetReferedSysFields(std::vector<CDrawingInfoField>& fields) const;

    QString FieldName;
    int JudgeType = JUDGE_WILDCARD;
    QString Operand;
    std::uint16_t JudgeOption = JUDGE_OPTION_WHOLE_MATCH;

private:
    bool MatchRegex(const QString& value) const;

    // The compiled Operand, kept between rows; rebuilt when Operand changes.
    mutable QString m_regexSource;
    mutable std::shared_ptr<const std::wregex> m_regex;
    mutable bool m_regexValid = false;
};

// Appends the system fields among the bracketed names of text that fields does not hold yet, each
// with the given label (its own label when empty), the text type and FIELD_SYSTEM.
void AppendReferedSysFields(const QString& text, const QString& label, std::vector<CDrawingInfoField>& fields);
// Appends the field name when it is a system field that fields does not hold yet.
void AppendSysField(const QString& name, const QString& label, std::vector<CDrawingInfoField>& fields);
