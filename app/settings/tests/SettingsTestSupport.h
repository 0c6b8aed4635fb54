#pragma once
// What the settings tests share: a main frame whose extraction pool the test controls, a fixture
// with an empty configuration folder and the process-wide configuration put back afterwards, the
// files of a set for before-and-after comparisons, and archives written byte by byte.
#include "app/shell/MainFrameInterface.h"
#include "app/shell/UserPrompts.h"
#include "app/testing/ScriptedPrompts.h"
#include "core/config/ConfigFolder.h"
#include "core/config/MainUserPreference.h"
#include "core/model/CReport.h"
#include "core/model/CResourceString.h"
#include "core/model/CSharedGlobals.h"
#include "core/model/DelvanRoot.h"
#include "dwg/DWGFileModule.h"
#include "dwg/DWGUserPreference.h"
#include "office/pool/MainWindowOutput.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <map>
#include <vector>

// Texts in test failures as text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

class CBomAllSettingDlg;

namespace settingstest {

// The main frame as the settings see it. CancelExtractionAndWait answers `becomesIdle` (or what
// `cancel` answers); CheckNotBusy shows the busy message when `busy`, as the frame does.
class TestFrame : public MainFrameInterface, public MainWindowOutput {
public:
    TestFrame()
    {
        MainFrameInterface::Install(this);
        MainWindowOutput::Install(this);
    }
    ~TestFrame() override
    {
        MainFrameInterface::Install(nullptr);
        MainWindowOutput::Install(nullptr);
    }

    bool becomesIdle = true;
    bool busy = false;
    std::function<bool()> cancel;   // replaces the answer of CancelExtractionAndWait when set
    int cancels = 0;
    int busyMessages = 0;
    std::vector<ReportRecord> output;

    bool IsClosing() const override { return false; }
    bool CheckNotBusy() override
    {
        if (!busy)
            return true;
        ++busyMessages;
        ShowMessage(CResourceString(40745, QStringLiteral("加载图纸的过程中，该功能不可用！")).Text());
        return false;
    }
    bool CancelExtractionAndWait() override
    {
        ++cancels;
        return cancel ? cancel() : becomesIdle;
    }
    void ClearGeneralProperties() override {}
    QWidget* Window() const override { return nullptr; }
    void OutputReport(const CReport& report) override
    {
        output.insert(output.end(), report.records().begin(), report.records().end());
    }
    void OnProgressStart(const QString&) override {}
    void OnProgressStop() override {}
    void OnProgressStep() override {}
    void OnProgressSetLimit(int) override {}

    QStringList Lines() const
    {
        QStringList lines;
        for (const ReportRecord& record : output)
            lines << record.description;
        return lines;
    }
};

// Starts the libraries; every test begins with an empty configuration folder and the set
// "Mechanical" current, and the process-wide configuration objects are put back afterwards.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DelvanRootInitialize();
        ASSERT_EQ(DWGFileDelvanInitialize(), 1);
        CSharedGlobals::RegisterErrorWarningCodes();
        m_savedIndustry = MainUserPreference::m_strCurrentIndustry;
        m_savedDwg = DWGUserPreference::m_cDwgSettingConfig;
        m_savedForms = MainUserPreference::m_cPredefineDrawingFormList;
        m_savedProportions = MainUserPreference::m_cProportionList;
        m_savedPapers = MainUserPreference::m_cCandidatePaperList;
        m_savedPrint = MainUserPreference::m_cPrintSettingConfig;
        m_savedPdf = MainUserPreference::m_cPdfConvertConfig;
        m_savedExtraction = MainUserPreference::m_cQuorelDelvanConfig;
        m_savedBoms = MainUserPreference::m_cBomConfig;
        MainUserPreference::m_strCurrentIndustry = QStringLiteral("Mechanical");
        QDir(GetConfigRootFolder()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(GetConfigRootFolder()));
    }
    void TearDown() override
    {
        MainUserPreference::m_strCurrentIndustry = m_savedIndustry;
        DWGUserPreference::m_cDwgSettingConfig = m_savedDwg;
        MainUserPreference::m_cPredefineDrawingFormList = m_savedForms;
        MainUserPreference::m_cProportionList = m_savedProportions;
        MainUserPreference::m_cCandidatePaperList = m_savedPapers;
        MainUserPreference::m_cPrintSettingConfig = m_savedPrint;
        MainUserPreference::m_cPdfConvertConfig = m_savedPdf;
        MainUserPreference::m_cQuorelDelvanConfig = m_savedExtraction;
        MainUserPreference::m_cBomConfig = m_savedBoms;
        QDir(GetConfigRootFolder()).removeRecursively();
    }

    static QString Root() { return GetConfigRootFolder(); }
    static QString SetFolder(const QString& set) { return QDir(Root()).filePath(set); }
    static void MakeSets(const QStringList& sets)
    {
        for (const QString& set : sets)
            ASSERT_TRUE(QDir().mkpath(SetFolder(set)));
    }

