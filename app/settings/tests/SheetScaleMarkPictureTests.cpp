// The sheet-size and scale pages, the scale dialog, the signature page and the watermark dialog
// render with their controls laid out: each is grabbed into a picture (kept in the folder named by
// QD_GRAB_DIR when it is set, for a look by eye). The signature page's two field lists are
// prepared as the page lays them out.
#include "app/settings/CAllsetTabCtrl.h"
#include "app/settings/CBomAllSettingDlg.h"
#include "app/settings/CEditListCtrl.h"
#include "app/settings/CFrameListEditDlg.h"
#include "app/settings/CScaleEditDlg.h"
#include "app/settings/CScaleListEditDlg.h"
#include "app/settings/CSignatureDlg.h"
#include "app/settings/CWaterMarkSetDlg.h"
#include "app/settings/tests/SettingsTestSupport.h"
#include "platform/testing/TestSupport.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QListWidget>
#include <QRadioButton>
#include <QSet>
#include <QTableWidget>

using namespace settingstest;

namespace {

// Adds scripted prompts to the settings fixture. As a member they exist before the test body runs
// and outlast the dialogs created in it.
class SheetScaleMarkPictures : public SettingsTest {
protected:
    ScriptedPrompts prompts;

    static void Grab(QWidget& widget, const QString& name, QSize size = QSize()) { GrabPicture(widget, name, size); }
};

TEST_F(SheetScaleMarkPictures, PagesAndDialogsRender)
{
    CBomAllSettingDlg settings("Mechanical");
    // Only the current page's controls are visible to the dialog, so the page has to be switched
    // before each grab; otherwise the previous page would be checked again.
    settings.TabCtrl()->setCurrentWidget(settings.SheetSizePage());
    Grab(settings, "sheet-size-page");
    // Opens the in-place editor first, so that it is among the controls checked and shows in the
    // picture.
    settings.SheetSizePage()->OpenEditor(1, CFrameListEditDlg::kUnit);
    Grab(settings, "sheet-size-page-unit-editor");
    settings.SheetSizePage()->OpenEditor(2, CFrameListEditDlg::kLength);
    Grab(settings, "sheet-size-page-text-editor");
    settings.TabCtrl()->setCurrentWidget(settings.ScalePage());
    Grab(settings, "scale-page");

    CScaleEditDlg add(CScaleEditDlg::kAdd, settings.ScalePage()->ScaleList());
    Grab(add, "scale-dialog-add");
    CScaleEditDlg edit(CScaleEditDlg::kEdit, settings.ScalePage()->ScaleList());
    // A quarter inch on paper stands for twelve inches, a scale of 1:48, which gives the dialog a
    // long name and a fractional value to lay out.
    edit.SetScale(QStringLiteral("1/4\" = 1'-0\""), 0.25, 12);
    Grab(edit, "scale-dialog-edit");
    EXPECT_EQ(edit.windowTitle(), QStringLiteral("编辑比例"));
    EXPECT_EQ(add.windowTitle(), QStringLiteral("添加比例"));

    CSignatureDlg signature;
    // A valid size replaces the size hint that the grabs above rely on.
    Grab(signature, "signature-page", QSize(900, 420));

    // Declared before its dialog and so destroyed after it, which keeps the pointer given to
    // SetWaterMark valid for the dialog's whole life.
    CWaterMarkConfig text;
    text.WaterMarkType = 2;
    text.WaterMarkText = QStringLiteral("审阅样本");
    text.WaterMarkTextSize = 200;
    text.WaterMarkTextTile = 1;
    text.WaterMarkTextVGapType = 3;
    text.WaterMarkTextVGapValue = "30";
    text.WaterMarkTextColor = 0x0000C0;
    CWaterMarkSetDlg textDialog;
    textDialog.SetWaterMark(&text, 1);
    Grab(textDialog, "watermark-dialog-text", QSize(960, 520));
    CWaterMarkConfig none;
    CWaterMarkSetDlg inchDialog;
    inchDialog.SetWaterMark(&none, 0);
    Grab(inchDialog, "watermark-dialog-none-inch", QSize(960, 520));
}

TEST_F(SheetScaleMarkPictures, TheSignaturePagePreparesItsTwoFieldLists)
{
    CBomAllSettingDlg settings("Mechanical");
    settings.show();
    CSignatureDlg& page = *settings.SignaturePage();
    // The page is not the current one, so the lists below must be ready without it ever having
    // been opened.
    EXPECT_FALSE(page.isVisible());
    for (CEditListCtrl* list : {page.SignatureFields(), page.CountersignatureFields()}) {
        // Stops here on a wrong count, since the loop below reads three header items.
        ASSERT_EQ(list->columnCount(), 3);
        QStringList headers;
        for (int column = 0; column < 3; ++column)
            headers << list->horizontalHeaderItem(column)->text();
        EXPECT_EQ(headers, (QStringList{"字段", "左边界位置", "右边界位置"}));
        EXPECT_EQ(list->rowCount(), 1);
        EXPECT_EQ(list->rowHeight(0), 19);
        EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
        // The field column is two parts of eight, the boundaries three each.
        EXPECT_NEAR(list->columnWidth(1), list->columnWidth(0) * 3 / 2, 2);
        // The boundaries must match exactly, while the ratio above allows 2 pixels for rounding. A
        // list 320 pixels wide would split into 80, 120 and 120.
        EXPECT_EQ(list->columnWidth(1), list->columnWidth(2));
    }
    // The lookup goes by type as well as id, so a child with the right id that is no radio button
    // fails too.
    for (int id : {CSignatureDlg::IDC_TEXT_SIGNATURE, CSignatureDlg::IDC_PICTURE_SIGNATURE, CSignatureDlg::IDC_SIGN_LOWER_LEFT,
                   CSignatureDlg::IDC_COUNTER_UPPER_RIGHT})
        EXPECT_TRUE(Control<QRadioButton>(page, id)) << id;
    // OK writes nothing of signatures.
    settings.accept();
    // Were the dialog not accepted, the search below could pass merely because nothing had been
    // saved.
    ASSERT_EQ(settings.result(), QDialog::Accepted);
    // Paths are relative to the set's folder, and only names of files and folders are searched,
    // not their contents.
    for (const auto& [path, contents] : TreeOf(SetFolder("Mechanical")))
        EXPECT_FALSE(path.contains("Signature", Qt::CaseInsensitive)) << path.toStdString();
}

} // namespace
