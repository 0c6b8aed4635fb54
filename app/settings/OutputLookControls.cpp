#include "app/settings/OutputLookControls.h"

#include "app/settings/PageNumbers.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <cstdlib>

using page_numbers::Fixed;
using page_numbers::LeadingNumber;

namespace {

constexpr double kMmPerInch = 25.4;

} // namespace

void ShowLineWidthScale(const LineWidthControls& controls, int scale)
{
    controls.mode->button(scale < 0 ? 1 : 0)->setChecked(true);
    {
        const QSignalBlocker quiet(controls.bar);
        controls.bar->setValue(std::abs(scale));
    }
    controls.width->setText(Fixed(std::abs(scale) * 0.02, 2));
    controls.width->setEnabled(scale >= 0);
    controls.bar->setEnabled(scale >= 0);
}

void KeepLineWidthScale(QObject* page, const LineWidthControls& controls, int& scale)
{
    QObject::connect(controls.mode, &QButtonGroup::idClicked, page, [controls, &scale](int automaticMode) {
        const bool automatic = automaticMode != 0;
        scale = automatic ? -std::abs(scale) : std::abs(scale);
        controls.width->setEnabled(!automatic);
        controls.bar->setEnabled(!automatic);
    });
    QObject::connect(controls.bar, &QSlider::valueChanged, page, [controls, &scale](int position) {
        scale = scale < 0 ? -position : position;
        controls.width->setText(Fixed(position * 0.02, 2));
    });
    QObject::connect(controls.width, &QLineEdit::textEdited, page, [controls, &scale](const QString& text) {
        const int magnitude = std::abs(static_cast<int>(LeadingNumber(text) * 50));
        scale = scale < 0 ? -magnitude : magnitude;
        const QSignalBlocker quiet(controls.bar);
        controls.bar->setValue(std::clamp(magnitude, 1, 100));
    });
}

void ShowQualityAndPrecision(QComboBox* qualityList, QButtonGroup* precisionButtons, int& quality, int& precision)
{
    if (quality < 0 || quality > 2)
        quality = 0;
    qualityList->setCurrentIndex(quality);
    precision = std::clamp(precision, 10, 50);
    precisionButtons->button(precision < 14 ? 10 : precision <= 25 ? 17 : 32)->setChecked(true);
}

QString PrecisionStepText(int precision, bool metric)
{
    if (metric)
        return Fixed(1.0 / precision, 2) + QStringLiteral("MM");
    return Fixed(1.0 / (precision * kMmPerInch), 3) + QStringLiteral("inch");
}