private:
    QString m_savedIndustry;
    CDwgSettingConfig m_savedDwg;
    CPredefineDrawingFormList m_savedForms;
    CProportionList m_savedProportions;
    CCandidatePaperList m_savedPapers;
    CPrintSettingConfig m_savedPrint;
    CPdfConvertConfig m_savedPdf;
    CQuorelDelvanConfig m_savedExtraction;
    CBOMConfig m_savedBoms;
};

inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Every file and folder below the folder (relative paths, folders ending in '/') with the files'
// contents: a picture of a tree to compare before and after.
inline std::map<QString, QByteArray> TreeOf(const QString& folder)
{
    std::map<QString, QByteArray> tree;
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    const QDir base(folder);
    while (entries.hasNext()) {
        const QString path = entries.next();
        const QFileInfo info(path);
        if (info.isDir() && !info.isSymLink())
            tree[base.relativeFilePath(path) + u'/'] = QByteArray();
        else
            tree[base.relativeFilePath(path)] = info.isSymLink() ? info.symLinkTarget().toUtf8() : ReadAll(path);
    }
    return tree;
}

// A zip archive written byte by byte (stored entries), so that it can hold what no writer of the
// program makes: names that climb out, absolute names, links.
struct RawEntry {
    QByteArray name;
    QByteArray contents;
    bool symLink = false;
};
void WriteRawZip(const QString& path, const std::vector<RawEntry>& entries);

// The child widget with the control id (its object name).
template <class T>
T* Control(const QWidget& parent, int id)
{
    return parent.findChild<T*>(QString::number(id));
}

// The same, failing the test (with the id) when there is no such child.
template <class T>
T* Get(const QWidget& parent, int id)
{
    T* control = Control<T>(parent, id);
    EXPECT_TRUE(control) << id;
    return control;
}

// The texts of a combo box's entries, in order.
QStringList ItemTexts(const QComboBox& box);

// Where pictures of the windows go: the folder named by QD_GRAB_DIR, else the test's home folder.
QString GrabFolder();
// Shows the widget at its size hint (or size), grabs it, checks that every control it shows (button,
// combo box, list or table, spin box, edit field with a text) lies inside the picture and is drawn
// there (its place is no blank face), and saves the picture as name.png in GrabFolder(). The
// picture.
QImage GrabPicture(QWidget& widget, const QString& name, QSize size = QSize());

// Clicks the tab of the all-settings dialog's page at index, and checks that it became current.
void ClickTab(CBomAllSettingDlg& dialog, int index);

// Answers for ScriptedPrompts::dialogAnswers.
inline std::function<int(QDialog&)> Accept()
{
    return [](QDialog& dialog) {
        dialog.accept();
        return dialog.result();
    };
}
inline std::function<int(QDialog&)> Reject()
{
    return [](QDialog& dialog) {
        dialog.reject();
        return dialog.result();
    };
}

} // namespace settingstest
