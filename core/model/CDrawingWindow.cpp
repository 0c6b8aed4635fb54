#include "core/model/CDrawingWindow.h"

#include "core/config/CPdfConvertConfig.h"
#include "core/config/CPrintSettingConfig.h"
#include "core/config/CWaterMarkConfig.h"
#include "core/config/ConfigValues.h"
#include "core/config/MainUserPreference.h"
#include "core/extraction/CQuorelDelvanConfig.h"
#include "core/model/CDrawingDoc.h"
#include "core/model/CQuorelProject.h"
#include "core/model/CReport.h"
#include "core/model/CResourceString.h"
#include "core/model/CSharedGlobals.h"
#include "core/model/CViewContex.h"
#include "core/model/CViewPort.h"
#include "core/model/DeviceGeometry.h"
#include "host/CDelvanContex.h"
#include "platform/FontSubstitutes.h"
#include "platform/LeadingNumber.h"
#include "platform/Xml.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QTransform>

#include <algorithm>
#include <cmath>

QD_IMPLEMENT_RUNTIME_CLASS(CDrawingWindow, CQuorelObject)

namespace {

constexpr double kEpsilon = 1e-10;
constexpr double kDefaultLegendWidth = 420.0;
constexpr double kDefaultLegendHeight = 297.0;

// "%f,%f" in the C locale.
QString PairText(double a, double b)
{
    return QString::number(a, 'f', 6) + QLatin1Char(',') + QString::number(b, 'f', 6);
}

// Two decimals separated by a comma; false when the text has no comma.
bool ReadPair(const QString& text, double& a, double& b)
{
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma < 0)
        return false;
    a = platform::LeadingDouble(text.left(comma));
    b = platform::LeadingDouble(text.mid(comma + 1));
    return true;
}

} // namespace

CDrawingWindow::CDrawingWindow(const CDrawingWindow& other) : CQuorelObject()
{
    CopyMembers(other);
}

CDrawingWindow& CDrawingWindow::operator=(const CDrawingWindow& other)
{
    if (this != &other)
        CopyMembers(other);
    return *this;
}

CDrawingWindow::~CDrawingWindow() = default;

void CDrawingWindow::CopyMembers(const CDrawingWindow& other)
{
    m_strDeclare = other.m_strDeclare;
    m_strKey = other.m_strKey;
    m_pViewPort = other.m_pViewPort;
    m_dWidth = other.m_dWidth;
    m_dHeight = other.m_dHeight;
    m_ptPosition = other.m_ptPosition;
    m_dAutoFitScale = other.m_dAutoFitScale;
    m_bRotated = other.m_bRotated;
    m_bCanRotate = other.m_bCanRotate;
    m_bEnablePrint = other.m_bEnablePrint;
    m_bArranged = other.m_bArranged;
    m_dLeftDeflate = other.m_dLeftDeflate;
    m_dRightDeflate = other.m_dRightDeflate;
    m_dTopDeflate = other.m_dTopDeflate;
    m_dBottomDeflate = other.m_dBottomDeflate;
}

// Geometry ---------------------------------------------------------------------------------------

double CDrawingWindow::DeflatedWidth() const
{
    return m_bRotated ? m_dWidth - m_dTopDeflate - m_dBottomDeflate : m_dWidth - m_dLeftDeflate - m_dRightDeflate;
}

double CDrawingWindow::DeflatedHeight() const
{
    return m_bRotated ? m_dHeight - m_dLeftDeflate - m_dRightDeflate : m_dHeight - m_dTopDeflate - m_dBottomDeflate;
}

ZPSize CDrawingWindow::GetSize(int deflated) const
{
    return deflated ? ZPSize(DeflatedWidth(), DeflatedHeight()) : ZPSize(m_dWidth, m_dHeight);
}

void CDrawingWindow::SetSize(const ZPSize& size)
{
    m_dWidth = size.cx;
    m_dHeight = size.cy;
}

