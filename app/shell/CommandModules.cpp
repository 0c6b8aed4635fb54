#include "app/shell/CommandModules.h"

#include "app/shell/CMainFrame.h"

// A part adds its commands with one line, for example
//     RegisterSettingsCommands(frame.Commands());
// where the function adds the part's handlers (CommandMap::Add) for the command ids of
// CommandIds.h, for example ID_SETTINGS (1015), whose frame handler does nothing until then.
// A handler added there replaces the frame's own.
void RegisterCommandModules(CMainFrame& frame)
{
    static_cast<void>(frame);
}
