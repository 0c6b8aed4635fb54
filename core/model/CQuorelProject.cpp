#include "core/model/CQuorelProject.h"

#include "core/config/CCandidatePaperList.h"
#include "core/config/CPdfConvertConfig.h"
#include "core/config/CPredefineDrawingFormList.h"
#include "core/config/CPrintSettingConfig.h"
#include "core/config/CProportionList.h"
#include "core/config/MainUserPreference.h"
#include "core/extraction/CQuorelDelvanConfig.h"

CQuorelProject::CQuorelProject() = default;

CQuorelProject::~CQuorelProject()
{
    // Objects that outlive the project must not reach back into it.
    for (const auto& [handle, object] : m_cHandleTable.Entries())
        if (object && object->m_pRegisteredProject == this)
            object->m_pRegisteredProject = nullptr;
}

namespace {

// Creates the configuration object when the project has none, loads the industry into it and
// gives it new handles; false when the load failed.
template <class T>
bool LoadConfig(std::unique_ptr<T>& config, const QString& industry, CQuorelProject* project)
{
    if (!config)
        config = std::make_unique<T>();
    if (!config->Load(industry))
        return false;
    config->AssignHandle(project, 1);
    return true;
}

} // namespace

int CQuorelProject::Initial(const QString& industryArg)
{
    QString industry = industryArg.isNull() ? MainUserPreference::m_strCurrentIndustry : industryArg;
    if (!m_pQuorelDelvanConfig)
        m_pQuorelDelvanConfig = std::make_unique<CQuorelDelvanConfig>();
    int result = 0;
    if (!m_pQuorelDelvanConfig->Load(industry)) {
        industry = MainUserPreference::m_strCurrentIndustry;
        result = 1;
        if (!m_pQuorelDelvanConfig->Load(industry))
            return -1;
    }
    m_pQuorelDelvanConfig->AssignHandle(this, 1);

    if (!m_cBomConfig.Load(industry))
        return -1;
    m_cBomConfig.AssignHandle(this, 1);

    if (!LoadConfig(m_pPrintSettingConfig, industry, this) || !LoadConfig(m_pPdfConvertConfig, industry, this)
        || !LoadConfig(m_pPredefineDrawingFormList, industry, this) || !LoadConfig(m_pProportionList, industry, this)
        || !LoadConfig(m_pCandidatePaperList, industry, this))
        return -1;
    return result;
}

std::int64_t CQuorelProject::AssignHandle()
{
    return m_nHandleCounter++;
}

void CQuorelProject::AddToHandleTable(CQuorelObject* object)
{
    if (!object)
        return;
    if (m_cHandleTable.Add(object) && object->m_pRegisteredProject != this) {
        if (object->m_pRegisteredProject)
            object->m_pRegisteredProject->ForgetObject(object);
        object->m_pRegisteredProject = this;
    }
    const std::uint64_t handle = object->RetHandle().Value();
    if (handle >= static_cast<std::uint64_t>(m_nHandleCounter))
        m_nHandleCounter = static_cast<std::int64_t>(handle + 1);
}

CQuorelObject* CQuorelProject::FromHandle(const CInfoHandle& handle) const
{
    return m_cHandleTable.Find(handle);
}

CQuorelObject* CQuorelProject::RemoveHandle(const CInfoHandle& handle)
{
    if (handle.IsNull())
        return nullptr;
    CQuorelObject* object = m_cHandleTable.Remove(handle);
    if (object && object->m_pRegisteredProject == this)
        object->m_pRegisteredProject = nullptr;
    return object;
}

void CQuorelProject::ForgetObject(CQuorelObject* object)
{
    if (!object)
        return;
    if (m_cHandleTable.Find(object->RetHandle()) == object)
        m_cHandleTable.Remove(object->RetHandle());
    if (object->m_pRegisteredProject == this)
        object->m_pRegisteredProject = nullptr;
}

CQuorelObject* CQuorelProject::FindCustomConfig(const QString& className) const
{
    const platform::RuntimeClass* cls = platform::ClassRegistry::Find(className);
    if (!cls)
        return nullptr;
    for (const auto& config : m_cCustomConfigs)
        if (config && config->IsKindOf(cls))
            return config.get();
    return nullptr;
}

void CQuorelProject::AddCustomConfig(std::unique_ptr<CQuorelObject> config)
{
    if (config)
        m_cCustomConfigs.push_back(std::move(config));
}

int CQuorelProject::AppendQuorelObject(CQuorelObject*)
{
    return 0;
}
