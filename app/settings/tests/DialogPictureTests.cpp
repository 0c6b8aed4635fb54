// Every settings dialog renders with its controls laid out: each is grabbed into a picture (kept in
// the folder named by QD_GRAB_DIR when it is set, for a look by eye).
#include "app/settings/CAllsetTabCtrl.h"
#include "app/settings/CApplyConfigsDlg.h"
#include "app/settings/CBomAllSettingDlg.h"
#include "app/settings/CBomSettingDlg.h"
#include "app/settings/CDWGSearchPathDlg.h"
#include "app/settings/CDWGSetDlg.h"
#include "app/settings/CModifyCurConfig.h"
#include "app/settings/CRenameDlg.h"
#include "app/settings/CShowDWGSetDlg.h"
#include "app/settings/FrameSizeTable.h"
#include "app/settings/tests/SettingsTestSupport.h"
#include "app/shell/CQuorelDelvanDoc.h"
#include "platform/testing/TestSupport.h"

#include <QApplication>

#include <QImage>
#include <QPixmap>
#include <QRadioButton>
#include <QSet>
#include <QTabWidget>

using namespace settingstest;

namespace {

// Checks little beyond the dialogs being built and painted without failing; the pictures are meant
// to be looked at.
class DialogPictures : public SettingsTest {
protected:
    ScriptedPrompts prompts;

    static void Grab(QWidget& widget, const QString& name, QSize size = QSize()) { GrabPicture(widget, name, size); }
};

TEST_F(DialogPictures, EverySettingsDialogRenders)
{
    MakeSets({"Mechanical", "Electric", "配置1"});
    CQuorelDelvanDoc doc;
    doc.SetTitle("装配图.bom");
    doc.GetProject().m_strIndustryName = "Mechanical";
    doc.GetProject().EnsureUsable();

    CBomSettingDlg manager({&doc, {&doc}});
    Grab(manager, "set-manager");
    CRenameDlg rename(QStringLiteral("输入新的配置名"), QStringLiteral("配置2"), QStringLiteral("新建配置"));
    Grab(rename, "rename");

    CBomAllSettingDlg settings("Mechanical");
    // Each tab is brought to the front before the grab, so every page gets a picture of its own,
    // numbered from 0.
    for (int tab = 0; tab < settings.TabCtrl()->count(); ++tab) {
        settings.TabCtrl()->setCurrentIndex(tab);
        Grab(settings, QStringLiteral("all-settings-%1").arg(tab));
    }
    // The loop ends on the last tab. The next pictures change controls of the DWG page, so the
    // first tab is put back in front.
    settings.TabCtrl()->setCurrentIndex(0);
    // click() rather than setChecked(), since only a click also emits the clicked signal a page
    // may act on.
    Control<QRadioButton>(*settings.DwgPage(), CShowDWGSetDlg::IDC_INCH)->click();
    Grab(settings, "all-settings-inch");
    auto* sizes = Control<FrameSizeTable>(*settings.DwgPage(), CShowDWGSetDlg::IDC_FRAME_SIZES);
    // Opens the editor on the margin in the first row's second pair of columns, so that the
    // picture shows a cell being edited.
    ASSERT_TRUE(sizes->OpenEditor(0, 3));
    Grab(settings, "all-settings-editing");

    CDwgSettingConfig folders;
    folders.SupportFilePath1 = "/srv/cad/fonts";
    folders.SupportFilePath2 = "/srv/cad/plot styles";
    CDWGSearchPathDlg search(&folders);
    Grab(search, "support-folders");

    // Process-wide state is put back to its initial forms, so the picture does not depend on what
    // ran earlier.
    MainUserPreference::m_cPredefineDrawingFormList.Initial();
    CDWGSetDlg module(DWGUserPreference::m_cDwgSettingConfig);
    Grab(module, "dwg-module-settings");

    // Two projects with different sets, so the picture shows more than one row.
    CApplyConfigsDlg apply({{"装配图.bom", "Mechanical"}, {"零件图.bom", "Electric"}}, "装配图.bom");
    Grab(apply, "apply-configs");

    CModifyCurConfig modify({&doc, {&doc}});
    Grab(modify, "project-config");
}

} // namespace
