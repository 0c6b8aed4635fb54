#pragma once
// The report records of the BOM classes: the last error code, the context's status and one record
// naming what failed.
#include <QString>

class CDelvanContex;
class CTablePrototype;
class CTableRecord;

// A script that failed while a BOM was generated: last error code 901; with a context its status
// -1 and, when it has a report, a record of code 901 naming
// `subject` (what failed, in the user's words) with `detail` (why).
void ReportBomScriptError(CDelvanContex* contex, const QString& subject, const QString& detail = QString());

// Any other failure of the BOM classes: the last error code, the status DELV_INITIAL and a record.
void ReportBomError(CDelvanContex* contex, int code, const QString& subject, const QString& detail);

// The user text of a code, never empty: the string table's, else the built-in text.
QString BomErrorText(int code);

// What the records of a script failure say, without any name of the program's own: the BOM
// definition and the expression as the user wrote it ("汇总表“材料清单”的汇总表达式 [重量]*[数量]"),
// then the row's drawing number and the script engine's message.
QString SumExpressionSubject(const QString& definition, const QString& expression);
QString SourceSubject(const QString& definition);
QString FilterSubject(const QString& definition, const QString& decision);
QString ClassSubject(const QString& definition, const QString& className, const QString& decision);
// "代号 <number>：<message>"; the message alone when the row has no drawing number.
QString RowFailureText(const QString& drawingNumber, const QString& message);
// A bracketed field that the detail table lacks.
QString UnknownFieldText(const QString& field);

// The field of a row that holds its drawing number: the first key field, else the one named
// 代号; -1 when there is none.
int DrawingNumberField(const CTablePrototype& prototype);
// The row's value of that field as text; empty when there is none.
QString RowDrawingNumber(const CTableRecord* record, int field);
