#pragma once
// The sheets and rolls that the output printers offer for arranging drawings. Chooses the paper
// that holds a drawing form with the least waste and names the widest paper; a paper's index is
// its identity for callers. Stored in "CandidatePaperList.xml" of a configuration set.
#include "core/config/CCandidatePaper.h"
#include "core/model/CQuorelObject.h"

#include <QString>
#include <vector>

class CCandidatePaperList : public CQuorelObject {
    QD_DECLARE_RUNTIME_CLASS(CCandidatePaperList)
public:
    CCandidatePaperList() = default;
    // The copy has handle 0; the papers are copied.
    CCandidatePaperList(const CCandidatePaperList& other);
    // Replaces the papers by copies of the other's; the target keeps its handle.
    CCandidatePaperList& operator=(const CCandidatePaperList& other);

    // 2 when the counts differ; else the first nonzero paper comparison; 0 when equal.
    unsigned long Compare(const CCandidatePaperList& other) const;

    // Reads "CandidatePaperList.xml" of the set (the current industry when empty): 1 when it was
    // read or does not exist (list unchanged), 0 when it cannot be parsed (list unchanged).
    int Load(const QString& industry);
    // Writes the file of the set, creating its folder: 1, or 0 when it could not be written.
    int Save(const QString& industry);

    int SaveToXML(pugi::xml_document& doc, pugi::xml_node parent, int level) override;
    int LoadFromXML(pugi::xml_node node, CDelvanContex* contex, void* data) override;

    // The available paper that holds a form of width × length millimetres with the least waste;
    // with allowNear, a paper slightly too small (area within 30 %) when the best holder wastes
    // more than 30 %; else the widest available paper. -1 when the form's short side is below
    // 1e-10 or no paper is available.
    int Match(double width, double length, int landscape, int allowNear) const;
    // The widest paper (then the longest, then roll before sheet; the first of equals), among the
    // available ones with onlyAvailable; -1 when none is considered.
    int MaxWidthPaper(int onlyAvailable) const;

    const std::vector<CCandidatePaper>& Papers() const { return m_cPapers; }
    std::vector<CCandidatePaper>& Papers() { return m_cPapers; }

private:
    std::vector<CCandidatePaper> m_cPapers;
};
