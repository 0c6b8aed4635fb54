#pragma once
// The fonts a document's drawings are shown with: TrueType files that the drawing's text styles
// name are looked for where the module finds support files (the program's font folder, the
// support folders); everything else is drawn with the kit's fallback family.
#include "kit/render/FontProvider.h"

#include <memory>

class DwgFontProvider : public kit::FontProvider {
public:
    // The one provider of the module, shared by every document.
    static std::shared_ptr<kit::FontProvider> instance();

protected:
    QString locateFontFile(const QString& fontFile) override;
};
