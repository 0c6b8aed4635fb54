/*
 * Compares the files of a configuration set with the copies a project holds, and brings those
 * files into an open document, a bare project or the process-wide objects. One table pairs each
 * difference bit with a loader and a comparison; finding differences walks all of it, applying
 * them walks it again and loads just the parts whose bits are set. In each path the files are read
 * into separate objects before anything in use is replaced. The two reload functions bypass the
 * table and the bits and take every part they can read.
 */
#include "app/settings/ApplyConfigDifferences.h"

#include "app/shell/CQuorelDelvanDoc.h"
#include "app/shell/MainFrameInterface.h"
#include "core/config/CCandidatePaperList.h"
#include "core/config/CPdfConvertConfig.h"
#include "core/config/CPredefineDrawingFormList.h"
#include "core/config/CPrintSettingConfig.h"
#include "core/config/CProportionList.h"
#include "core/config/MainUserPreference.h"
#include "core/extraction/CBOMConfig.h"
#include "core/extraction/CQuorelDelvanConfig.h"
#include "dwg/CDwgSettingConfig.h"
#include "dwg/DWGUserPreference.h"

#include <memory>
#include <vector>

namespace {

// A fresh object of the part, loaded from the set.
template <class T>
std::unique_ptr<CQuorelObject> LoadPart(const QString& set)
{
    auto part = std::make_unique<T>();
    part->Load(set);
    return part;
}

// A project without its own copy counts as different, so its bit gets set. The cast is unchecked:
// loaded must really be a T, which holds as long as a table row names the same class for its
// loader and its comparison.
template <class T>
bool DiffersFrom(const T* own, const CQuorelObject& loaded)
{
    return !own || own->Compare(static_cast<const T&>(loaded)) != 0;
}

// The member is a template argument, not a parameter, so every instance has the same plain
// signature and fits the function pointer in the table.
template <class T, std::unique_ptr<T> CQuorelProject::*Member>
bool OwnCopyDiffers(const CInfoDelvanProject& project, const CQuorelObject& loaded)
{
    return DiffersFrom((project.*Member).get(), loaded);
}

bool BomDiffers(const CInfoDelvanProject& project, const CQuorelObject& loaded)
{
    return DiffersFrom(&project.m_cBomConfig, loaded);
}

// Only the project's own DWG settings count: a project without them uses the module-wide ones.
bool DwgDiffers(const CInfoDelvanProject& project, const CQuorelObject& loaded)
{
    // Entries of other classes and null entries are passed over; the first DWG entry that differs
    // settles the answer.
    for (const auto& config : project.CustomConfigs())
        if (config && config->IsKindOf(&CDwgSettingConfig::GetThisClass())
            && static_cast<const CDwgSettingConfig&>(*config).Compare(static_cast<const CDwgSettingConfig&>(loaded)) != 0)
            return true;
    // Reached also when the project holds no DWG entry. Absence means no difference here, the
    // opposite of what DiffersFrom returns for a null copy.
    return false;
}

// One row of the table. Both functions speak of the common base class, so the loops need not know
// the concrete type; bit must be a single bit that no other row uses.
struct ConfigPart {
    unsigned bit;
    std::unique_ptr<CQuorelObject> (*load)(const QString& set);
    bool (*differs)(const CInfoDelvanProject& project, const CQuorelObject& loaded);
};

// The row order is also the order in which ApplyConfigDifferences hands the objects to the
// document.
const ConfigPart kParts[] = {
    {kConfigDiffExtraction, &LoadPart<CQuorelDelvanConfig>,
     &OwnCopyDiffers<CQuorelDelvanConfig, &CQuorelProject::m_pQuorelDelvanConfig>},
    {kConfigDiffBom, &LoadPart<CBOMConfig>, &BomDiffers},
    {kConfigDiffPrint, &LoadPart<CPrintSettingConfig>,
     &OwnCopyDiffers<CPrintSettingConfig, &CQuorelProject::m_pPrintSettingConfig>},
    {kConfigDiffPdf, &LoadPart<CPdfConvertConfig>, &OwnCopyDiffers<CPdfConvertConfig, &CQuorelProject::m_pPdfConvertConfig>},
    {kConfigDiffForms, &LoadPart<CPredefineDrawingFormList>,
     &OwnCopyDiffers<CPredefineDrawingFormList, &CQuorelProject::m_pPredefineDrawingFormList>},
    {kConfigDiffProportions, &LoadPart<CProportionList>, &OwnCopyDiffers<CProportionList, &CQuorelProject::m_pProportionList>},
    {kConfigDiffPapers, &LoadPart<CCandidatePaperList>,
     &OwnCopyDiffers<CCandidatePaperList, &CQuorelProject::m_pCandidatePaperList>},
    {kConfigDiffDwg, &LoadPart<CDwgSettingConfig>, &DwgDiffers},
};

// Replaces the project's copy by the set's file; a file that cannot be read changes nothing.
template <class T>
void ReloadCopy(CInfoDelvanProject& project, T* own, const QString& set)
{
    // Read into a local object first, so a failed load never touches the project's copy. A null
    // own skips even the reading of the file.
    T loaded;
    if (own && loaded.Load(set))
        project.CopyConfigKeepingHandle(*own, loaded);
}

} // namespace