ZPSize CDrawingWindow::GetOutputSize() const
{
    return ZPSize(DeflatedWidth() * m_dAutoFitScale, DeflatedHeight() * m_dAutoFitScale);
}

ZPRect CDrawingWindow::GetRect() const
{
    ZPRect rect;
    GetRect(rect.left, rect.top, rect.right, rect.bottom);
    return rect;
}

void CDrawingWindow::GetRect(double& left, double& top, double& right, double& bottom) const
{
    left = m_ptPosition.x;
    top = m_ptPosition.y;
    right = m_ptPosition.x + DeflatedWidth() * m_dAutoFitScale;
    bottom = m_ptPosition.y + DeflatedHeight() * m_dAutoFitScale;
}

double CDrawingWindow::GetShort(int deflated) const
{
    const ZPSize size = GetSize(deflated);
    return std::min(size.cx, size.cy);
}

double CDrawingWindow::GetLonger(int deflated) const
{
    const ZPSize size = GetSize(deflated);
    return std::max(size.cx, size.cy);
}

bool CDrawingWindow::FrameExtents(double& dx, double& dy) const
{
    if (!m_pViewPort || !(m_pViewPort->GetScaleDenominator() > kEpsilon))
        return false;
    const double factor = m_pViewPort->GetScaleNumerator() / m_pViewPort->GetScaleDenominator();
    dx = (m_pViewPort->GetUpperRight().x - m_pViewPort->GetLowerLeft().x) * factor;
    dy = (m_pViewPort->GetUpperRight().y - m_pViewPort->GetLowerLeft().y) * factor;
    return !(dx < kEpsilon) && !(dy < kEpsilon);
}

double CDrawingWindow::GetOutputScale() const
{
    double dx = 0, dy = 0;
    if (!FrameExtents(dx, dy))
        return 1.0;
    return m_bRotated ? m_dWidth / dy : m_dWidth / dx;
}

void CDrawingWindow::SetOutputScale(double scale)
{
    double dx = 0, dy = 0;
    if (scale < kEpsilon || !FrameExtents(dx, dy))
        return;
    m_dWidth = dx * scale;
    m_dHeight = dy * scale;
    if (m_bRotated)
        std::swap(m_dWidth, m_dHeight);
}

void CDrawingWindow::SetRotated(int rotated, int keepSize)
{
    if (!keepSize && (rotated != 0) != (m_bRotated != 0))
        std::swap(m_dWidth, m_dHeight);
    m_bRotated = rotated;
}

void CDrawingWindow::Rotate()
{
    std::swap(m_dWidth, m_dHeight);
    m_bRotated = !m_bRotated;
}

void CDrawingWindow::SetDeflate(double left, double right, double top, double bottom)
{
    m_dLeftDeflate = left;
    m_dRightDeflate = right;
    m_dTopDeflate = top;
    m_dBottomDeflate = bottom;
}

void CDrawingWindow::GetDeflate(double& left, double& right, double& top, double& bottom) const
{
    left = m_dLeftDeflate;
    right = m_dRightDeflate;
    top = m_dTopDeflate;
    bottom = m_dBottomDeflate;
}

// Viewport questions -----------------------------------------------------------------------------

int CDrawingWindow::UpdateKey(CQuorelDelvanConfig* config)
{
    return GetDrawingKey(m_strKey, config);
}

int CDrawingWindow::UpdateDeclare(CQuorelDelvanConfig* config)
{
    return GetDrawingDeclare(m_strDeclare, config);
}

int CDrawingWindow::GetDrawingKey(QString& key, CQuorelDelvanConfig* config) const
{
    return m_pViewPort ? m_pViewPort->GetDrawingKey(key, config) : -1;
}

int CDrawingWindow::GetDrawingDeclare(QString& declare, CQuorelDelvanConfig* config) const
{
    return m_pViewPort ? m_pViewPort->GetDrawingDeclare(declare, config) : -1;
}

int CDrawingWindow::GetDrawingProperties(CTablePrototype& prototype, std::vector<platform::Variant>& values,
                                         CQuorelDelvanConfig* config) const
{
    return m_pViewPort ? m_pViewPort->GetDrawingProperties(prototype, values, config) : -1;
}

