#include "dwg/DWGFileModule.h"

#include "core/config/PreferenceKey.h"
#include "core/model/DelvanRoot.h"
#include "dwg/CDWGDrawingDoc.h"
#include "dwg/CDWGViewPort.h"
#include "dwg/CDwgSettingConfig.h"

#include <exception>
#include <mutex>

SingleThreadSection g_cModuleLock;
DwgModuleServices g_cModuleServices;
std::shared_ptr<kit::DisplayModule> g_pGsModule = std::make_shared<kit::DisplayModule>();
std::shared_ptr<kit::RasterServices> g_pRasterServices;

namespace {

std::mutex g_startMutex;
bool g_started = false;

// The module's key below the profile root; nothing is read or written through it.
PreferenceKey& ModuleKey()
{
    static PreferenceKey key(QStringLiteral("ACADDWG"), true);
    return key;
}

std::mutex g_rasterMutex;

} // namespace

std::shared_ptr<kit::RasterServices> LoadRasterServices()
{
    const std::lock_guard lock(g_rasterMutex);
    if (!g_pRasterServices) {
        try {
            g_pRasterServices = std::make_shared<kit::RasterServices>();
        } catch (const std::exception&) {
            return nullptr;
        }
    }
    return g_pRasterServices;
}

int DWGFileDelvanInitialize()
{
    const std::lock_guard lock(g_startMutex);
    if (g_started)
        return 1;
    try {
        DelvanRootInitialize();
        const platform::RuntimeClass* classes[] = {
            &CDWGDrawingDoc::GetThisClass(),
            &CDwgSettingConfig::GetThisClass(),
            &CDWGViewPort::GetThisClass(),
        };
        for (const platform::RuntimeClass* cls : classes)
            platform::ClassRegistry::Register(cls);
        g_cModuleServices.m_bDisableOutput = true;
        if (!g_pGsModule)
            g_pGsModule = std::make_shared<kit::DisplayModule>();
        ModuleKey().Init(QStringLiteral("ACADDWG"), true);
    } catch (const std::exception&) {
        return 0;
    }
    g_started = true;
    return 1;
}

void DWGFileDelvanUninitialize()
{
    const std::lock_guard lock(g_startMutex);
    if (!g_started)
        return;
    ModuleKey().Close();
    {
        const std::lock_guard rasterLock(g_rasterMutex);
        g_pRasterServices.reset();
    }
    g_started = false;
}
