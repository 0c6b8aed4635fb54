#pragma once
// Thumbnail of a drawing file, drawn by the add-drawings file dialog.
#include <QString>

class QPainter;

class CAbstractPreview {
public:
    virtual ~CAbstractPreview() = default;
    // Selects the file whose thumbnail is to be drawn.
    virtual void SetPreviewFile(const QString& path) = 0;
    // Draws the thumbnail into the rectangle, scaled to fit; nothing without a thumbnail.
    virtual void DrawPreview(QPainter* painter, int x, int y, int width, int height) = 0;
};
