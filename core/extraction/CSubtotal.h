#pragma once
// One group of a BOM table: its name, its detail rows in the order they were filed, and its summary
// record of one text per summary column.
#include "core/extraction/CBillRecord.h"

#include <QString>
#include <pugixml.hpp>
#include <vector>

class CBomDefine;
class CDelvanContex;

class CSubtotal {
public:
    CSubtotal() = default;
    explicit CSubtotal(const QString& name) : Name(name) {}

    // Fills TotalResult: per summary column, its comma-separated items ("-Type-" the group's name,
    // "-Sum<k>-" the sum of expression k over the bills, else the detail field's common value or
    // "/" where the bills disagree) joined by the definition's separator. The number of failed
    // sum evaluations.
    int Summarize(const CBomDefine* definition, const CTablePrototype* summaryPrototype, CDelvanContex* contex);

    // "Name", "Bills" and "TotalResult" under node, an element at depth level.
    int SaveToXML(pugi::xml_document& doc, pugi::xml_node node, int level) const;
    int LoadFromXML(pugi::xml_node node, const CTablePrototype& detailPrototype, const CTablePrototype& summaryPrototype);

    QString Name;
    std::vector<CBillRecord> Bills;
    CTableRecord TotalResult;

private:
    QString SumText(const CBomDefine& definition, int expression, CDelvanContex* contex, int& failures) const;
    QString CommonText(const CBomDefine& definition, const QString& fieldName) const;
};
