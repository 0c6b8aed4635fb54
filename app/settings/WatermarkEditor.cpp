/*
 * Keeps one editor in a function-local static, built on first use, so Install works even during
 * static initialization.
 */
#include "app/settings/WatermarkEditor.h"

namespace watermark_editor {
namespace {

Editor& Installed()
{
    static Editor editor;
    return editor;
}

} // namespace

void Install(Editor editor)
{
    Installed() = std::move(editor);
}

int Edit(CWaterMarkConfig& watermark, int unitsSystem, QWidget* parent)
{
    return Installed() ? Installed()(watermark, unitsSystem, parent) : 0;
}

} // namespace watermark_editor