unsigned GetConfigDifferences(const QString& set, const CQuorelDelvanDoc* doc)
{
    if (!doc || set.isEmpty())
        return kConfigDiffNoDocument;
    // With only the BOM and PDF files differing, the result is 0x02 | 0x08 = 0x0A, and passing
    // that on to ApplyConfigDifferences loads just those two parts.
    unsigned bits = 0;
    for (const ConfigPart& part : kParts)
        if (part.differs(doc->GetProject(), *part.load(set)))
            bits |= part.bit;
    return bits;
}

bool ApplyConfigDifferences(CQuorelDelvanDoc* doc, const QString& set, unsigned bits)
{
    if (!doc || bits == 0 || (bits & kConfigDiffNoDocument))
        return true;
    // Loaded before the extraction is stopped, so the pool does not stand idle while files are
    // read. This vector owns the objects until the function returns.
    std::vector<std::unique_ptr<CQuorelObject>> loaded;
    for (const ConfigPart& part : kParts)
        if (bits & part.bit)
            loaded.push_back(part.load(set));
    if (!CancelExtractionAndWaitForIdle())
        return false;
    // Plain pointers without ownership, valid only while loaded lives.
    std::vector<CQuorelObject*> configs;
    for (const auto& object : loaded)
        configs.push_back(object.get());
    doc->ApplyConfigs(configs);
    return true;
}

bool CancelExtractionAndWaitForIdle()
{
    // Without a main frame nothing is waited for. Otherwise a failed wait is not yet the final
    // answer: CheckNotBusy decides, and may still return true.
    MainFrameInterface* frame = MainFrameInterface::Current();
    if (!frame || frame->CancelExtractionAndWait())
        return true;
    // Shows the busy message, once, unless the pool has become idle meanwhile.
    return frame->CheckNotBusy();
}

void ReloadProjectConfigs(CInfoDelvanProject& project, const QString& set)
{
    project.m_strIndustryName = set;
    // Comes before the pointers below are taken, since ReloadCopy silently skips a member that is
    // null.
    project.EnsureUsable();
    ReloadCopy(project, project.m_pProportionList.get(), set);
    ReloadCopy(project, project.m_pPredefineDrawingFormList.get(), set);
    ReloadCopy(project, project.m_pCandidatePaperList.get(), set);
    ReloadCopy(project, project.m_pPrintSettingConfig.get(), set);
    ReloadCopy(project, project.m_pPdfConvertConfig.get(), set);
    ReloadCopy(project, project.m_pQuorelDelvanConfig.get(), set);
    ReloadCopy(project, &project.m_cBomConfig, set);
    // OfProject may yield null, in which case this step does nothing; the BOM configuration above
    // is a direct member and so is always there.
    ReloadCopy(project, CDwgSettingConfig::OfProject(&project), set);
}

void ReloadProcessConfigs(const QString& set)
{
    // Fresh objects loaded from the set (a missing file gives the class's defaults, as for a new
    // project), first into copies, so that the workers wait only for the assignments. A file
    // that cannot be read leaves its object as it was.
    CProportionList proportions;
    CPredefineDrawingFormList forms;
    CCandidatePaperList papers;
    CPrintSettingConfig print;
    CPdfConvertConfig pdf;
    CQuorelDelvanConfig extraction;
    CBOMConfig boms;
    CDwgSettingConfig dwg;
    // The position of each flag matters: the calls below pick them by index, so a new part needs
    // its flag and its call at matching places. All eight files are tried even when one fails.
    const bool loaded[] = {proportions.Load(set) != 0, forms.Load(set) != 0, papers.Load(set) != 0, print.Load(set) != 0,
                           pdf.Load(set) != 0, extraction.Load(set) != 0, boms.Load(set) != 0, dwg.Load(set) != 0};

    // Held until the function ends, so it spans all the assignments; creating it before the loads
    // would make the workers wait for file reading too.
    const MainUserPreference::ConfigurationChange change;
    const auto take = [](auto& target, const auto& source, bool ok) {
        if (ok)
            target = source;
    };
    // If only the papers file is unreadable, loaded[2] is false and that one list stays as it was
    // while the other seven are replaced.
    take(MainUserPreference::m_cProportionList, proportions, loaded[0]);
    take(MainUserPreference::m_cPredefineDrawingFormList, forms, loaded[1]);
    take(MainUserPreference::m_cCandidatePaperList, papers, loaded[2]);
    take(MainUserPreference::m_cPrintSettingConfig, print, loaded[3]);
    take(MainUserPreference::m_cPdfConvertConfig, pdf, loaded[4]);
    take(MainUserPreference::m_cQuorelDelvanConfig, extraction, loaded[5]);
    take(MainUserPreference::m_cBomConfig, boms, loaded[6]);
    take(DWGUserPreference::m_cDwgSettingConfig, dwg, loaded[7]);
}
