#pragma once
// The placement of one viewport (one sheet of a drawing) on the output: the size the sheet takes,
// its position on the print sheet, an auto-fit scale, its rotation, whether it is printed, four
// deflate margins cutting the sheet's border away, and the key and declaration by which the
// product structure knows the drawing. Sizes follow the placed orientation (width and height swap
// when the window is turned); the margins stay in the drawing's own orientation. The window refers
// to its viewport without owning it; a window read from a damaged file may have none, and then
// answers every question with its failure result.
#include "core/model/CQuorelObject.h"
#include "core/model/ZPPoint.h"
#include "core/model/ZPRect.h"
#include "core/model/ZPSize.h"
#include "platform/Variant.h"

#include <QPaintEngine>
#include <QRect>
#include <QString>
#include <functional>
#include <vector>

class CViewPort;
class CViewContex;
class CQuorelDelvanConfig;
class CQuorelTableConfig;
class CQuorelTable;
class CTablePrototype;
class CWaterMarkConfig;
class QImage;
namespace config {
template <class Owner>
struct ConfigField;
}
class QPainter;

class CDrawingWindow : public CQuorelObject {
    QD_DECLARE_RUNTIME_CLASS(CDrawingWindow)
public:
    CDrawingWindow() = default;
    // A copy has the null handle and an empty screen rectangle.
    CDrawingWindow(const CDrawingWindow& other);
    // Keeps the target's handle and screen rectangle.
    CDrawingWindow& operator=(const CDrawingWindow& other);
    ~CDrawingWindow() override;

    // Geometry. Sizes are in the placed orientation; deflated ones less the margins.
    ZPSize GetSize(int deflated) const;
    void SetSize(const ZPSize& size);
    // The deflated size times the auto-fit scale.
    ZPSize GetOutputSize() const;
    ZPPoint GetPosition() const { return m_ptPosition; }
    void SetPosition(const ZPPoint& position) { m_ptPosition = position; }
    // (x, y, x + deflated width x auto-fit, y + deflated height x auto-fit); y grows downward.
    ZPRect GetRect() const;
    void GetRect(double& left, double& top, double& right, double& bottom) const;
    double GetShort(int deflated) const;
    double GetLonger(int deflated) const;
    // Width over the viewport's frame extent at scale (the y extent when rotated); 1.0 when there
    // is no viewport or the frame or scale is degenerate.
    double GetOutputScale() const;
    // The size becomes the frame extents times scale; nothing changes for a degenerate input.
    void SetOutputScale(double scale);
    double GetAutoFitScale() const { return m_dAutoFitScale; }
    void SetAutoFitScale(double scale) { m_dAutoFitScale = scale; }

    int IsRotated() const { return m_bRotated; }
    // With keepSize 0 a change of state swaps width and height.
    void SetRotated(int rotated, int keepSize);
    // Swaps width and height and inverts the state.
    void Rotate();
    int CanRotate() const { return m_bCanRotate; }
    void SetCanRotate(int canRotate) { m_bCanRotate = canRotate; }
    int EnablePrint() const { return m_bEnablePrint; }
    void SetEnablePrint(int enable) { m_bEnablePrint = enable; }
    int IsArranged() const { return m_bArranged; }
    void SetArranged(int arranged) { m_bArranged = arranged; }

    // Margins in the drawing's own orientation: left and right lie across the drawing's width.
    void SetDeflate(double left, double right, double top, double bottom);
    void GetDeflate(double& left, double& right, double& top, double& bottom) const;

    // The rectangle the sheet view gave the window, in its logical coordinates.
    QRect& GetLogRectOnScreen() { return m_rcLogOnScreen; }
    void SetLogRectOnScreen(const QRect& rect) { m_rcLogOnScreen = rect; }

    CViewPort* GetViewPort() const { return m_pViewPort; }
    void SetViewPort(CViewPort* viewport) { m_pViewPort = viewport; }

    const QString& GetKey() const { return m_strKey; }
    const QString& GetDeclare() const { return m_strDeclare; }
    void SetKey(const QString& key) { m_strKey = key; }
    void SetDeclare(const QString& declare) { m_strDeclare = declare; }
    // The viewport's key / declaration into the member; the viewport's result, -1 without one.
    int UpdateKey(CQuorelDelvanConfig* config);
    int UpdateDeclare(CQuorelDelvanConfig* config);
    int GetDrawingKey(QString& key, CQuorelDelvanConfig* config) const;
    int GetDrawingDeclare(QString& declare, CQuorelDelvanConfig* config) const;

