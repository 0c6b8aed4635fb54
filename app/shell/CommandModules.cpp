#include "app/shell/CommandModules.h"

#include "app/settings/CBomSettingDlg.h"
#include "app/settings/CDWGSetDlg.h"
#include "app/settings/CPltSetDlg.h"
#include "app/settings/OpenProjects.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CQuorelDelvanApp.h"
#include "app/shell/CQuorelDelvanDoc.h"
#include "app/shell/CommandIds.h"
#include "app/shell/DocumentManager.h"
#include "app/shell/SheetViewModule.h"
#include "app/shell/UserPrompts.h"
#include "core/config/CPrintSettingConfig.h"
#include "core/config/MainUserPreference.h"

namespace {

// The settings part: the configuration-set manager over the open projects (1015), and the DWG
// module's own settings entry.
void RegisterSettingsCommands(CMainFrame& frame)
{
    frame.Commands().Add(ID_SETTINGS, [&frame] {
        const CQuorelDelvanApp* app = CQuorelDelvanApp::Current();
        if (!app || !app->Documents())
            return;
        CBomSettingDlg dialog(OpenProjects::Of(*app->Documents(), frame.GetActiveDocument()), &frame);
        UserPrompts::Current().RunDialog(dialog);
    });
    CDWGSetDlg::Install();
    // Batch PLT without a printer in the project's print settings: the print page, never shown,
    // picks the installed or default printer and its paper and saves them into the current set.
    // The project then prints with what was saved there.
    frame.SetPrinterSettingsFiller([&frame] {
        CPltSetDlg page;
        page.LoadSettings();
        if (!page.SaveSettings(false))
            return;
        CQuorelDelvanDoc* document = frame.GetActiveDocument();
        CPrintSettingConfig* settings = document ? document->GetProject().m_pPrintSettingConfig.get() : nullptr;
        if (!settings || !settings->PrinterName.isEmpty())
            return;
        const CPrintSettingConfig& saved = MainUserPreference::m_cPrintSettingConfig;
        settings->PrinterName = saved.PrinterName;
        settings->PaperSize = saved.PaperSize;
        settings->PaperWidth = saved.PaperWidth;
        settings->PaperLength = saved.PaperLength;
        settings->MediaType = saved.MediaType;
    });
}

} // namespace

// Each part adds its commands with one call here: a function that adds the part's handlers
// (CommandMap::Add) for the command ids of CommandIds.h; a handler added here replaces the
// frame's own.
void RegisterCommandModules(CMainFrame& frame)
{
    RegisterSettingsCommands(frame);
    sheet_view_module::Register(frame);
}
