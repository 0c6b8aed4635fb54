#pragma once
// One sum expression of a BOM definition: VBScript over detail fields written in brackets, such as
// [重量]*[数量]. A single bracketed field is taken as the row's value; any other expression becomes
// a generated function of the fields it names, run through the shared script engine.
#include "core/extraction/CDrawingInfoField.h"
#include "platform/Variant.h"

#include <QString>
#include <vector>

class CDelvanContex;
class CTablePrototype;
class CTableRecord;

class CSumExpressionDefine {
public:
    CSumExpressionDefine() = default;
    explicit CSumExpressionDefine(const QString& expression) : SumExp(expression) {}

    // Resolves the bracketed fields against the detail prototype and adds the function: 1 on
    // success or with nothing to do; 0 for a field the prototype lacks or code the engine refused,
    // with the last error code 901 and a record in the context's report.
    // `definition` is the name of the BOM definition the expression belongs to, for the records.
    int InitialScript(const CTablePrototype* prototype, CDelvanContex* contex = nullptr,
                      const QString& definition = QString());
    // The row's value: 1 with the value in result (untouched for a null record or an empty
    // expression); 0 when the function failed (a 901 record), the expression is not resolved or
    // the record lacks a value it needs.
    int Calculate(const CTableRecord* record, CDelvanContex* contex, platform::Variant& result) const;
    // 2 when the expressions differ, else 0.
    unsigned long Compare(const CSumExpressionDefine& other) const { return SumExp != other.SumExp ? 2 : 0; }
    // Appends the system fields named in the expression.
    void GetReferedSysFields(std::vector<CDrawingInfoField>& fields) const;

    int IsInitialised() const { return m_bInitialised; }
    const QString& GetFunctionName() const { return m_strFunctionName; }
    const std::vector<int>& GetFieldIndexes() const { return m_fieldIndexes; }
    // The code InitialScript adds for the function name: each field reference (letter case
    // ignored) becomes fieldVar<i>, set apart by blanks where it would join a neighbouring name.
    QString BuildScript(const QString& functionName, const CTablePrototype& prototype) const;
    // Compiles the expression's function without adding or running it, each bracketed name taken
    // as a field: 1 when it compiles or needs no function; 0 with the script engine's message in
    // `message` when it does not.
    int CheckScript(QString* message = nullptr) const;

    QString SumExp;

private:
    int m_bInitialised = 0;
    QString m_strFunctionName;
    std::vector<int> m_fieldIndexes;
    QString m_definition;          // for the records
    int m_drawingNumberField = -1; // the row's drawing number, for the records
};
