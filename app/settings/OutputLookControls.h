#pragma once
// The controls of how output looks that the print page and the PDF page share: the line-width
// scale (a negative scale means widths follow the output scale, its size is kept for when the
// user scales them again), the quality list and the precision buttons.
#include <QString>
#include <QStringList>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QObject;
class QSlider;
class QWidget;

struct LineWidthControls {
    QButtonGroup* mode;   // button 1: automatic, 0: the scale given
    QLineEdit* width;     // the scale as a width factor (0.02 a step)
    QSlider* bar;         // the scale, 1 to 100
};

// The control ids of a page's look controls.
struct OutputLookIds {
    int blackWhite, colour, grey;                  // colour modes 0, 1, 2
    int quality, precisionStep;
    int precisionHigh, precisionMedium, precisionLow;   // precisions 32, 17, 10
    int lineWidthAuto, lineWidthScale, lineWidth, lineWidthBar;
};

// The boxes of the look controls, made as children of page (the button groups too).
// The colour modes, one radio button each, in group (ids 0, 1, 2).
QGroupBox* NewColourBox(QWidget* page, const OutputLookIds& ids, QButtonGroup*& group);
// The quality list (qualities, in order) above the precision step and the precision buttons (in
// precisionButtons, by precision).
QGroupBox* NewQualityBox(QWidget* page, const OutputLookIds& ids, const QStringList& qualities, QComboBox*& qualityList,
                         QLabel*& precisionStep, QButtonGroup*& precisionButtons);
// The line-width mode buttons, the width box and the bar.
QGroupBox* NewLineWidthBox(QWidget* page, const OutputLookIds& ids, LineWidthControls& controls);

// Shows scale in the controls.
void ShowLineWidthScale(const LineWidthControls& controls, int scale);
// Keeps scale (a member of page) up to date with what the user does to the controls: the mode
// chosen, the bar moved, a width typed.
void KeepLineWidthScale(QObject* page, const LineWidthControls& controls, int& scale);

// Shows the quality (one of no entry shows and becomes the first) and the precision (held within
// 10 to 50; the button nearest to it checked), putting the values held back into them.
void ShowQualityAndPrecision(QComboBox* qualityList, QButtonGroup* precisionButtons, int& quality, int& precision);
// The size of one precision step, in millimetres when metric, else in inches.
QString PrecisionStepText(int precision, bool metric);
