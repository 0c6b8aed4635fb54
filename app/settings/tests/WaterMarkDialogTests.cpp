// The watermark dialog driven through its controls: stored values shown and stored again, the
// conversions of sizes and spacing in both units systems, which controls are open for each kind of
// watermark, the spacing spins, the picture and colour choices, and the sample sheet that shows
// the mark (looked at pixel by pixel).
#include "app/settings/CWaterMarkSetDlg.h"
#include "app/settings/WaterMarkPreview.h"
#include "app/settings/tests/SettingsTestSupport.h"
#include "platform/testing/TestSupport.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using namespace settingstest;

namespace {

// The two values the dialog takes for its units system. They decide the unit label and how the
// size and the fixed spacing are converted for display. The watermark itself is kept in metric
// values in both cases.
constexpr int kMillimetres = 1;
constexpr int kInches = 0;

// Most tests fill a CWaterMarkConfig, open the dialog over it, work the controls by id and compare
// what accept() stored. Confirm does this round on a copy; the tests that need several steps in
// one dialog open it themselves. The dialog writes into the object given to SetWaterMark, so that
// object is declared first and outlives it.
class WaterMarkDialog : public SettingsTest {
protected:
    ScriptedPrompts prompts;

    static QString Text(CWaterMarkSetDlg& dialog, int id)
    {
        // Control gives null when the control with this id is of another type, so the kinds are
        // tried in turn. What is neither a combo box nor an edit must be a label.
        if (auto* combo = Control<QComboBox>(dialog, id))
            return combo->currentText();
        if (auto* edit = Control<QLineEdit>(dialog, id))
            return edit->text();
        return Control<QLabel>(dialog, id)->text();
    }
    static void SetText(CWaterMarkSetDlg& dialog, int id, const QString& text)
    {
        if (auto* combo = Control<QComboBox>(dialog, id)) {
            // A combo box takes the text in one step, while an edit is typed into key by key
            // below. The difference matters: typed keys count as an edit by the user, on which the
            // dialog changes the spacing type.
            combo->setEditText(text);
            return;
        }
        auto* edit = Get<QLineEdit>(dialog, id);
        edit->setFocus();
        // The first key replaces the selected text. An empty text sends no key and leaves the old
        // content standing, so a caller that wants an empty box has to clear it beforehand.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // Runs the dialog over the watermark and presses OK.
    static CWaterMarkConfig Confirm(const CWaterMarkConfig& stored, int units,
                                    const std::function<void(CWaterMarkSetDlg&)>& change = {})
    {
        // The dialog works on a copy and the caller's stored value stays as it was, ready to be
        // compared with the result.
        CWaterMarkConfig edited = stored;
        CWaterMarkSetDlg dialog;
        dialog.SetWaterMark(&edited, units);
        dialog.show();
        // The change runs while the dialog is open. It can check what is shown as well as edit it,
        // and OK follows even if one of its checks fails.
        if (change)
            change(dialog);
        dialog.accept();
        return edited;
    }
    static CWaterMarkConfig TextMark()
    {
        CWaterMarkConfig config;
        // The kinds are 0 for no watermark, 1 for a picture and 2 for a text.
        config.WaterMarkType = 2;
        config.WaterMarkText = "QD MARK";
        config.WaterMarkTextFont = "DejaVu Sans";
        config.WaterMarkTextColor = 0x0000FF;   // red
        config.WaterMarkTextRotation = 0;
        return config;
    }
};

TEST_F(WaterMarkDialog, StoredValuesAreShownAndStoredAgain)
{
    CWaterMarkConfig text = TextMark();
    // Sizes are kept in tenths of a millimetre, so 150 is shown as 15. A size of 0 is shown as 自动,
    // as the marks below that set none show.
    text.WaterMarkTextSize = 150;
    text.WaterMarkTextTransparency = 76;
    text.WaterMarkTextTile = 1;
    // Type 3 is a fixed distance in millimetres and is shown with its unit; type 4 is a multiple,
    // a bare number that no units system changes.
    text.WaterMarkTextVGapType = 3;
    text.WaterMarkTextVGapValue = "25.4";
    text.WaterMarkTextHGapType = 4;
    text.WaterMarkTextHGapValue = "1.5";
    text.MaxWaterMarkTextSize = 300;
    CWaterMarkConfig picture;
    picture.WaterMarkType = 1;
    picture.WaterMarkPictureName = "/srv/marks/logo.png";
    picture.WaterMarkScale = 75;
    picture.WaterMarkEffect = 1;
    // A face that is not installed. It must come back under this name and not be replaced by one
    // that the font box can offer.
    picture.WaterMarkTextFont = "NoSuchFontFace";
    CWaterMarkConfig none;
    struct Case {
        const char* what;
        CWaterMarkConfig config;
        int units;
        // How some controls show it.
        const char* size;
        const char* rowValue;
        const char* columnValue;
    };
    const Case cases[] = {
        {"text, mm", text, kMillimetres, "15", "25.4 mm", "1.5"},
        {"picture", picture, kMillimetres, "自动", "", ""},
        {"none", none, kMillimetres, "自动", "", ""},
        {"none, inches", none, kInches, "自动", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The checks run before OK is pressed, so they see the values as loaded. Nothing is
        // edited, and the result must equal the input in both units systems.
        const CWaterMarkConfig stored = Confirm(c.config, c.units, [&](CWaterMarkSetDlg& dialog) {
            EXPECT_EQ(Text(dialog, CWaterMarkSetDlg::IDC_SIZE), QString::fromUtf8(c.size));
            EXPECT_EQ(Text(dialog, CWaterMarkSetDlg::IDC_ROW_VALUE), QString::fromUtf8(c.rowValue));
            EXPECT_EQ(Text(dialog, CWaterMarkSetDlg::IDC_COLUMN_VALUE), QString::fromUtf8(c.columnValue));
        });
        EXPECT_EQ(stored.Compare(c.config), 0u);
        EXPECT_EQ(stored.WaterMarkPictureName, c.config.WaterMarkPictureName);
        EXPECT_EQ(stored.WaterMarkTextFont, c.config.WaterMarkTextFont);
        EXPECT_EQ(stored.MaxWaterMarkTextSize, c.config.MaxWaterMarkTextSize);
    }

    // The picture's controls.
    Confirm(picture, kMillimetres, [](CWaterMarkSetDlg& dialog) {
        EXPECT_TRUE(Get<QRadioButton>(dialog, CWaterMarkSetDlg::IDC_PICTURE)->isChecked());
        EXPECT_EQ(Text(dialog, CWaterMarkSetDlg::IDC_SCALE), "75%");
        EXPECT_TRUE(Get<QCheckBox>(dialog, CWaterMarkSetDlg::IDC_EFFECT)->isChecked());
        EXPECT_EQ(Text(dialog, CWaterMarkSetDlg::IDC_PICTURE_PATH), "/srv/marks/logo.png");
    });

    // Run as the output pages run it: Cancel leaves the watermark as it was, OK stores.
    CWaterMarkConfig kept = text;
    // Selects no watermark in the scripted dialog. Both runs make the same change, so only the way
    // the dialog is closed decides what is stored.
    auto change = [](QDialog& dialog) {
        Control<QRadioButton>(dialog, CWaterMarkSetDlg::IDC_NONE)->setChecked(true);
        return dialog.result();
    };
    // The answers are used in order, one for each dialog that opens: the first run is cancelled,
    // the second confirmed. Run returns the dialog's result, 0 for Cancel and 1 for OK.
    prompts.dialogAnswers = {[&](QDialog& dialog) {
                                 change(dialog);
                                 dialog.reject();
                                 return dialog.result();
                             },
                             [&](QDialog& dialog) {
                                 change(dialog);
                                 dialog.accept();
                                 return dialog.result();
                             }};
    EXPECT_EQ(CWaterMarkSetDlg::Run(kept, kMillimetres, nullptr), 0);
    EXPECT_EQ(kept.Compare(text), 0u);
    EXPECT_EQ(CWaterMarkSetDlg::Run(kept, kMillimetres, nullptr), 1);
    EXPECT_EQ(kept.WaterMarkType, 0);
    EXPECT_EQ(prompts.dialogTitles, (std::vector<QString>{"水印设置", "水印设置"}));
}

TEST_F(WaterMarkDialog, SizesAndSpacingAreConvertedForTheUnitsSystem)
{
    struct Case {
        const char* what;
        int units;
        int rowType;
        const char* typedRow;       // typed over the row value; null leaves it
        const char* size;
        const char* scale;
        int storedSize;
        int storedScale;
        const char* storedRow;
    };
    // A typed size is multiplied by 10 for millimetres and by 254 for inches: 15 gives 150, 0.5
    // gives 127 and 1 gives 254. The automatic entry gives 0, and "75%" gives 75. A fixed value
    // that is empty or no number becomes "12", and a multiple that is no number becomes " 3.00"
    // with its leading blank. A valid multiple is stored as typed.
    const Case cases[] = {
        {"15 mm", kMillimetres, 3, "30", "15", "自动", 150, 0, "30"},
        {"0.5 inch", kInches, 3, nullptr, "0.5", "75%", 127, 75, "25.40"},
        {"letters in a fixed value", kMillimetres, 3, "abc", "20", "200%", 200, 200, "12"},
        {"letters in a multiple", kMillimetres, 4, "2x", "自动", "50%", 0, 50, " 3.00"},
        {"empty fixed value", kMillimetres, 3, "", "10", "自动", 100, 0, "12"},
        {"a multiple as typed", kInches, 4, "1.5", "1", "自动", 254, 0, "1.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CWaterMarkConfig config = TextMark();
        config.WaterMarkTextSize = 300;
        // Together with the size of 300 this opens the spacing boxes; with an automatic size or
        // without tiling they would be disabled and take no keys.
        config.WaterMarkTextTile = 1;
        config.WaterMarkTextVGapType = c.rowType;
        config.WaterMarkTextVGapValue = "25.4";
        const CWaterMarkConfig stored = Confirm(config, c.units, [&](CWaterMarkSetDlg& dialog) {
            // 25.4 mm is shown as one inch with two decimals. Going back through the shown text
            // gives "25.40", so an untouched value keeps its distance but not its spelling.
            if (c.units == kInches && c.rowType == 3 && !c.typedRow) {
                EXPECT_EQ(Text(dialog, CWaterMarkSetDlg::IDC_ROW_VALUE), QStringLiteral(" 1.00 inch"));
            }
            EXPECT_EQ(Text(dialog, CWaterMarkSetDlg::IDC_UNIT), c.units == kInches ? "inch" : "mm");
            if (c.typedRow) {
                auto* edit = Get<QLineEdit>(dialog, CWaterMarkSetDlg::IDC_ROW_VALUE);
                ASSERT_TRUE(edit->isEnabled());
                // Needed for the case with the empty text, for which SetText types nothing.
                edit->clear();
                SetText(dialog, CWaterMarkSetDlg::IDC_ROW_VALUE, QString::fromUtf8(c.typedRow));
            }
            // The size comes after the row value on purpose. One case sets it to automatic, which
            // closes tiling and with it the spacing boxes, and typing there would then have no
            // effect.
            SetText(dialog, CWaterMarkSetDlg::IDC_SIZE, QString::fromUtf8(c.size));
            SetText(dialog, CWaterMarkSetDlg::IDC_SCALE, QString::fromUtf8(c.scale));
        });
        EXPECT_EQ(stored.WaterMarkTextSize, c.storedSize);
        EXPECT_EQ(stored.WaterMarkScale, c.storedScale);
        // Typing into a fixed value or a multiple leaves the type as it was; only the other types
        // turn into a multiple.
        EXPECT_EQ(stored.WaterMarkTextVGapType, c.rowType);
        EXPECT_EQ(stored.WaterMarkTextVGapValue, QString::fromUtf8(c.storedRow));
    }
}

TEST_F(WaterMarkDialog, ControlsOpenForTheKindOfWatermark)
{
    CWaterMarkConfig config = TextMark();
    CWaterMarkSetDlg dialog;
    dialog.SetWaterMark(&config, kMillimetres);
    dialog.show();
    auto enabled = [&](int id) { return Get<QWidget>(dialog, id)->isEnabled(); };
    // One control stands for each group that opens and closes together: the picture, the text, the
    // tiling and the spacing.
    const int picture = CWaterMarkSetDlg::IDC_SCALE, text = CWaterMarkSetDlg::IDC_FONT, tile = CWaterMarkSetDlg::IDC_TILE,
              spacing = CWaterMarkSetDlg::IDC_ROW_VALUE;
    // A text of automatic size: no tiling.
    EXPECT_FALSE(enabled(picture));
    EXPECT_TRUE(enabled(text));
    EXPECT_FALSE(enabled(tile));
    EXPECT_FALSE(enabled(spacing));
    // A size: tiling opens, the spacing follows it.
    auto* size = Get<QComboBox>(dialog, CWaterMarkSetDlg::IDC_SIZE);
    // Entry 0 of the size list is the automatic size, entry 2 a definite one. Tiling needs a
    // definite size, and the spacing needs tiling to be ticked as well.
    size->setCurrentIndex(2);
    EXPECT_TRUE(enabled(tile));
    EXPECT_FALSE(enabled(spacing));
    // The point lies on the tick mark itself. The middle of a wide check box can fall beside its
    // mark and text, where a click does nothing.
    QTest::mouseClick(Get<QCheckBox>(dialog, tile), Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_TRUE(enabled(spacing));
    size->setCurrentIndex(0);
    EXPECT_FALSE(enabled(tile));
    EXPECT_FALSE(enabled(spacing));
    // A picture, then none.
    Get<QRadioButton>(dialog, CWaterMarkSetDlg::IDC_PICTURE)->click();
    EXPECT_TRUE(enabled(picture));
    EXPECT_TRUE(enabled(CWaterMarkSetDlg::IDC_CHOOSE_PICTURE));
    EXPECT_FALSE(enabled(text));
    Get<QRadioButton>(dialog, CWaterMarkSetDlg::IDC_NONE)->click();
    for (int id : {picture, text, tile, spacing})
        EXPECT_FALSE(enabled(id)) << id;
}

TEST_F(WaterMarkDialog, SpacingTypesAndSpins)
{
    CWaterMarkConfig config = TextMark();
    config.WaterMarkTextSize = 100;
    config.WaterMarkTextTile = 1;
    config.WaterMarkTextVGapType = 0;
    config.WaterMarkTextHGapType = 2;
    CWaterMarkSetDlg dialog;
    dialog.SetWaterMark(&config, kMillimetres);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    auto* rowType = Get<QComboBox>(dialog, CWaterMarkSetDlg::IDC_ROW_TYPE);
    auto* rowSpin = Get<QSpinBox>(dialog, CWaterMarkSetDlg::IDC_ROW_SPIN);
    auto* columnType = Get<QComboBox>(dialog, CWaterMarkSetDlg::IDC_COLUMN_TYPE);
    auto* columnSpin = Get<QSpinBox>(dialog, CWaterMarkSetDlg::IDC_COLUMN_SPIN);
    EXPECT_EQ(rowSpin->minimum(), 1);
    // The spin counts in quarters, from 1 (0.25) to 528 (132.00).
    EXPECT_EQ(rowSpin->maximum(), 528);
    EXPECT_EQ(rowType->count(), 5);
    EXPECT_EQ(rowType->itemText(3), QStringLiteral("固定值"));

    // Choosing the fixed type starts at 3 with the unit; the spin steps by a quarter.
    rowType->setCurrentIndex(3);
    // Setting the index from code does not send activated, which Qt keeps for a choice by the
    // user. The dialog acts on that signal, so it is sent by hand.
    emit rowType->activated(3);
    EXPECT_EQ(Text(dialog, CWaterMarkSetDlg::IDC_ROW_VALUE), QStringLiteral(" 3.00 mm"));
    // 3.00 is twelve quarters. One step up gives 13, shown as 3.25 in two decimals, padded to a
    // width of five and followed by the unit.
    EXPECT_EQ(rowSpin->value(), 12);
    rowSpin->stepUp();
    EXPECT_EQ(Text(dialog, CWaterMarkSetDlg::IDC_ROW_VALUE), QStringLiteral(" 3.25 mm"));
    // Another type empties the value.
    rowType->setCurrentIndex(1);
    emit rowType->activated(1);
    EXPECT_TRUE(Text(dialog, CWaterMarkSetDlg::IDC_ROW_VALUE).isEmpty());
    // A step on one of the first three types makes the spacing a multiple.
    columnSpin->stepDown();
    EXPECT_EQ(columnType->currentIndex(), CWaterMarkSetDlg::kMultiple);
    EXPECT_EQ(Text(dialog, CWaterMarkSetDlg::IDC_COLUMN_VALUE), QStringLiteral(" 2.75"));
    // Typing into a value of a type other than fixed makes it a multiple too; the spin steps on
    // from the typed value.
    SetText(dialog, CWaterMarkSetDlg::IDC_ROW_VALUE, "5");
    EXPECT_EQ(rowType->currentIndex(), CWaterMarkSetDlg::kMultiple);
    rowSpin->stepUp();
    EXPECT_EQ(Text(dialog, CWaterMarkSetDlg::IDC_ROW_VALUE), QStringLiteral(" 5.25"));
    EXPECT_EQ(rowSpin->value(), 21);
    // The spin stops at its ends.
    rowSpin->setValue(528);
    // A step at the upper end changes nothing. The six characters of 132.00 fill more than the
    // width, so no blank stands in front.
    rowSpin->stepUp();
    EXPECT_EQ(Text(dialog, CWaterMarkSetDlg::IDC_ROW_VALUE), QStringLiteral("132.00"));

    dialog.accept();
    EXPECT_EQ(config.WaterMarkTextVGapType, 4);
    EXPECT_EQ(config.WaterMarkTextVGapValue, "132.00");
    EXPECT_EQ(config.WaterMarkTextHGapType, 4);
    // Shown as " 2.75" with a leading blank, stored without it.
    EXPECT_EQ(config.WaterMarkTextHGapValue, "2.75");
}

TEST_F(WaterMarkDialog, PictureAndColourAreChosenThroughTheirDialogs)
{
    // A long path shows its tail from a folder separator on.
    const QString forty = "/data/watermarks/company/2026/logo-A.png";
    ASSERT_EQ(forty.size(), 40);
    // The last 32 characters are kept and then cut down to start at a folder separator. Here they
    // begin inside "watermarks", so the shown tail starts at "/company". The third path has no
    // separator and shows all 32; the short one is not cut.
    EXPECT_EQ(CWaterMarkSetDlg::ShortenedPath(forty), ".../company/2026/logo-A.png");
    EXPECT_EQ(CWaterMarkSetDlg::ShortenedPath("/short/logo.png"), "/short/logo.png");
    EXPECT_EQ(CWaterMarkSetDlg::ShortenedPath(QString(40, u'x')), "..." + QString(32, u'x'));

    QTemporaryDir folder;
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    const QString path = QDir(folder.path()).filePath("logo.png");
    ASSERT_TRUE(logo.save(path));
    CWaterMarkConfig config;
    config.WaterMarkType = 1;
    // No such file is written. Its folder still serves as the starting place of the file dialog.
    config.WaterMarkPictureName = QDir(folder.path()).filePath("old.png");
    CWaterMarkSetDlg dialog;
    dialog.SetWaterMark(&config, kMillimetres);
    dialog.show();
    // A file that is gone is not taken; the dialog starts in the current picture's folder.
    prompts.fileAnswers = {{QDir(folder.path()).filePath("gone.png")}, {path}};
    // The first answer names a missing file, and the path shown stays that of the old picture. The
    // second choice goes through the button and gets the file that exists.
    dialog.OnChoosePicture();
    EXPECT_EQ(Text(dialog, CWaterMarkSetDlg::IDC_PICTURE_PATH), CWaterMarkSetDlg::ShortenedPath(config.WaterMarkPictureName));
    QTest::mouseClick(Get<QPushButton>(dialog, CWaterMarkSetDlg::IDC_CHOOSE_PICTURE), Qt::LeftButton);
    ASSERT_EQ(prompts.fileDialogDirs.size(), 2u);
    EXPECT_EQ(prompts.fileDialogDirs[1], folder.path());
    EXPECT_EQ(Text(dialog, CWaterMarkSetDlg::IDC_PICTURE_PATH), CWaterMarkSetDlg::ShortenedPath(path));

    // The next dialog to open has to be the colour dialog, as the cast relies on it. The answer
    // sets a colour and confirms in place of the user.
    prompts.dialogAnswers.push_back([](QDialog& colours) {
        static_cast<QColorDialog&>(colours).setCurrentColor(QColor(0x11, 0x22, 0x33));
        colours.accept();
        return colours.result();
    });
    Get<QRadioButton>(dialog, CWaterMarkSetDlg::IDC_TEXT)->click();
    QTest::mouseClick(Get<QPushButton>(dialog, CWaterMarkSetDlg::IDC_COLOUR), Qt::LeftButton);
    EXPECT_EQ(dialog.TextColour(), QColor(0x11, 0x22, 0x33));
    dialog.accept();
    // The mark was switched to a text in the meantime, and the chosen picture is stored all the
    // same, so the user can go back to it.
    EXPECT_EQ(config.WaterMarkPictureName, path);
    EXPECT_EQ(config.WaterMarkTextColor, 0x332211);   // red in the low byte
}

// Pixels of the sheet whose colour is near the given one.
int PixelsNear(const QImage& image, const QRect& area, QColor colour, int tolerance = 60)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // The distance is the sum of the differences in red, green and blue, and it must be
            // below the tolerance. White is 122 away from the pale red (255, 194, 194) used below,
            // so with a tolerance of 60 the bare paper is not counted. Pure red is 388 away from
            // it. The loops include the last row and column, as bottom() and right() of a QRect
            // lie inside it.
            if (std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green())
                    + std::abs(pixel.blue() - colour.blue())
                < tolerance)
                ++count;
        }
    return count;
}

TEST_F(WaterMarkDialog, TheSampleSheetShowsTheMark)
{
    QTemporaryDir folder;
    QImage logo(60, 30, QImage::Format_RGB32);
    logo.fill(QColor(0, 0, 255));
    const QString logoPath = QDir(folder.path()).filePath("logo.png");
    ASSERT_TRUE(logo.save(logoPath));

    CWaterMarkConfig config = TextMark();
    CWaterMarkSetDlg dialog;
    dialog.SetWaterMark(&config, kMillimetres);
    dialog.resize(900, 520);
    dialog.show();
    // The layout has to be settled before the sheet's rectangle is read and the first picture
    // taken.
    QApplication::processEvents();
    WaterMarkPreview* preview = dialog.Preview();
    // Renders the preview as it is at that moment and also saves the picture under the given name,
    // so that a person can look at what was counted.
    auto grab = [&](const char* name) {
        const QImage picture = preview->grab().toImage();
        picture.save(QDir(GrabFolder()).filePath(QString::fromLatin1(name) + ".png"));
        return picture;
    };
    // The sheet's edges may lie between pixels. The rectangle is widened to whole ones and then
    // drawn in by one on each side, which keeps the border out of the counts.
    const QRect sheet = preview->SheetRect().toAlignedRect().adjusted(1, 1, -1, -1);
    ASSERT_GT(sheet.width(), 100);

    // A red text, horizontal, across the middle of the sheet.
    QImage shown = grab("watermark-preview-text");
    const int red = PixelsNear(shown, sheet, Qt::red);
    EXPECT_GT(red, 200);
    // A band a third of the sheet high, from a sixth above the centre to a sixth below it. Finding
    // the same number of red pixels in it as on the whole sheet means that no part of the text
    // lies outside.
    const QRect middle(sheet.left(), sheet.center().y() - sheet.height() / 6, sheet.width(), sheet.height() / 3);
    EXPECT_EQ(PixelsNear(shown, middle, Qt::red), red);

    // Half transparent: lighter, nothing at full strength.
    QTest::mouseClick(Get<QCheckBox>(dialog, CWaterMarkSetDlg::IDC_TRANSPARENT), Qt::LeftButton, {}, QPoint(6, 6));
    shown = grab("watermark-preview-transparent");
    // The narrow tolerance asks for nearly pure red, of which nothing may be left; the pale red
    // that takes its place is counted next.
    EXPECT_EQ(PixelsNear(shown, sheet, Qt::red, 30), 0);
    EXPECT_GT(PixelsNear(shown, sheet, QColor(255, 194, 194), 60), 100);

    // Slanted and tiled at a fixed size: copies over the whole sheet.
    Get<QRadioButton>(dialog, CWaterMarkSetDlg::IDC_SLANTED)->click();
    // The size must be set before the tile box is clicked. The mark still has its automatic size
    // here, for which that box is disabled and a click would be lost.
    Get<QComboBox>(dialog, CWaterMarkSetDlg::IDC_SIZE)->setCurrentIndex(2);
    Get<QCheckBox>(dialog, CWaterMarkSetDlg::IDC_TILE)->click();
    shown = grab("watermark-preview-tiled");
    // A quarter of the width and of the height at the upper left, away from the middle where a
    // single mark sits. Pale red here comes from the copies.
    const QRect corner(sheet.left(), sheet.top(), sheet.width() / 4, sheet.height() / 4);
    EXPECT_GT(PixelsNear(shown, corner, QColor(255, 194, 194), 60), 10);

    // A picture in the middle.
    Get<QRadioButton>(dialog, CWaterMarkSetDlg::IDC_PICTURE)->click();
    // The answer must be in place before the file dialog is asked for.
    prompts.fileAnswers = {{logoPath}};
    dialog.OnChoosePicture();
    shown = grab("watermark-preview-picture");
    EXPECT_EQ(PixelsNear(shown, sheet, Qt::red, 60), 0);
    // The picture has to cover more than a tenth of the sheet's area; on a sheet of 200 by 280
    // pixels that would be more than 5600 pixels.
    EXPECT_GT(PixelsNear(shown, sheet, Qt::blue), sheet.width() * sheet.height() / 10);
    // Exactly blue, not merely near it: the transparency ticked for the text earlier does not
    // lighten the picture.
    EXPECT_EQ(shown.pixelColor(sheet.center()), QColor(Qt::blue));

    // No watermark: the sheet shows its lines only.
    Get<QRadioButton>(dialog, CWaterMarkSetDlg::IDC_NONE)->click();
    shown = grab("watermark-preview-none");
    EXPECT_EQ(PixelsNear(shown, sheet, Qt::blue), 0);
    // The sheet's own lines leave its centre free, so plain white there shows that no mark is
    // drawn.
    EXPECT_EQ(shown.pixelColor(sheet.center()), QColor(Qt::white));
}

} // namespace
