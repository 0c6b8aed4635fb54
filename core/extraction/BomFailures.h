#pragma once
// The report records of the BOM classes: the last error code, the context's status and one record
// naming the failing operation.
#include <QString>

class CDelvanContex;

// A script that failed while a BOM was generated: last error code 901; with a context its status
// -1 and, when it has a report, a record of code 901 naming the operation.
void ReportBomScriptError(CDelvanContex* contex, const QString& operation, const QString& detail = QString());

// Any other failure of the BOM classes: the last error code, the status DELV_INITIAL and a record.
void ReportBomError(CDelvanContex* contex, int code, const QString& operation, const QString& detail);

// The user text of a code, never empty: the string table's, else the built-in text.
QString BomErrorText(int code);
