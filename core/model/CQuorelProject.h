#pragma once
// The project as the libraries see it: its configuration set (industry), its own copies of the
// configuration objects, configurations of other modules found by class name, the counter from
// which stored objects take their handles, and the table from handles to objects.
#include "core/extraction/CBOMConfig.h"
#include "core/model/CHandleTable.h"

#include <QString>
#include <memory>
#include <vector>

class CQuorelDelvanConfig;
class CPrintSettingConfig;
class CPdfConvertConfig;
class CPredefineDrawingFormList;
class CProportionList;
class CCandidatePaperList;

class CQuorelProject {
public:
    CQuorelProject();
    // The program derives its own project from this one.
    virtual ~CQuorelProject();
    // Its members own objects: a project is never copied.
    CQuorelProject(const CQuorelProject&) = delete;
    CQuorelProject& operator=(const CQuorelProject&) = delete;

    // Loads the configuration objects for an industry (the preferences' current industry when
    // empty): 0 when all loaded; 1 when the extraction configuration of that industry failed and
    // everything was loaded for the preferences' current industry instead; -1 on failure.
    int Initial(const QString& industry = QString());

    // The next handle; the counter then grows by 1.
    std::int64_t AssignHandle();
    // Enters the object under its handle (an entry that is present stays) and raises the counter
    // above the handle.
    void AddToHandleTable(CQuorelObject* object);
    CQuorelObject* FromHandle(const CInfoHandle& handle) const;
    CQuorelObject* FromHandle(std::int64_t handle) const { return FromHandle(CInfoHandle(handle)); }
    // Erases the entry of the handle and returns its object; the null handle changes nothing.
    CQuorelObject* RemoveHandle(const CInfoHandle& handle);
    CQuorelObject* RemoveHandle(std::int64_t handle) { return RemoveHandle(CInfoHandle(handle)); }
    // Called by a stored object that is being destroyed or re-keyed: its entry, if it is the
    // object's own, leaves the table.
    void ForgetObject(CQuorelObject* object);

    // The first custom configuration whose class is the named registered class or derives from it.
    CQuorelObject* FindCustomConfig(const QString& className) const;
    void AddCustomConfig(std::unique_ptr<CQuorelObject> config);
    const std::vector<std::unique_ptr<CQuorelObject>>& CustomConfigs() const { return m_cCustomConfigs; }

    // Takes an object read from a project file. The base takes nothing and returns 0.
    virtual int AppendQuorelObject(CQuorelObject* object);

    std::int64_t HandleCounter() const { return m_nHandleCounter; }
    const CHandleTable& HandleTable() const { return m_cHandleTable; }

    QString m_strIndustryName;
    // The folder of the project file being read: drawings it names where they no longer are (or
    // by relative paths) are looked for below it (LocateMovedFile). Empty: paths as stored.
    QString m_strFileFolder;
    std::unique_ptr<CQuorelDelvanConfig> m_pQuorelDelvanConfig;
    CBOMConfig m_cBomConfig;
    std::unique_ptr<CPrintSettingConfig> m_pPrintSettingConfig;
    std::unique_ptr<CPdfConvertConfig> m_pPdfConvertConfig;
    std::unique_ptr<CPredefineDrawingFormList> m_pPredefineDrawingFormList;
    std::unique_ptr<CProportionList> m_pProportionList;
    std::unique_ptr<CCandidatePaperList> m_pCandidatePaperList;

private:
    std::vector<std::unique_ptr<CQuorelObject>> m_cCustomConfigs;
    std::int64_t m_nHandleCounter = 100;
    CHandleTable m_cHandleTable;
};
