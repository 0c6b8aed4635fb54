#pragma once
// The fonts a document's drawings are shown with: the TrueType files, shape fonts and big fonts
// that the drawing's text styles name are looked for where the module finds support files (the
// program's font folder, the support folders). Fonts found, or substituted, while the drawing was
// read come with the drawing itself (kit::Database::foundFiles); what is found nowhere is drawn
// with the kit's fallback family.
#include "kit/render/FontProvider.h"

#include <memory>

class DwgFontProvider : public kit::FontProvider {
public:
    // The one provider of the module, shared by every document.
    static std::shared_ptr<kit::FontProvider> instance();

protected:
    QString locateFontFile(const QString& fontFile) override;
    QString locateShapeFile(const QString& fontFile) override;
};
