#include "dwg/DWGUserPreference.h"

CDwgSettingConfig DWGUserPreference::m_cDwgSettingConfig;
DWGUserPreference::SettingsDialog DWGUserPreference::m_pSettingsDialog = nullptr;

void DWGUserPreference::readFromRegistry()
{
    m_cDwgSettingConfig.Load(QString());
}

int DWGUserPreference::ChangeSetting()
{
    if (!m_pSettingsDialog)
        return 0;
    return m_pSettingsDialog(m_cDwgSettingConfig) ? 1 : 0;
}

void DWGUserPreference::SetSettingsDialog(SettingsDialog dialog)
{
    m_pSettingsDialog = dialog;
}
