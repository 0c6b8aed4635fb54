#pragma once
// The small picture a DWG or DXF file carries inside itself, shown without opening the drawing:
// the add-drawings file dialog hands it the file under the cursor and lets it paint into part of
// the dialog. It owns the preview record (the picture directory's first block, the bitmap, the
// metafile and the PNG picture of newer files); a copy owns a copy of it.
#include "host/CAbstractPreview.h"
#include "kit/thumbnail/Thumbnail.h"

#include <QRect>

class CDWGFilePreview : public CAbstractPreview {
public:
    CDWGFilePreview() = default;
    CDWGFilePreview(const CDWGFilePreview&) = default;
    CDWGFilePreview& operator=(const CDWGFilePreview&) = default;
    ~CDWGFilePreview() override = default;

    // Replaces the preview by the one embedded in the file; a path that does not end in ".dwg" or
    // ".dxf" (any case), an empty one, or a file that cannot be read leaves the preview empty.
    void SetPreviewFile(const QString& path) override;
    // Paints the preview fitted into the box: the bitmap when there is one, else the PNG picture,
    // else the metafile; a picture whose stated size does not fit its bytes, or of no size,
    // paints nothing.
    void DrawPreview(QPainter* painter, int x, int y, int width, int height) override;

    // The picture's rectangle inside a box of that size, relative to the box's corner: its own
    // aspect ratio, never larger than its own size, centred. An empty rectangle for a picture or
    // box of no size.
    static QRect Calc(int pictureWidth, int pictureHeight, int boxWidth, int boxHeight);

    const kit::Thumbnail& GetPreview() const { return m_cPreview; }

private:
    kit::Thumbnail m_cPreview;
};
