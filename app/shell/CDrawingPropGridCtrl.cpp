/*
 * Shows the common properties of the selected drawing windows in a fixed set of rows and turns a
 * user's edit into a DrawingPropValues that carries just the edited field. Values come in through
 * SetDrawingPropValues, where the mask tells which fields can be shown as one value. Edits come
 * back through propertyChanged to OnPropertyChanged, which reads the text, sets the matching mask
 * bit and passes the result to the active sheet view. Option lists and frame lengths follow the
 * units system current at the time of showing.
 */
#include "app/shell/CDrawingPropGridCtrl.h"

#include "app/shell/DrawingPropertyRows.h"
#include "app/shell/PaneHost.h"
#include "app/shell/SheetSelectionInterface.h"
#include "app/shell/UserPrompts.h"
#include "app/views/DrawingPropValues.h"
#include "core/config/CPredefineDrawingFormList.h"
#include "core/config/CProportionList.h"
#include "core/config/MainUserPreference.h"
#include "core/model/CResourceString.h"
#include "core/model/CSharedGlobals.h"
#include "platform/LeadingNumber.h"

namespace {

// The shared rows are numbered from the file name's item on.
static_assert(CDrawingPropGridCtrl::PROP_OUTPUT_SCALE == CDrawingPropGridCtrl::PROP_FILE_NAME + kDrawingPropertyRows - 1);

// These rows are enabled together when a selection is shown and disabled together without one;
// each needs its own case in OnPropertyChanged.
constexpr int kEditable[] = {CDrawingPropGridCtrl::PROP_SCALE, CDrawingPropGridCtrl::PROP_OUTPUT_SHEET,
                             CDrawingPropGridCtrl::PROP_OUTPUT_SCALE};

QString OneDecimal(double value)
{
    // Zero and negative values give an empty cell instead of "0.0"; 1.26 is shown as "1.3".
    return value > 0.0 ? QString::number(value, 'f', 1) : QString();
}

// A frame length in the units system's unit: millimetres, or inches.
QString Length(double millimetres)
{
    // Written as a negated test so that NaN also gives an empty cell.
    if (!(millimetres > 0.0))
        return QString();
    // Converted for display only: a width of 297 mm is shown as "297.0", or as "11.7" in inches.
    if (CSharedGlobals::IsInchUnits(CSharedGlobals::GetCurrentUnitsSystem()))
        millimetres /= CSharedGlobals::kMillimetresPerInch;
    return QString::number(millimetres, 'f', 1);
}

} // namespace

CDrawingPropGridCtrl::CDrawingPropGridCtrl(QWidget* parent) : PropertyGrid(parent)
{
    setObjectName(QStringLiteral("DrawingPropGrid"));
    AddDrawingPropertyRows(*this, -1, PROP_FILE_NAME, kDrawingPropertyRows);
    FillOptions(CSharedGlobals::GetCurrentUnitsSystem());
    SetDrawingPropValues(nullptr);
    connect(this, &PropertyGrid::propertyChanged, this, &CDrawingPropGridCtrl::OnPropertyChanged);
}

void CDrawingPropGridCtrl::FillOptions(int unitsSystem)
{
    const bool inches = CSharedGlobals::IsInchUnits(unitsSystem);
    QStringList scales;
    // The separator in the name decides the units system: a name such as "1:2" is offered for
    // metric units, one with "=" for inches.
    for (const CDrawingProportion& proportion : MainUserPreference::m_cProportionList.Proportions())
        if (proportion.Name.contains(inches ? QLatin1Char('=') : QLatin1Char(':')))
            scales << proportion.Name;
    SetOptions(PROP_SCALE, scales);
    QStringList forms;
    // Keeps a form when both sides agree: inch forms for inch units, all other forms otherwise.
    for (const CPredefineDrawingForm& form : MainUserPreference::m_cPredefineDrawingFormList.Forms())
        if ((form.Unit == PAPER_INCH) == inches)
            forms << form.Name;
    SetOptions(PROP_OUTPUT_SHEET, forms);
}

void CDrawingPropGridCtrl::SetDrawingPropValues(const DrawingPropValues* values)
{
    if (!values) {
        for (const int data : kEditable)
            SetItemEnabled(data, false);
        // The rows are numbered without gaps from PROP_FILE_NAME, so this loop clears the
        // read-only ones too.
        for (int i = 0; i < kDrawingPropertyRows; ++i)
            SetValue(PROP_FILE_NAME + i, QString());
        m_strShownScale.clear();
        return;
    }
    FillOptions(CSharedGlobals::GetCurrentUnitsSystem());
    for (const int data : kEditable)
        SetItemEnabled(data, true);
    const CResourceString various(40724, QStringLiteral("*多种*"));
    const auto show = [&](int data, unsigned bits, const QString& text) {
        // Every requested bit must be set for the value to be shown.
        SetValue(data, (values->mask & bits) == bits ? text : various.Text());
    };
    show(PROP_FILE_NAME, DrawingPropValues::FileName, values->fileName);
    show(PROP_ORIGINAL_SHEET, DrawingPropValues::OriginalSheet, values->originalSheet);
    show(PROP_WIDTH, DrawingPropValues::Width, Length(values->width));
    show(PROP_HEIGHT, DrawingPropValues::Height, Length(values->height));
    QString scale;
    // Without two positive numbers there is no ratio to format, and the scale stays empty.
    if (values->scalePaper > 0.0 && values->scaleDrawing > 0.0)
        CSharedGlobals::ConvertScale2String(values->scalePaper, values->scaleDrawing, scale);
    show(PROP_SCALE, DrawingPropValues::Scale, scale);
    show(PROP_OUTPUT_SHEET, DrawingPropValues::OutputSheet, values->outputSheet);
    show(PROP_OUTPUT_SCALE, DrawingPropValues::OutputScale, OneDecimal(values->outputScale));
    // Read back from the grid rather than taken from the local scale, so that for a mixed
    // selection a rejected edit puts the "various" text back.
    m_strShownScale = Value(PROP_SCALE);
}

void CDrawingPropGridCtrl::OnPropertyChanged(int data, const QString& text)
{
    DrawingPropValues values;
    switch (data) {
    case PROP_SCALE:
        if (CSharedGlobals::ParseProportion(text, values.scalePaper, values.scaleDrawing)) {
            values.mask = DrawingPropValues::Scale;
        } else {
            const CResourceString message(40723, QStringLiteral("比例格式输入错误"));
            ShowMessage(message.Text(), QMessageBox::Ok, QMessageBox::Warning, QMessageBox::NoButton, this);
            // Nothing changes: the scale shown goes back to what it was.
            SetValue(PROP_SCALE, m_strShownScale);
        }
        break;
    case PROP_OUTPUT_SHEET:
        values.outputSheet = text;
        values.mask = DrawingPropValues::OutputSheet;
        break;
    case PROP_OUTPUT_SCALE:
        values.outputScale = platform::LeadingDouble(text);
        values.mask = DrawingPropValues::OutputScale;
        break;
    default:
        break;
    }
    // Only a branch that accepted a value sets the mask, so a rejected scale or a row that is not
    // editable ends here and the sheet view is not touched.
    if (values.mask == 0 || !m_pHost)
        return;
    if (SheetSelectionInterface* view = m_pHost->ActivePrintView())
        view->ApplyEditedProperties(values);
}
