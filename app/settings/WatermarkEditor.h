#pragma once
// The watermark dialog that the print and PDF pages open on their working watermark. The dialog
// lives apart from the pages; it registers itself here, and a page without one registered leaves
// its watermark as it is.
#include <functional>

class CWaterMarkConfig;
class QWidget;

namespace watermark_editor {

// Runs the dialog modally on the watermark (changed in place on OK), showing sizes in the units
// system (1 metric, 0 inch); returns 1 on OK.
using Editor = std::function<int(CWaterMarkConfig& watermark, int unitsSystem, QWidget* parent)>;

void Install(Editor editor);
// 0 when no dialog is registered.
int Edit(CWaterMarkConfig& watermark, int unitsSystem, QWidget* parent);

} // namespace watermark_editor
