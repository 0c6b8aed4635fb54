#pragma once
// The process-wide user preferences and configuration instances: the four preferences of the
// profile's "Config" key and one instance of each configuration object of the current
// configuration set. The members are built with their defaults when the library is loaded;
// readFromRegistry fills them once at start-up.
//
// Extraction workers read the configuration members while they run. A worker holds a
// ConfigurationUse for as long as it reads them; whoever replaces a member holds a
// ConfigurationChange, which waits until no worker holds a use (and lets no new use begin while it
// waits). readFromRegistry loads into copies first and replaces the members under one change, so
// the wait covers only the assignments. A worker must not wait for the user-interface thread
// while it holds a use.
#include "core/config/CCandidatePaperList.h"
#include "core/config/CPdfConvertConfig.h"
#include "core/config/CPredefineDrawingFormList.h"
#include "core/config/CPrintSettingConfig.h"
#include "core/config/CProportionList.h"
#include "core/config/IntPreference.h"
#include "core/config/StringPreference.h"
#include "core/extraction/CBOMConfig.h"
#include "core/extraction/CQuorelDelvanConfig.h"

#include <QString>

class MainUserPreference {
public:
    // Static members only: assignment has nothing to copy.
    MainUserPreference& operator=(const MainUserPreference&) { return *this; }

    // Reads the four preferences, then loads the configuration members from the set named by
    // "CurrentIndustry" (their results are not used).
    static void readFromRegistry();

    // "TaskType": kind of the current output task (1 or 0); default 0.
    static IntPreference m_nTaskType;
    // "ShowPrintOptionDlg": nonzero shows the print dialog before printing; default 0.
    static IntPreference m_nShowPrintOptionDlg;
    // "DefaultAddFilePath": the folder the add-files dialog offers first; default "".
    static StringPreference m_strDefaultAddFilePath;
    // "CurrentIndustry": name of the current configuration set; default "Mechanical".
    static StringPreference m_strCurrentIndustry;

    static CProportionList m_cProportionList;
    static CPredefineDrawingFormList m_cPredefineDrawingFormList;
    static CCandidatePaperList m_cCandidatePaperList;
    static CPrintSettingConfig m_cPrintSettingConfig;
    static CPdfConvertConfig m_cPdfConvertConfig;
    static CQuorelDelvanConfig m_cQuorelDelvanConfig;
    static CBOMConfig m_cBomConfig;

    // Held by an extraction worker while it reads the configuration members.
    class ConfigurationUse {
    public:
        ConfigurationUse();
        ~ConfigurationUse();
        ConfigurationUse(const ConfigurationUse&) = delete;
        ConfigurationUse& operator=(const ConfigurationUse&) = delete;
    };
    // Held while the configuration members are replaced; waits for the running uses to end.
    class ConfigurationChange {
    public:
        ConfigurationChange();
        ~ConfigurationChange();
        ConfigurationChange(const ConfigurationChange&) = delete;
        ConfigurationChange& operator=(const ConfigurationChange&) = delete;
    };
};