int CDrawingWindow::GetSubListTableIndex(CQuorelDelvanConfig* config) const
{
    return m_pViewPort ? m_pViewPort->GetSubListTableIndex(config) : -1;
}

int CDrawingWindow::GetTableRecordAt(CTablePrototype& prototype, int tableIndex, int recordIndex,
                                     std::vector<platform::Variant>& values) const
{
    return m_pViewPort ? m_pViewPort->GetTableRecordAt(prototype, tableIndex, recordIndex, values) : -1;
}

CQuorelTable* CDrawingWindow::GetQuorelTableFromName(const QString& name) const
{
    return m_pViewPort ? m_pViewPort->GetQuorelTableFromName(name) : nullptr;
}

int CDrawingWindow::GetQuorelTableSize(int index) const
{
    return m_pViewPort ? m_pViewPort->GetQuorelTableSize(index) : 0;
}

const QString& CDrawingWindow::GetFileName() const
{
    static const QString none;
    if (!m_pViewPort || !m_pViewPort->GetDrawingDoc())
        return none;
    return m_pViewPort->GetDrawingDoc()->GetFileName();
}

int CDrawingWindow::GetOriginalFormName(QString& name, int& lengthened, int& inexact) const
{
    if (!m_pViewPort)
        return 0;
    // A degenerate frame still has its form looked up, from whatever extents it has.
    double dx = 0, dy = 0;
    FrameExtents(dx, dy);
    return CSharedGlobals::QueryFormName(dx, dy, name, lengthened, inexact);
}

int CDrawingWindow::GetOutputFormName(QString& name, int& lengthened, int& inexact) const
{
    return CSharedGlobals::QueryFormName(m_dWidth, m_dHeight, name, lengthened, inexact);
}

int CDrawingWindow::DelvInformation(int mode, CQuorelDelvanConfig* config, CDelvanContex* contex)
{
    return m_pViewPort ? m_pViewPort->DelvInformation(mode, config, contex) : -1;
}

int CDrawingWindow::Sign(int flag, CQuorelTableConfig* table, const QString& value, CDelvanContex* contex)
{
    if (!m_pViewPort)
        return -1;
    if (!(m_pViewPort->GetFlage() & VIEWPORT_SIGNED))
        return m_pViewPort->Sign(flag, table, value, contex);
    if (contex && contex->GetReport()) {
        const CResourceString text(CSharedGlobals::ResourceIDFromErrorWarningCode(WARNCODE_DUPLICATE_SIGNATURE),
                                   QString::fromUtf8("图纸重复签字被忽略"));
        contex->GetReport()->addRecord(WARNCODE_DUPLICATE_SIGNATURE, text.Text(), m_strKey);
        contex->GetReport()->Flush();
    }
    return 0;
}

void CDrawingWindow::ReleaseDispCach()
{
    if (m_pViewPort)
        m_pViewPort->ReleaseDispCach();
}

// XML ---------------------------------------------------------------------------------------------

using Window = CDrawingWindow;

const config::ConfigField<Window> CDrawingWindow::kStoredTexts[] = {
    {"Declare", &Window::m_strDeclare},
    {"Key", &Window::m_strKey},
};

