#pragma once
// The controls of how output looks that the print page and the PDF page share: the line-width
// scale (a negative scale means widths follow the output scale, its size is kept for when the
// user scales them again), the quality list and the precision buttons.
#include <QString>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QObject;
class QSlider;

struct LineWidthControls {
    QButtonGroup* mode;   // button 1: automatic, 0: the scale given
    QLineEdit* width;     // the scale as a width factor (0.02 a step)
    QSlider* bar;         // the scale, 1 to 100
};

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
