#include "app/shell/CommandModules.h"

#include "app/settings/CBomSettingDlg.h"
#include "app/settings/CDWGSetDlg.h"
#include "app/settings/OpenProjects.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CQuorelDelvanApp.h"
#include "app/shell/CQuorelDelvanDoc.h"
#include "app/shell/CommandIds.h"
#include "app/shell/DocumentManager.h"
#include "app/shell/UserPrompts.h"
#include "app/views/SheetViewModule.h"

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
