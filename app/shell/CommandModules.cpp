#include "app/shell/CommandModules.h"

#include "app/shell/CMainFrame.h"

// A part adds its commands with one line, for example
//     RegisterSettingsCommands(frame.Commands());
// where the function adds the part's handlers (CommandMap::Add) for the command ids of
// CommandIds.h: ID_SETTINGS (1015), ID_REPORT_OUTPUT (1012), ID_PROJECT_PACKAGING (1005), ...
// A handler added there replaces the frame's empty one.
void RegisterCommandModules(CMainFrame& frame)
{
    static_cast<void>(frame);
}