// The legend and the position are pairs "%f,%f"; a pair without its comma reads as the default.
const config::ConfigField<Window> CDrawingWindow::kStoredValues[] = {
    {"Legend", config::FieldCodec<Window>{[](const Window& w) { return PairText(w.m_dWidth, w.m_dHeight); },
                                          [](Window& w, const QString& text) {
                                              if (!ReadPair(text, w.m_dWidth, w.m_dHeight)) {
                                                  w.m_dWidth = kDefaultLegendWidth;
                                                  w.m_dHeight = kDefaultLegendHeight;
                                              }
                                          }}},
    {"Position", config::FieldCodec<Window>{[](const Window& w) { return PairText(w.m_ptPosition.x, w.m_ptPosition.y); },
                                            [](Window& w, const QString& text) {
                                                if (!ReadPair(text, w.m_ptPosition.x, w.m_ptPosition.y))
                                                    w.m_ptPosition = ZPPoint(0.0, 0.0);
                                            }}},
    {"AutoFitScale", config::RealMember<Window>{&Window::m_dAutoFitScale}},
    {"Rotated", &Window::m_bRotated},
    {"CanRotate", &Window::m_bCanRotate},
    {"EnablePrint", &Window::m_bEnablePrint},
    {"LeftDeflate", config::RealMember<Window>{&Window::m_dLeftDeflate}},
    {"RightDeflate", config::RealMember<Window>{&Window::m_dRightDeflate}},
    {"TopDeflate", config::RealMember<Window>{&Window::m_dTopDeflate}},
    {"BottomDeflate", config::RealMember<Window>{&Window::m_dBottomDeflate}},
};

int CDrawingWindow::SaveToXML(pugi::xml_document& doc, pugi::xml_node parent, int level)
{
    using namespace platform::xml;
    if (!SaveBasePart(doc, parent, level) || !config::WriteFields<Window>(*this, kStoredTexts, parent, level))
        return 0;
    if (m_pViewPort && !AppendTextElement(parent, "ViewPortRef", m_pViewPort->RetHandle().ToAscii(), level))
        return 0;
    return config::SaveFields<Window>(*this, kStoredValues, parent, level);
}

int CDrawingWindow::LoadFromXML(pugi::xml_node node, CDelvanContex* contex, void* data)
{
    m_pViewPort = nullptr;
    if (!node)
        return 0;
    int result = 1;
    for (pugi::xml_node child : node.children()) {
        if (LoadBasePart(child, contex, data, result)
            || config::ReadField<Window>(*this, {kStoredTexts, kStoredValues}, child)
            || !platform::xml::IsElement(child, "ViewPortRef"))
            continue;
        // Only a viewport read earlier from the same project file; anything else (a missing
        // handle, an object of another class) leaves the window without one.
        if (contex && contex->GetProject())
            m_pViewPort = platform::RuntimeCast<CViewPort>(
                contex->GetProject()->FromHandle(CInfoHandle(platform::xml::ElementText(child))));
    }
    return result;
}

// Drawing -----------------------------------------------------------------------------------------
// Device rectangles follow the rules of the window system the views were designed for: a rectangle
// is (left, top, right, bottom) with right and bottom outside it, and coordinates are truncated
// toward zero. Colours are given as 0x00BBGGRR.

