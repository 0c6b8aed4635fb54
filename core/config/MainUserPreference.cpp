#include "core/config/MainUserPreference.h"

#include <condition_variable>
#include <mutex>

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
CQuorelDelvanConfig MainUserPreference::m_cQuorelDelvanConfig;
CBOMConfig MainUserPreference::m_cBomConfig;

namespace {

// Uses and changes of the configuration members. A waiting change keeps new uses out, so that a
// stream of worker tasks cannot hold it off for ever.
struct ConfigurationGate {
    std::mutex mutex;
    std::condition_variable changed;
    int uses = 0;
    int waitingChanges = 0;
    bool changing = false;
};

ConfigurationGate& Gate()
{
    static ConfigurationGate gate;
    return gate;
}

} // namespace

MainUserPreference::ConfigurationUse::ConfigurationUse()
{
    ConfigurationGate& gate = Gate();
    std::unique_lock lock(gate.mutex);
    gate.changed.wait(lock, [&] { return !gate.changing && gate.waitingChanges == 0; });
    ++gate.uses;
}

MainUserPreference::ConfigurationUse::~ConfigurationUse()
{
    ConfigurationGate& gate = Gate();
    {
        std::lock_guard lock(gate.mutex);
        --gate.uses;
    }
    gate.changed.notify_all();
}

MainUserPreference::ConfigurationChange::ConfigurationChange()
{
    ConfigurationGate& gate = Gate();
    std::unique_lock lock(gate.mutex);
    ++gate.waitingChanges;
    gate.changed.wait(lock, [&] { return !gate.changing && gate.uses == 0; });
    --gate.waitingChanges;
    gate.changing = true;
}

MainUserPreference::ConfigurationChange::~ConfigurationChange()
{
    ConfigurationGate& gate = Gate();
    {
        std::lock_guard lock(gate.mutex);
        gate.changing = false;
    }
    gate.changed.notify_all();
}

void MainUserPreference::readFromRegistry()
{
    {
        const ConfigurationChange change;
        m_nTaskType.readFromRegistry();
        m_nShowPrintOptionDlg.readFromRegistry();
        m_strDefaultAddFilePath.readFromRegistry();
        m_strCurrentIndustry.readFromRegistry();
    }

    // Loaded into copies, so that a file that cannot be read leaves what its class's Load leaves,
    // and the running workers wait only for the assignments.
    const QString industry;
    CProportionList proportions(m_cProportionList);
    CPredefineDrawingFormList forms(m_cPredefineDrawingFormList);
    CCandidatePaperList papers(m_cCandidatePaperList);
    CPrintSettingConfig print(m_cPrintSettingConfig);
    CPdfConvertConfig pdf(m_cPdfConvertConfig);
    CQuorelDelvanConfig extraction(m_cQuorelDelvanConfig);
    CBOMConfig boms(m_cBomConfig);
    proportions.Load(industry);
    forms.Load(industry);
    papers.Load(industry);
    print.Load(industry);
    pdf.Load(industry);
    extraction.Load(industry);
    boms.Load(industry);

    const ConfigurationChange change;
    m_cProportionList = proportions;
    m_cPredefineDrawingFormList = forms;
    m_cCandidatePaperList = papers;
    m_cPrintSettingConfig = print;
    m_cPdfConvertConfig = pdf;
    m_cQuorelDelvanConfig = extraction;
    m_cBomConfig = boms;
}
