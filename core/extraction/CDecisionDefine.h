#pragma once
// The numbered conditions and the decision shared by a BOM filter and a user class. The decision
// is VBScript in which condition k is written as the condition word followed by k; it becomes one
// generated function of the shared script engine, run with the conditions' results per row.
#include "core/extraction/CConditionalStatement.h"

#include <QString>
#include <vector>

class CDelvanContex;
class CTablePrototype;
class CTableRecord;

// Difference bits of the Compare of filters and user classes.
enum : unsigned long {
    DECISION_DIFF_TEXT = 0x1, // the filter's Declare or the class's Name
    DECISION_DIFF_COUNT = 0x2,
    DECISION_DIFF_CONDITION = 0x4,
    DECISION_DIFF_DECISION = 0x8,
};

class CDecisionDefine {
public:
    // The condition word of built-in decisions, also recognised when the string table gives
    // another word, so that stored decisions keep working in every language.
    static const QString& BuiltInConditionWord();
    // The condition word of the string table (161), else the built-in one.
    static QString ConditionWord();

    // Generates and adds the decision function once: 1 on success or with no decision, 0 when the
    // engine refused the code (last error code 901; the engine's message goes into the records of
    // the rows then judged).
    int InitialScript();
    // Nonzero when the row is accepted; a decision without a function accepts every row. A script
    // failure, or a result that is no Boolean, rejects the row with a 901 record naming the
    // definition, the decision as written, the row's drawing number and the script error.
    int Judge(const CTablePrototype* prototype, const CTableRecord* record, CDelvanContex* contex);
    // Compiles the decision's function without adding or running it: 1 when it compiles or there
    // is no decision; 0 with the script engine's message in `message` when it does not.
    int CheckScript(QString* message = nullptr) const;
    // The BOM definition the decision belongs to, for the records.
    void SetOwner(const QString& definition) { m_definition = definition; }
    // What the records name: the definition, the class and the decision as written.
    virtual QString Subject() const;
    // The script engine's message when InitialScript could not add the function; else empty.
    const QString& CompileError() const { return m_compileError; }
    // Appends the system fields of every condition in order.
    void GetReferedSysFields(std::vector<CDrawingInfoField>& fields) const;

    int IsInitialised() const { return m_bInitialised; }
    const QString& GetFunctionName() const { return m_strFunctionName; }
    // The code InitialScript adds for the given function name.
    QString BuildScript(const QString& functionName) const;

    std::vector<CConditionalStatement> DecisionStates;
    QString Decision;

protected:
    explicit CDecisionDefine(const char* prefix) : m_prefix(prefix) {}
    CDecisionDefine(const CDecisionDefine&) = default;
    CDecisionDefine& operator=(const CDecisionDefine&) = default;
    virtual ~CDecisionDefine() = default;

    QString m_definition; // the BOM definition, for the records

    // The DECISION_DIFF_* bits of the conditions and the decision.
    unsigned long CompareDecision(const CDecisionDefine& other) const;
    // Empties the conditions and the decision; resets the shared engine when a function was added.
    void ClearDecision();

private:
    const char* m_prefix;
    int m_bInitialised = 0;
    QString m_strFunctionName;
    QString m_compileError; // the engine's message when the decision did not compile
};
