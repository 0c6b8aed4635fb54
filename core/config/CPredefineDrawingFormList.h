#pragma once
// The known drawing forms of a configuration set: names the form of a measured frame, including
// lengthened forms (a standard form extended along its long side, written as the form's name, the
// lengthening mark and the extension in eighths, "ISO A3+0.5"), and gives the size of a form
// from its name. Stored in "PredefineDrawingFormList.xml" of a configuration set.
#include "core/config/CPredefineDrawingForm.h"
#include "core/model/CQuorelObject.h"

#include <QString>
#include <vector>

class CPredefineDrawingFormList : public CQuorelObject {
    QD_DECLARE_RUNTIME_CLASS(CPredefineDrawingFormList)
public:
    // No forms; Load or Initial fills the list.
    CPredefineDrawingFormList() = default;
    // The copy has handle 0; forms, base paper name and lengthening mark are copied.
    CPredefineDrawingFormList(const CPredefineDrawingFormList& other);
    // Copies forms, base paper name and lengthening mark; the target keeps its handle.
    CPredefineDrawingFormList& operator=(const CPredefineDrawingFormList& other);

    // 1 when the form counts, any form, the base paper name or the lengthening mark differ; else 0.
    unsigned long Compare(const CPredefineDrawingFormList& other) const;

    // Replaces everything by the ten built-in forms, base paper "ISO A4" and mark "+"; 1.
    int Initial();

    // Reads "PredefineDrawingFormList.xml" of the set (the current industry when empty). A missing
    // file, or one that yields no form, gives the built-in forms. 1, or 0 when the file cannot be
    // parsed (list unchanged).
    int Load(const QString& industry);
    // Writes the file of the set, creating its folder: 1, or 0 when it could not be written.
    int Save(const QString& industry);

    int SaveToXML(pugi::xml_document& doc, pugi::xml_node parent, int level) override;
    int LoadFromXML(pugi::xml_node node, CDelvanContex* contex, void* data) override;

    // Among the forms of the unit, the index of the one whose width is nearest to the shorter
    // size; -1 when the shorter size is below 1e-10 or the nearest misses it by 30 % or more.
    // inexact is 0 when it misses by less than 0.01 %; lengthened is 1 when the longer size exceeds
    // the form's proportions by more than 0.01 %.
    int Match(double width, double length, EPaperUnits unit, int& lengthened, int& inexact) const;

    // The size in millimetres of the first form whose name begins the text (without regard to
    // case, so "ISO A3+1.5" finds "ISO A3"): 1; 0, outputs unchanged, when none does.
    int QueryFormSize(const QString& name, double& width, double& length) const;

    // The form of a sheet measured in millimetres, trying millimetre forms first when metricFirst
    // is nonzero and inch forms first otherwise; an inexact match gives way to an exact one of the
    // other unit. 1 and the form's name; 0 and the text for an unknown size when none matches.
    int QueryFormName(double width, double length, int metricFirst, QString& name, int& lengthened,
                      int& inexact) const;
    // The same, and fullName: the name followed, for a lengthened sheet, by the lengthening mark
    // and the extension in multiples of the form's length, rounded to eighths.
    int QueryFormName(double width, double length, int metricFirst, QString& name, QString& fullName,
                      double& lengthening, int& inexact) const;

    // The text a sheet of unknown size is named by.
    static QString UnknownSizeText();

    const std::vector<CPredefineDrawingForm>& Forms() const { return m_cForms; }
    std::vector<CPredefineDrawingForm>& Forms() { return m_cForms; }

    QString BasePaperNameForSum;
    QString LengthenMark = QStringLiteral("+");

private:
    // The chosen form's index, or -1, with its lengthened and inexact flags.
    int ChooseForm(double width, double length, int metricFirst, int& lengthened, int& inexact) const;

    std::vector<CPredefineDrawingForm> m_cForms;
};
