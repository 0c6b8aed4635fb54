#pragma once
// A paint device that keeps the texts of a drawing as words a reader can search and select, laid
// invisibly over the characters drawn as outlines (a PDF file). The display hands each text of
// a display list to the device it paints on when that device is one of these.
#include <QString>
#include <QTransform>

namespace kit {

class SearchableTextDevice {
public:
    virtual ~SearchableTextDevice() = default;

    // The text's own space has its baseline along x from the origin, one unit the height of its
    // characters and y up; glyphToDevice maps it to the device's coordinates. The text spans
    // advance units along its baseline.
    virtual void addSearchableText(const QString& text, const QTransform& glyphToDevice, double advance) = 0;
};

} // namespace kit
