#pragma once
// The watermark settings of printed and PDF output: none, a picture (its file, size and a
// washed-out look) or a text (its words, font, size, colour, transparency, slant, and tiling with
// row and column spacing). The print and PDF pages hand it the watermark of their working
// configuration; OK writes the controls into it, Cancel leaves it as it was. A sample sheet beside
// the controls shows the mark as output will carry it.
//
// Sizes are shown in the units system of the output (millimetres or inches) and stored in
// millimetres (spacing) or tenths of a millimetre (text size). A spacing value runs from 0.25 to
// 132 in steps of 0.25 with its spin; the spin's position is four times the value.
#include "core/config/CWaterMarkConfig.h"

#include <QColor>
#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class WaterMarkPreview;

class CWaterMarkSetDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 1046;
    enum : int {
        IDC_NONE = 1047,
        IDC_PICTURE = 1048,
        IDC_TEXT = 1049,
        IDC_CHOOSE_PICTURE = 1050,
        IDC_SCALE = 1051,
        IDC_SCALE_LABEL = 1052,
        IDC_EFFECT = 1053,
        IDC_TEXT_VALUE = 1054,
        IDC_SIZE = 1055,
        IDC_TRANSPARENT = 1056,
        IDC_SLANTED = 1057,
        IDC_HORIZONTAL = 1058,
        IDC_TEXT_LABEL = 1059,
        IDC_FONT_LABEL = 1060,
        IDC_SIZE_LABEL = 1061,
        IDC_COLOUR_LABEL = 1062,
        IDC_LAYOUT_LABEL = 1063,
        IDC_PICTURE_PATH = 1064,
        IDC_FONT = 1065,
        IDC_COLOUR = 1066,
        IDC_UNIT = 1067,
        IDC_TILE = 1068,
        IDC_ROW_LABEL = 1069,
        IDC_ROW_VALUE_LABEL = 1070,
        IDC_ROW_TYPE = 1071,
        IDC_ROW_VALUE = 1072,
        IDC_ROW_SPIN = 1073,
        IDC_COLUMN_LABEL = 1074,
        IDC_COLUMN_VALUE_LABEL = 1075,
        IDC_COLUMN_TYPE = 1076,
        IDC_COLUMN_VALUE = 1077,
        IDC_COLUMN_SPIN = 1078,
    };
    // Spacing types, in the order of the spacing combo boxes.
    enum Spacing : int { kSingle = 0, kOneAndHalf = 1, kDouble = 2, kFixed = 3, kMultiple = 4 };
    static constexpr int kSpinMin = 1;
    static constexpr int kSpinMax = 528;

    explicit CWaterMarkSetDlg(QWidget* parent = nullptr);
    ~CWaterMarkSetDlg() override;

    // The watermark to edit (not owned); the dialog shows and stores nothing without one. The
    // units system is the current one unless given (0 inches, else millimetres).
    void SetWaterMark(CWaterMarkConfig* config);
    void SetWaterMark(CWaterMarkConfig* config, int unitsSystem);
    CWaterMarkConfig* WaterMark() const { return m_pConfig; }

    // The values the controls hold now, as OK would store them.
    CWaterMarkConfig ControlValues() const;
    WaterMarkPreview* Preview() const { return m_pPreview; }
    QColor TextColour() const { return m_colour; }

    // The picture button's command.
    void OnChoosePicture();
    // The colour button's command.
    void OnChooseColour();

    // Runs the dialog modally over the watermark (the print and PDF pages' button): 1 when it was
    // confirmed and the watermark holds the new values, 0 when it was left unchanged. The preview
    // shows a picture's pixels as dots of an output of outputDotsPerMm (the settings' print
    // precision; the preview's default when 0).
    static int Run(CWaterMarkConfig& config, int unitsSystem, QWidget* parent, int outputDotsPerMm = 0);

    // A path as the picture's static shows it.
    static QString ShortenedPath(const QString& path);

    void accept() override;

private:
    struct SpacingControls {
        QComboBox* type = nullptr;
        QLineEdit* value = nullptr;
        QSpinBox* spin = nullptr;
        int lastPosition = 12;
        bool typed = false;   // a character was typed into the value since the spin last stepped
    };

    void BuildControls();
    void OnInitDialog();
    void UpdateEnabling();
    void OnSpacingTypeChosen(SpacingControls& spacing);
    void OnSpinStep(SpacingControls& spacing, int position);
    void OnSpacingTyped(SpacingControls& spacing);
    void ShowSpacing(SpacingControls& spacing, int type, const QString& stored);
    void SetSpinPosition(SpacingControls& spacing, int position);
    QString SpacingText(const SpacingControls& spacing, double value) const;
    QString StoredSpacing(const SpacingControls& spacing, const QString& stored) const;
    void ShowColour();
    void RefreshPreview();
    bool Inches() const { return m_nUnitsSystem == 0; }

    CWaterMarkConfig* m_pConfig = nullptr;
    int m_nUnitsSystem = 1;
    QString m_strPicture;
    QColor m_colour;
    QString m_strUnitSuffix = QStringLiteral(" mm");

    QRadioButton* m_pNone = nullptr;
    QRadioButton* m_pPicture = nullptr;
    QRadioButton* m_pText = nullptr;
    QPushButton* m_pChoosePicture = nullptr;
    QLabel* m_pPicturePath = nullptr;
    QLabel* m_pScaleLabel = nullptr;
    QComboBox* m_pScale = nullptr;
    QCheckBox* m_pEffect = nullptr;
    QComboBox* m_pTextValue = nullptr;
    QFontComboBox* m_pFont = nullptr;
    QComboBox* m_pSize = nullptr;
    QLabel* m_pUnit = nullptr;
    QPushButton* m_pColour = nullptr;
    QCheckBox* m_pTransparent = nullptr;
    QRadioButton* m_pSlanted = nullptr;
    QRadioButton* m_pHorizontal = nullptr;
    QCheckBox* m_pTile = nullptr;
    SpacingControls m_cRows;
    SpacingControls m_cColumns;
    QList<QWidget*> m_pictureGroup;
    QList<QWidget*> m_textGroup;
    QList<QWidget*> m_spacingGroup;
    WaterMarkPreview* m_pPreview = nullptr;
};