namespace {

using device::ClipBox;
using device::FromLTRB;
using device::Trunc;

constexpr const char* kPrintPageKey = "QuorelPrintPage";
constexpr double kNoMargin = 0.0001;
constexpr int kMaxTiles = 100;

QColor FromColorRef(unsigned value)
{
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

// A font whose cell (ascent plus descent) is cellHeight painter units high.
QFont FontByCellHeight(const QString& face, int cellHeight, const QPaintDevice* device)
{
    // The face goes through the program's table of substitutes ("Arial" is drawn with the same
    // family on every machine); a face the table lacks is used when installed.
    const bool substituted = !platform::fonts::SubstituteFor(face).isEmpty();
    QFont font;
    font.setFamilies(platform::fonts::FamiliesFor(face, substituted ? QStringList() : QFontDatabase::families()));
    font.setWeight(QFont::Normal);
    font.setStyleStrategy(QFont::PreferAntialias);
    const int height = std::max(1, cellHeight);
    font.setPixelSize(height);
    const double cell = QFontMetricsF(font, device).height();
    if (cell > 0)
        font.setPixelSize(std::max(1, qRound(height * static_cast<double>(height) / cell)));
    return font;
}

// Replaces each "%s" in turn by the next argument.
QString FormatText(const QString& format, const QStringList& args)
{
    QString out;
    qsizetype next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] == QLatin1Char('%') && i + 1 < format.size() && format[i + 1] == QLatin1Char('s')) {
            out += next < args.size() ? args[next++] : QString();
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

// Writes text with its cell's bottom centre at point, turned by escapement tenths of a degree
// counter-clockwise.
void TextOutCentreBottom(QPainter* dc, const QPointF& point, const QString& text, double escapement)
{
    const QFontMetricsF metrics(dc->font(), dc->device());
    dc->save();
    dc->translate(point);
    dc->rotate(-escapement / 10.0);
    dc->drawText(QPointF(-metrics.horizontalAdvance(text) / 2.0, -metrics.descent()), text);
    dc->restore();
}

// The gap between tiled copies for a gap type; unit is the text's height or width.
double TileGap(int type, const QString& value, double unit, double sheetScale)
{
    switch (type) {
    case 1:
        return 1.66 * 1.5 * unit;
    case 2:
        return 1.66 * 2.0 * unit;
    case 3:
        return platform::LeadingDouble(value) * sheetScale;
    case 4:
        return platform::LeadingDouble(value) * 1.66 * unit;
    default:
        return 1.66 * unit;
    }
}

} // namespace

bool CDrawingWindow::IsPrinting(const QPainter* dc)
{
    const QPaintDevice* device = dc ? dc->device() : nullptr;
    if (!device)
        return false;
    if (dynamic_cast<const QPagedPaintDevice*>(device))
        return true;
    if (const QPaintEngine* engine = dc->paintEngine();
        engine && (engine->type() == kPlotEngineType || engine->type() == kPdfEngineType))
        return true;
    const QImage* image = dynamic_cast<const QImage*>(device);
    return image && image->text(QLatin1String(kPrintPageKey)) == QLatin1String("1");
}

void CDrawingWindow::MarkAsPrintPage(QImage& image)
{
    image.setText(QLatin1String(kPrintPageKey), QStringLiteral("1"));
}

void CDrawingWindow::Draw(QPainter* dc, double x, double y, double s, double p, double q, int colour, int,
                          CViewContex* contex) const
{
    if (!dc || !m_bEnablePrint || !m_pViewPort)
        return;
    const double k = s * m_dAutoFitScale;
    const QRect printable = FromLTRB(Trunc(x), Trunc(y), Trunc(x + DeflatedWidth() * k), Trunc(y + DeflatedHeight() * k));
    QRect clip = printable;
    // Without margins the sheet's own border lines lie on the rectangle's edge: widen the clip so
    // that they are not cut in half.
    if (m_dLeftDeflate < kNoMargin && m_dRightDeflate < kNoMargin && m_dTopDeflate < kNoMargin
        && m_dBottomDeflate < kNoMargin) {
        const int grow = Trunc(2.0 * s + 0.5);
        clip.adjust(-grow, -grow, grow, grow);
    }
    if (!ClipBox(dc).intersects(clip))
        return;
    if (contex && contex->IsSignaledCancel())
        return;
    const double mL = m_bRotated ? m_dBottomDeflate : m_dLeftDeflate;
    const double mT = m_bRotated ? m_dLeftDeflate : m_dTopDeflate;
    const double mR = m_bRotated ? m_dTopDeflate : m_dRightDeflate;
    const double mB = m_bRotated ? m_dRightDeflate : m_dBottomDeflate;
    const QRect full = FromLTRB(Trunc(x - mL * k), Trunc(y - mT * k), Trunc(x + (DeflatedWidth() + mR) * k),
                                Trunc(y + (DeflatedHeight() + mB) * k));
    if (IsPrinting(dc)) {
        const int taskType = contex ? contex->GetTaskType() : MainUserPreference::m_nTaskType.Value();
        const CQuorelProject* project = contex ? contex->GetProject() : nullptr;
        const CWaterMarkConfig& settings =
            taskType == 1 ? (project && project->m_pPdfConvertConfig ? project->m_pPdfConvertConfig->WaterMarkConfig
                                                                     : MainUserPreference::m_cPdfConvertConfig.WaterMarkConfig)
                          : (project && project->m_pPrintSettingConfig
                                 ? project->m_pPrintSettingConfig->WaterMarkConfig
                                 : MainUserPreference::m_cPrintSettingConfig.WaterMarkConfig);
        DrawWaterMark(dc, x, y, s, colour, settings);
    }
    dc->setClipRect(clip, Qt::IntersectClip);
    m_pViewPort->OnDraw(dc, full, printable, m_bRotated ? 90.0 : 0.0, p, q, colour, m_dLeftDeflate, m_dTopDeflate,
                        m_dRightDeflate, m_dBottomDeflate, nullptr);
    dc->setClipping(false);
}

void CDrawingWindow::DispMessage(QPainter* dc, double x, double y, double s) const
{
    if (!dc || !m_bEnablePrint || !m_pViewPort)
        return;
    const double k = s * m_dAutoFitScale;
    const int grow = Trunc(2.0 * s + 0.5);
    const QRect area = FromLTRB(Trunc(x) - grow, Trunc(y) - grow, Trunc(x + DeflatedWidth() * k) + grow,
                                Trunc(y + DeflatedHeight() * k) + grow);
    const QRect clipBox = ClipBox(dc);
    if (!clipBox.intersects(area))
        return;

    QString original, output, scale;
    int lengthened = 0, inexact = 0;
    GetOriginalFormName(original, lengthened, inexact);
    if (lengthened)
        original += CResourceString(40548, QString::fromUtf8("加长")).Text();
    CSharedGlobals::ConvertScale2String(m_pViewPort->GetScaleNumerator(), m_pViewPort->GetScaleDenominator(), scale);
    lengthened = 0;
    GetOutputFormName(output, lengthened, inexact);
    if (lengthened)
        output += CResourceString(40548, QString::fromUtf8("加长")).Text();
    const QString lines[] = {
        FormatText(CResourceString(137, QString::fromUtf8("文件名:%s")).Text(), {GetFileName()}),
        FormatText(CResourceString(138, QString::fromUtf8("原始大小:%s; 比例：%s")).Text(), {original, scale}),
        FormatText(CResourceString(139, QString::fromUtf8("输出大小:%s; 比例：%s")).Text(),
                   {output, QString::number(GetOutputScale() * m_dAutoFitScale, 'f', 1)}),
    };

    dc->save();
    dc->setClipRegion(QRegion(clipBox).united(area), Qt::ReplaceClip);
    dc->setFont(FontByCellHeight(QStringLiteral("Arial"), 20, dc->device()));
    dc->setPen(FromColorRef(0xFF0000));
    dc->setBackgroundMode(Qt::TransparentMode);
    const QFontMetricsF metrics(dc->font(), dc->device());
    const int left = Trunc(Trunc(x) + 20.0 * s);
    const int top = Trunc(Trunc(y) + 20.0 * s);
    // The lines keep their height and spacing at every zoom.
    for (int i = 0; i < 3; ++i)
        dc->drawText(QPointF(left, top + 32 * i + metrics.ascent()), lines[i]);
    dc->restore();
    dc->setClipping(false);
}

void CDrawingWindow::DrawWaterMark(QPainter* dc, double x, double y, double s, int colour,
                                   const CWaterMarkConfig& config) const
{
    if (!dc || config.WaterMarkType <= 0)
        return;
    const double k = s * m_dAutoFitScale;
    const QRect printable = FromLTRB(Trunc(x), Trunc(y), Trunc(x + DeflatedWidth() * k), Trunc(y + DeflatedHeight() * k));
    if (!ClipBox(dc).intersects(printable))
        return;
    dc->setClipRect(printable, Qt::IntersectClip);
    if (config.WaterMarkType == 1) {
        const QImage* picture = CSharedGlobals::GetWaterMarkBitmap(m_bRotated);
        if (picture && !picture->isNull()) {
            const int iw = picture->width();
            const int ih = picture->height();
            int dw = 0, dh = 0;
            if (config.WaterMarkScale > 0) {
                dw = Trunc(iw * config.WaterMarkScale / 100.0);
                dh = Trunc(ih * config.WaterMarkScale / 100.0);
            } else if (m_dHeight / m_dWidth < static_cast<double>(ih) / iw) {
                dh = Trunc(0.7 * printable.height());
                dw = Trunc(iw * static_cast<double>(dh) / ih);
            } else {
                dw = Trunc(0.7 * printable.width());
                dh = Trunc(ih * static_cast<double>(dw) / iw);
            }
            const QRectF target(printable.left() + (printable.width() - dw) / 2.0,
                                printable.top() + (printable.height() - dh) / 2.0, dw, dh);
            dc->drawImage(target, *picture);
        }
    } else if (config.WaterMarkType == 2 && !config.WaterMarkText.isEmpty()) {
        DrawTextWaterMark(dc, printable, s, colour, config);
    }
    dc->setClipping(false);
}

void CDrawingWindow::DrawTextWaterMark(QPainter* dc, const QRect& printable, double s, int colour,
                                       const CWaterMarkConfig& config) const
{
    const QString& text = config.WaterMarkText;
    const QString face = config.WaterMarkTextFont.left(31);
    // The sheet in its own orientation, at output size.
    const double ownWidth = (m_bRotated ? DeflatedHeight() : DeflatedWidth()) * m_dAutoFitScale;
    const double ownHeight = (m_bRotated ? DeflatedWidth() : DeflatedHeight()) * m_dAutoFitScale;
    const bool sized = config.WaterMarkTextSize > 0;
    const bool tiled = sized && config.WaterMarkTextTile != 0;

    double h = 0, cx = 0, cy = 0;
    auto measure = [&](int height) {
        const QFontMetricsF metrics(FontByCellHeight(face, height, dc->device()), dc->device());
        cx = metrics.horizontalAdvance(text);
        cy = metrics.height();
    };
    if (sized) {
        h = config.WaterMarkTextSize * 0.1 * s;
        if (tiled)
            measure(Trunc(h));
    } else {
        measure(Trunc(20.0 * s));
        const double ratio = cx > 0 && cy > 0 ? cx / cy : static_cast<double>(text.size());
        h = ownWidth / ownHeight < ratio ? 0.66 * ownWidth / ratio * s : 0.66 * ownHeight * s;
    }

    const int rotation = config.WaterMarkTextRotation;
    const double escapement = m_bRotated ? rotation - 900 : rotation;
    const int transparency = config.WaterMarkTextTransparency;
    const double keep = (100 - transparency) / 100.0;
    const int white = Trunc(255.0 * transparency / 100.0);
    const QColor base = FromColorRef(static_cast<unsigned>(config.WaterMarkTextColor));
    auto channel = [&](double value) { return std::clamp(Trunc(value * keep) + white, 0, 255); };
    const QColor ink = colour ? QColor(channel(base.red()), channel(base.green()), channel(base.blue()))
                              : [&] {
                                    const int grey =
                                        channel(0.299 * base.red() + 0.587 * base.green() + 0.114 * base.blue());
                                    return QColor(grey, grey, grey);
                                }();

    dc->save();
    dc->setFont(FontByCellHeight(face, Trunc(h), dc->device()));
    dc->setPen(ink);
    dc->setBackgroundMode(Qt::TransparentMode);
    dc->setRenderHint(QPainter::TextAntialiasing, true);

    // A frame centred on the printable part whose x axis runs along the text.
    QTransform frame;
    frame.translate(printable.left() + printable.width() / 2.0, printable.top() + printable.height() / 2.0);
    frame.rotate(m_bRotated ? 90.0 - rotation / 10.0 : -rotation / 10.0);

    if (!tiled) {
        TextOutCentreBottom(dc, frame.map(QPointF(0.0, h / 2.0)), text, escapement);
        dc->restore();
        return;
    }

    const double sheetScale = s * m_dAutoFitScale;
    const double vGap = TileGap(config.WaterMarkTextVGapType, config.WaterMarkTextVGapValue, h, sheetScale);
    const double hGap = TileGap(config.WaterMarkTextHGapType, config.WaterMarkTextHGapValue, cx, sheetScale);
    double fillWidth = ownWidth * s;
    double fillHeight = ownHeight * s;
    if (rotation != 0)
        fillWidth = fillHeight = std::sqrt(fillWidth * fillWidth + fillHeight * fillHeight);
    const double a = fillWidth / 2.0;
    const double b = fillHeight / 2.0;

    auto inside = [&](const QPointF& corner) {
        const QPointF d = frame.map(corner);
        return d.x() >= printable.left() && d.x() < printable.left() + printable.width() && d.y() >= printable.top()
               && d.y() < printable.top() + printable.height();
    };
    auto writeCopy = [&](double px, double py) {
        const QPointF corners[] = {{px - cx / 2, py - cy / 2}, {px + cx / 2, py - cy / 2}, {px + cx / 2, py + cy / 2},
                                   {px - cx / 2, py + cy / 2}};
        if (std::any_of(std::begin(corners), std::end(corners), inside))
            TextOutCentreBottom(dc, frame.map(QPointF(px, py + cy / 2)), text, escapement);
    };
    for (int i = 0; i < kMaxTiles; ++i) {
        const double row = i * vGap;
        if (row > b)
            break;
        const double x0 = (i % 2) ? hGap / 2.0 : 0.0;
        for (int j = 0; j < kMaxTiles; ++j) {
            const double column = x0 + j * hGap;
            if (column > a)
                break;
            // The four quadrants; a copy on an axis is written once.
            writeCopy(column, row);
            if (!(column < kEpsilon))
                writeCopy(-column, row);
            if (!(column < kEpsilon) && !(row < kEpsilon))
                writeCopy(-column, -row);
            if (!(row < kEpsilon))
                writeCopy(column, -row);
        }
    }
    dc->restore();
}

void CDrawingWindow::DrawGrip(QPainter* dc, int draw, const InvalidateFunction& invalidate) const
{
    if (!m_bEnablePrint)
        return;
    const int left = m_rcLogOnScreen.left();
    const int top = m_rcLogOnScreen.top();
    const int right = left + m_rcLogOnScreen.width();
    const int bottom = top + m_rcLogOnScreen.height();
    const int mx = (left + right) / 2;
    const int my = (top + bottom) / 2;
    const QPoint centres[] = {{left, top},  {mx, top},       {right, top}, {left, my},
                              {right, my},  {left, bottom},  {mx, bottom}, {right, bottom}};
    const int g = CSharedGlobals::GetClipPointSize();
    for (const QPoint& c : centres) {
        const QRect square = FromLTRB(c.x() - g, c.y() - g, c.x() + g, c.y() + g);
        if (draw) {
            if (dc)
                dc->fillRect(square, FromColorRef(0xFF0000));
        } else if (invalidate) {
            invalidate(dc ? dc->combinedTransform().mapRect(square) : square);
        }
    }
}

void CDrawingWindow::Hilight(QPainter* dc) const
{
    if (!dc || !m_bEnablePrint)
        return;
    dc->save();
    // XOR makes the second call take the outline away again; devices without raster operations
    // get a plain outline.
    if (dc->paintEngine() && dc->paintEngine()->hasFeature(QPaintEngine::RasterOpModes))
        dc->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    dc->setRenderHint(QPainter::Antialiasing, false);
    QPen pen(FromColorRef(0x0000FF));
    pen.setStyle(Qt::DotLine);
    pen.setCosmetic(true);
    pen.setWidth(1);
    dc->setPen(pen);
    const int left = m_rcLogOnScreen.left();
    const int top = m_rcLogOnScreen.top();
    const int right = left + m_rcLogOnScreen.width();
    const int bottom = top + m_rcLogOnScreen.height();
    for (int d : {1, -1}) {
        const QPoint outline[] = {{left - d, top - d},
                                  {right + d, top - d},
                                  {right + d, bottom + d},
                                  {left - d, bottom + d},
                                  {left - d, top - d}};
        dc->drawPolyline(outline, 5);
    }
    dc->restore();
}
