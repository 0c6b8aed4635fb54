/*
 * Builds the look controls and ties them to plain integers held by the page. Button-group ids
 * carry the setting's values, so a checked button translates directly into a mode or precision. A
 * line-width scale packs two things into one int: the sign is the mode and the magnitude the size
 * in steps of 0.02. The Show functions put values into the controls; KeepLineWidthScale writes
 * user changes back through a captured reference, so that int must live as long as page, the
 * connections' context.
 */
#include "app/settings/OutputLookControls.h"

#include "app/settings/PageNumbers.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <cstdlib>

using page_numbers::Fixed;
using page_numbers::LeadingNumber;

namespace {

constexpr double kMmPerInch = 25.4;

// The object name is the control id as text, so findChild can reach a control by its number.
template <class T>
T* Named(T* widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

} // namespace

QGroupBox* NewColourBox(QWidget* page, const OutputLookIds& ids, QButtonGroup*& group)
{
    auto* box = new QGroupBox(page);
    auto* row = new QHBoxLayout(box);
    group = new QButtonGroup(page);
    const struct {
        const char16_t* text;
        int id;
    } colours[] = {{u"黑白模式", ids.blackWhite}, {u"彩色模式", ids.colour}, {u"灰度模式", ids.grey}};
    for (int i = 0; i < 3; ++i) {
        auto* button = Named(new QRadioButton(QString::fromUtf16(colours[i].text), box), colours[i].id);
        group->addButton(button, i);
        row->addWidget(button);
    }
    return box;
}

QGroupBox* NewQualityBox(QWidget* page, const OutputLookIds& ids, const QStringList& qualities, QComboBox*& qualityList,
                         QLabel*& precisionStep, QButtonGroup*& precisionButtons)
{
    auto* box = new QGroupBox(page);
    auto* grid = new QGridLayout(box);
    qualityList = Named(new QComboBox(box), ids.quality);
    qualityList->addItems(qualities);
    grid->addWidget(qualityList, 0, 0, 1, 4);
    precisionStep = Named(new QLabel(QStringLiteral("静态"), box), ids.precisionStep);
    grid->addWidget(precisionStep, 1, 0);
    precisionButtons = new QButtonGroup(page);
    // The precision is the button's id; ShowQualityAndPrecision looks buttons up by the same 32,
    // 17 and 10, and an id missing here would give it a null button.
    const struct {
        const char16_t* text;
        int id, precision;
    } precisions[] = {{u"高", ids.precisionHigh, 32}, {u"中", ids.precisionMedium, 17}, {u"低", ids.precisionLow, 10}};
    int column = 1;
    for (const auto& p : precisions) {
        auto* button = Named(new QRadioButton(QString::fromUtf16(p.text), box), p.id);
        precisionButtons->addButton(button, p.precision);
        grid->addWidget(button, 1, column++);
    }
    return box;
}

QGroupBox* NewLineWidthBox(QWidget* page, const OutputLookIds& ids, LineWidthControls& controls)
{
    auto* box = new QGroupBox(page);
    auto* grid = new QGridLayout(box);
    controls.mode = new QButtonGroup(page);
    auto* automatic = Named(new QRadioButton(QStringLiteral("按输出比例自动缩放线宽"), box), ids.lineWidthAuto);
    auto* scaled = Named(new QRadioButton(QStringLiteral("缩放指定比例"), box), ids.lineWidthScale);
    controls.mode->addButton(automatic, 1);
    controls.mode->addButton(scaled, 0);
    controls.width = Named(new QLineEdit(box), ids.lineWidth);
    controls.width->setFixedWidth(56);
    controls.bar = Named(new QSlider(Qt::Horizontal, box), ids.lineWidthBar);
    controls.bar->setRange(1, 100);
    grid->addWidget(automatic, 0, 0, 1, 2);
    grid->addWidget(scaled, 1, 0);
    grid->addWidget(controls.width, 1, 1);
    grid->addWidget(controls.bar, 2, 0, 1, 2);
    return box;
}

void ShowLineWidthScale(const LineWidthControls& controls, int scale)
{
    controls.mode->button(scale < 0 ? 1 : 0)->setChecked(true);
    {
        // Without the blocker the valueChanged handler would store the bar's limited position: a
        // scale of 150 would come back as 100. Checking a button and setText need none, as
        // idClicked and textEdited answer only the user.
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
        // Only the sign changes: 40 becomes -40 and returns to 40, so the size survives a switch
        // of mode.
        scale = automatic ? -std::abs(scale) : std::abs(scale);
        controls.width->setEnabled(!automatic);
        controls.bar->setEnabled(!automatic);
    });
    QObject::connect(controls.bar, &QSlider::valueChanged, page, [controls, &scale](int position) {
        scale = scale < 0 ? -position : position;
        controls.width->setText(Fixed(position * 0.02, 2));
    });
    QObject::connect(controls.width, &QLineEdit::textEdited, page, [controls, &scale](const QString& text) {
        // A width of 0.50 gives 25 steps; a minus typed by the user is dropped, because the sign
        // belongs to the mode.
        const int magnitude = std::abs(static_cast<int>(LeadingNumber(text) * 50));
        scale = scale < 0 ? -magnitude : magnitude;
        // Keeps the bar's handler from rewriting the text under the user's cursor and from
        // limiting scale: 3.00 stores 150 while the bar stops at 100.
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
    // Up to 13 checks 10, 14 to 25 checks 17, and above that 32. Only the button is rounded: a
    // precision of 40 checks 32 and stays 40.
    precisionButtons->button(precision < 14 ? 10 : precision <= 25 ? 17 : 32)->setChecked(true);
}

// precision must not be 0. For 17 the result is 0.06MM, or 0.002inch from 1 / (17 * 25.4).
QString PrecisionStepText(int precision, bool metric)
{
    if (metric)
        return Fixed(1.0 / precision, 2) + QStringLiteral("MM");
    return Fixed(1.0 / (precision * kMmPerInch), 3) + QStringLiteral("inch");
}
