#pragma once
// A display device for one layout of a drawing: set up with the layout's views (model layouts
// one active view, paper layouts an overall view of the sheet whose viewports show model space),
// sized to an area of the output, and updated to paint the layout into a QPainter (a widget, an
// image, a printer or a PDF writer). The drawing is turned into display lists once, through the
// drawing context; an update only maps and paints them.
#include "kit/render/DisplayList.h"
#include "kit/render/DisplayView.h"
#include "kit/render/IndexPalette.h"

#include <QRect>

#include <memory>

class QPainter;

namespace kit {

class DrawingContext;
class Layout;
class SearchableTextDevice;

class DisplayDevice {
public:
    // How colours are output: grey turns every colour into the grey of its brightness.
    enum ColorMode : int { kGrey = 0, kColor = 1 };

    DisplayDevice();
    virtual ~DisplayDevice();
    DisplayDevice(const DisplayDevice&) = delete;
    DisplayDevice& operator=(const DisplayDevice&) = delete;

    // Sets the views of the layout up, drawn through the context (which must outlive the
    // device's use). False, with no views, when the layout has no block in the context's drawing.
    bool setupLayoutViews(const Layout& layout, DrawingContext& context);
    // Forgets the views, ahead of the device's release.
    virtual void eraseAllViews();

    bool hasViews() const { return m_view != nullptr; }
    bool isModelLayout() const { return m_bModel; }
    const Layout* layout() const { return m_pLayout; }
    DrawingContext* context() const { return m_pContext; }
    // Model layouts: the view; paper layouts: the overall view. Null without views.
    DisplayView* activeView() const { return m_view.get(); }
    // Paper layouts only; null for model layouts.
    DisplayView* overallView() const { return m_bModel ? nullptr : m_view.get(); }

    void setClearScreen(bool clear) { m_bClearScreen = clear; }
    bool clearScreen() const { return m_bClearScreen; }
    void setColorMode(int mode) { m_nColorMode = mode; }
    int colorMode() const { return m_nColorMode; }
    void setLogicalPalette(const IndexPalette::Colors& palette) { m_palette = palette; }
    const IndexPalette::Colors& logicalPalette() const { return m_palette; }
    void setBackgroundColor(QRgb color) { m_background = color; }
    QRgb backgroundColor() const { return m_background; }

    // The area of the output the device paints, in device coordinates (y down).
    void onSize(const QRect& area) { m_area = area; }
    const QRect& area() const { return m_area; }

    // Paints the layout into the painter's device, in its device coordinates (the painter's own
    // transform is not used; its clipping is kept). A widget's painter draws into its window's
    // backing store at the widget's offset there: the area is device coordinates of that store, as
    // the painter's device transform gives them. Nothing happens without views or area.
    virtual void update(QPainter& painter);

protected:
    // Makes the views; a test may hand out views of its own.
    virtual std::unique_ptr<DisplayView> createView();

private:
    void paint(QPainter& painter, const DisplayList& list, const QTransform& toDevice, int depth);
    // The list's texts as words a reader finds, on devices that keep them (PDF pages).
    void addSearchableTexts(SearchableTextDevice& device, const DisplayList& list, const QTransform& toDevice) const;

    const Layout* m_pLayout = nullptr;
    DrawingContext* m_pContext = nullptr;
    bool m_bModel = true;
    std::unique_ptr<DisplayView> m_view;
    bool m_bClearScreen = true;
    int m_nColorMode = kColor;
    IndexPalette::Colors m_palette = IndexPalette::lightBackground();
    QRgb m_background = 0xFFFFFFFF;
    QRect m_area;
    // From device coordinates to those of the painter with its transform reset (they differ by the
    // offset of a widget painted into its window's backing store), while update runs.
    QTransform m_deviceToBase;
};

} // namespace kit
