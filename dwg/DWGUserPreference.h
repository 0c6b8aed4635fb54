#pragma once
// The module-wide preferences of the DWG module: its settings, used whenever a project carries
// none, and the entry to the module's own settings dialog.
#include "dwg/CDwgSettingConfig.h"

class DWGUserPreference {
public:
    // Runs the DWG settings page modally over the settings; 1 when the user confirmed it.
    using SettingsDialog = int (*)(CDwgSettingConfig& settings);

    // Copies nothing: every member is static.
    DWGUserPreference& operator=(const DWGUserPreference&) { return *this; }

    // Loads the module-wide settings from "DwgSettingConfig.xml" of the current configuration set.
    static void readFromRegistry();
    // Runs the module's settings dialog over the module-wide settings: 1 when confirmed, 0 when
    // cancelled or when no settings page has been installed.
    static int ChangeSetting();
    // Installed by the program part that owns the settings pages; null removes it.
    static void SetSettingsDialog(SettingsDialog dialog);

    static CDwgSettingConfig m_cDwgSettingConfig;

private:
    static SettingsDialog m_pSettingsDialog;
};
