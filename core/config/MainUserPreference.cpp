#include "core/config/MainUserPreference.h"

// Defined here, ahead of the key and the preferences, so that it is built before and destroyed
// after every preference that may open the key while writing back.
QString PreferenceKey::m_applicationRoot;

// The key of the four preferences, built ahead of them (same file, so in this order) and closed
// after them.
namespace {
PreferenceKey g_configKey(QStringLiteral("Config"), true);
}

IntPreference MainUserPreference::m_nTaskType(g_configKey, QStringLiteral("TaskType"), 0, false);
IntPreference MainUserPreference::m_nShowPrintOptionDlg(g_configKey, QStringLiteral("ShowPrintOptionDlg"), 0, false);
StringPreference MainUserPreference::m_strDefaultAddFilePath(g_configKey, QStringLiteral("DefaultAddFilePath"), QString(),
                                                             false);
StringPreference MainUserPreference::m_strCurrentIndustry(g_configKey, QStringLiteral("CurrentIndustry"),
                                                          QStringLiteral("Mechanical"), false);

CProportionList MainUserPreference::m_cProportionList;
CPredefineDrawingFormList MainUserPreference::m_cPredefineDrawingFormList;
CCandidatePaperList MainUserPreference::m_cCandidatePaperList;
CPrintSettingConfig MainUserPreference::m_cPrintSettingConfig;
CPdfConvertConfig MainUserPreference::m_cPdfConvertConfig;

void MainUserPreference::readFromRegistry()
{
    m_nTaskType.readFromRegistry();
    m_nShowPrintOptionDlg.readFromRegistry();
    m_strDefaultAddFilePath.readFromRegistry();
    m_strCurrentIndustry.readFromRegistry();

    const QString industry;
    m_cProportionList.Load(industry);
    m_cPredefineDrawingFormList.Load(industry);
    m_cCandidatePaperList.Load(industry);
    m_cPrintSettingConfig.Load(industry);
    m_cPdfConvertConfig.Load(industry);
}