    // Forwarded to the viewport; without one: -1, -1, -1, null and 0.
    int GetDrawingProperties(CTablePrototype& prototype, std::vector<platform::Variant>& values,
                             CQuorelDelvanConfig* config) const;
    int GetSubListTableIndex(CQuorelDelvanConfig* config) const;
    int GetTableRecordAt(CTablePrototype& prototype, int tableIndex, int recordIndex,
                         std::vector<platform::Variant>& values) const;
    CQuorelTable* GetQuorelTableFromName(const QString& name) const;
    int GetQuorelTableSize(int index) const;

    // The path of the drawing document that owns the viewport; empty without one.
    const QString& GetFileName() const;
    // Sheet-form name of the viewport's frame at scale; 0 (outputs untouched) without viewport.
    int GetOriginalFormName(QString& name, int& lengthened, int& inexact) const;
    // Sheet-form name of the window's full size.
    int GetOutputFormName(QString& name, int& lengthened, int& inexact) const;

    // Extraction over the viewport; -1 without one.
    int DelvInformation(int mode, CQuorelDelvanConfig* config, CDelvanContex* contex);
    // Signs the viewport once: a sheet signed already gets the warning 1001 in the context's
    // report and 0. -1 without viewport.
    int Sign(int flag, CQuorelTableConfig* table, const QString& value, CDelvanContex* contex);
    virtual void ReleaseDispCach();

    // Drawing. (x, y) is where the upper-left corner of the printable part lands on the painter,
    // s the painter units per output unit. p and q go to the viewport's drawing unchanged; colour
    // 0 means grey output; flag is not read. contex may be null.
    void Draw(QPainter* dc, double x, double y, double s, double p, double q, int colour, int flag,
              CViewContex* contex) const;
    // Three lines of information (file, original and output size and scale) over the window.
    void DispMessage(QPainter* dc, double x, double y, double s) const;
    // Stamps the watermark over the printable rectangle; ends without a clip region.
    void DrawWaterMark(QPainter* dc, double x, double y, double s, int colour, const CWaterMarkConfig& config) const;
    // Called with each area (device coordinates) that the view has to repaint.
    using InvalidateFunction = std::function<void(const QRect&)>;
    // draw nonzero: fills the eight grips around the screen rectangle; 0: hands their device
    // rectangles to invalidate instead.
    void DrawGrip(QPainter* dc, int draw, const InvalidateFunction& invalidate = {}) const;
    // A dotted red outline just outside and just inside the screen rectangle, drawn with XOR where
    // the device allows it, so a second call removes it.
    void Hilight(QPainter* dc) const;

    // Painters on a page of a printer or PDF writer print; so do painters on a plot file or on
    // the program's own PDF file, whose paint engines report kPlotEngineType and kPdfEngineType;
    // an image becomes a print page when marked with MarkAsPrintPage (print previews rendered
    // into images).
    static bool IsPrinting(const QPainter* dc);
    static constexpr int kPlotEngineType = QPaintEngine::User + 0x51;
    static constexpr int kPdfEngineType = QPaintEngine::User + 0x52;
    static void MarkAsPrintPage(QImage& image);

    int SaveToXML(pugi::xml_document& doc, pugi::xml_node parent, int level) override;
    int LoadFromXML(pugi::xml_node node, CDelvanContex* contex, void* data) override;

private:
    // The window's values in the project file: the texts ahead of the viewport's reference, the
    // numbers behind it.
    static const config::ConfigField<CDrawingWindow> kStoredTexts[];
    static const config::ConfigField<CDrawingWindow> kStoredValues[];

    // The deflated width and height in the placed orientation.
    double DeflatedWidth() const;
    double DeflatedHeight() const;
    // The viewport's frame extents at scale; false when the scale is degenerate or no viewport.
    bool FrameExtents(double& dx, double& dy) const;
    void CopyMembers(const CDrawingWindow& other);
    void DrawTextWaterMark(QPainter* dc, const QRect& printable, double s, int colour,
                           const CWaterMarkConfig& config) const;

    QString m_strDeclare;
    QString m_strKey;
    CViewPort* m_pViewPort = nullptr;
    double m_dWidth = 0.0;
    double m_dHeight = 0.0;
    ZPPoint m_ptPosition{0.0, 0.0};
    double m_dAutoFitScale = 1.0;
    int m_bRotated = 0;
    int m_bCanRotate = 1;
    int m_bEnablePrint = 1;
    int m_bArranged = 0;
    double m_dLeftDeflate = 0.0;
    double m_dRightDeflate = 0.0;
    double m_dTopDeflate = 0.0;
    double m_dBottomDeflate = 0.0;
    QRect m_rcLogOnScreen;
};
