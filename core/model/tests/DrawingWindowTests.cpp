#include "core/model/CDrawingDoc.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/CQuorelProject.h"
#include "core/model/CReport.h"
#include "core/model/CViewPort.h"
#include "core/model/DelvanRoot.h"
#include "host/CDelvanContex.h"
#include "platform/Xml.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <clocale>

namespace {

void ExpectSize(const ZPSize& size, double w, double h)
{
    EXPECT_DOUBLE_EQ(size.cx, w);
    EXPECT_DOUBLE_EQ(size.cy, h);
}

// A viewport whose frame spans 840 x 594 drawing units at scale 1 / 2.
std::unique_ptr<CViewPort> HalfScaleViewPort()
{
    auto viewport = std::make_unique<CViewPort>();
    viewport->SetLowerLeft(ZPPoint(0, 0));
    viewport->SetUpperRight(ZPPoint(840, 594));
    viewport->SetScaleNumerator(1);
    viewport->SetScaleDenominator(2);
    return viewport;
}

class SigningViewPort : public CViewPort {
public:
    int Sign(int, CQuorelTableConfig*, const QString&, CDelvanContex*) override
    {
        ++signs;
        return 7;
    }
    int signs = 0;
};

} // namespace

TEST(DrawingWindow, NewWindowDefaults)
{
    const CDrawingWindow window;
    EXPECT_DOUBLE_EQ(window.GetAutoFitScale(), 1.0);
    EXPECT_EQ(window.CanRotate(), 1);
    EXPECT_EQ(window.EnablePrint(), 1);
    EXPECT_EQ(window.IsRotated(), 0);
    EXPECT_EQ(window.IsArranged(), 0);
    ExpectSize(window.GetSize(0), 0, 0);
    EXPECT_EQ(window.GetViewPort(), nullptr);
    EXPECT_TRUE(window.GetKey().isEmpty());
    EXPECT_TRUE(window.GetDeclare().isEmpty());
    EXPECT_TRUE(window.RetHandle().IsNull());
}

TEST(DrawingWindow, DeflatedSizeFollowsTheDrawingsOwnOrientation)
{
    CDrawingWindow window;
    window.SetSize(ZPSize(420, 297));
    window.SetDeflate(25, 5, 5, 5);
    ExpectSize(window.GetSize(1), 390, 287);
    EXPECT_DOUBLE_EQ(window.GetShort(1), 287);
    EXPECT_DOUBLE_EQ(window.GetLonger(0), 420);
    window.Rotate();
    EXPECT_EQ(window.IsRotated(), 1);
    ExpectSize(window.GetSize(0), 297, 420);
    ExpectSize(window.GetSize(1), 287, 390);
    window.SetAutoFitScale(0.5);
    ExpectSize(window.GetOutputSize(), 143.5, 195);
}

TEST(DrawingWindow, SetRotatedSwapsOnlyOnAChangeWithoutKeepSize)
{
    const struct {
        int startRotated, rotated, keepSize;
        double w, h;
    } cases[] = {
        {0, 1, 1, 420, 297},
        {0, 1, 0, 297, 420},
        {1, 1, 0, 420, 297},
        {1, 0, 0, 297, 420},
    };
    for (const auto& c : cases) {
        CDrawingWindow window;
        window.SetSize(ZPSize(420, 297));
        window.SetRotated(c.startRotated, 1);
        window.SetRotated(c.rotated, c.keepSize);
        EXPECT_EQ(window.IsRotated(), c.rotated);
        ExpectSize(window.GetSize(0), c.w, c.h);
    }
}

TEST(DrawingWindow, RectUsesDeflatedSizeTimesAutoFit)
{
    CDrawingWindow window;
    window.SetPosition(ZPPoint(10, 20));
    window.SetSize(ZPSize(420, 297));
    window.SetAutoFitScale(0.5);
    EXPECT_EQ(window.GetRect(), ZPRect(10, 20, 220, 168.5));
    window.SetDeflate(10, 10, 0, 0);
    double l, t, r, b;
    window.GetRect(l, t, r, b);
    EXPECT_DOUBLE_EQ(r, 210);
    EXPECT_DOUBLE_EQ(b, 168.5);
}

TEST(DrawingWindow, OutputScaleFromTheViewportsFrame)
{
    auto viewport = HalfScaleViewPort();
    CDrawingWindow window;
    window.SetViewPort(viewport.get());
    window.SetSize(ZPSize(420, 297));
    EXPECT_DOUBLE_EQ(window.GetOutputScale(), 1.0);
    window.SetOutputScale(2);
    ExpectSize(window.GetSize(0), 840, 594);
    EXPECT_DOUBLE_EQ(window.GetOutputScale(), 2.0);

    window.SetRotated(1, 0);
    window.SetOutputScale(2);
    ExpectSize(window.GetSize(0), 594, 840);
    EXPECT_DOUBLE_EQ(window.GetOutputScale(), 2.0);

    // A degenerate scale or frame, or a tiny scale, leaves the size and answers 1.
    window.SetOutputScale(1e-12);
    ExpectSize(window.GetSize(0), 594, 840);
    viewport->SetScaleDenominator(0);
    EXPECT_DOUBLE_EQ(window.GetOutputScale(), 1.0);
    window.SetOutputScale(3);
    ExpectSize(window.GetSize(0), 594, 840);
}

TEST(DrawingWindow, WithoutViewportEveryQuestionFails)
{
    CDrawingWindow window;
    window.SetSize(ZPSize(420, 297));
    CTablePrototype prototype;
    std::vector<platform::Variant> values;
    QString text = "unchanged";
    int lengthened = 5, inexact = 5;
    EXPECT_DOUBLE_EQ(window.GetOutputScale(), 1.0);
    window.SetOutputScale(2);
    ExpectSize(window.GetSize(0), 420, 297);
    EXPECT_EQ(window.UpdateKey(nullptr), -1);
    EXPECT_EQ(window.UpdateDeclare(nullptr), -1);
    EXPECT_EQ(window.GetDrawingProperties(prototype, values, nullptr), -1);
    EXPECT_EQ(window.GetSubListTableIndex(nullptr), -1);
    EXPECT_EQ(window.GetTableRecordAt(prototype, 0, 0, values), -1);
    EXPECT_EQ(window.GetQuorelTableFromName("Title"), nullptr);
    EXPECT_EQ(window.GetQuorelTableSize(0), 0);
    EXPECT_TRUE(window.GetFileName().isEmpty());
    EXPECT_EQ(window.GetOriginalFormName(text, lengthened, inexact), 0);
    EXPECT_EQ(text, "unchanged");
    EXPECT_EQ(lengthened, 5);
    EXPECT_EQ(window.DelvInformation(0, nullptr, nullptr), -1);
    EXPECT_EQ(window.Sign(0, nullptr, "x", nullptr), -1);
    window.ReleaseDispCach();
}

TEST(DrawingWindow, CopiesKeepTheirOwnHandleAndScreenRectangle)
{
    CQuorelProject project;
    CDrawingWindow source;
    source.AssignHandle(&project, 0);
    source.SetKey("K");
    source.SetSize(ZPSize(1, 2));
    source.SetLogRectOnScreen(QRect(1, 2, 3, 4));
    const CDrawingWindow copy(source);
    EXPECT_TRUE(copy.RetHandle().IsNull());
    EXPECT_EQ(copy.GetKey(), "K");
    EXPECT_EQ(const_cast<CDrawingWindow&>(copy).GetLogRectOnScreen(), QRect());

    CDrawingWindow target;
    target.AssignHandle(&project, 0);
    target.SetLogRectOnScreen(QRect(5, 5, 5, 5));
    const CInfoHandle handle = target.RetHandle();
    target = source;
    EXPECT_EQ(target.RetHandle(), handle);
    EXPECT_EQ(target.GetLogRectOnScreen(), QRect(5, 5, 5, 5));
    ExpectSize(target.GetSize(0), 1, 2);
}

TEST(DrawingWindow, ViewportMakesAWindowOfItsFrameAtScale)
{
    auto viewport = HalfScaleViewPort();
    std::unique_ptr<CDrawingWindow> window(viewport->CreateDefaultDrawingWindow(1));
    ASSERT_TRUE(window);
    EXPECT_EQ(window->GetViewPort(), viewport.get());
    ExpectSize(window->GetSize(0), 420, 297);
    std::unique_ptr<CDrawingWindow> inches(viewport->CreateDefaultDrawingWindow(0));
    ExpectSize(inches->GetSize(0), 420 * 25.4, 297 * 25.4);
    // A degenerate scale takes the frame at 1:1 instead of an infinite size.
    viewport->SetScaleDenominator(0);
    std::unique_ptr<CDrawingWindow> flat(viewport->CreateDefaultDrawingWindow(1));
    ExpectSize(flat->GetSize(0), 840, 594);

    CDrawingDoc doc;
    doc.AddViewPort(HalfScaleViewPort(), 0);
    doc.AddViewPort(HalfScaleViewPort(), 0);
    std::list<CDrawingWindow*> windows;
    doc.CreateDefaultDrawingWindow(windows, 1);
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows.front()->GetViewPort(), doc.GetViewPorts()->front().get());
    for (CDrawingWindow* w : windows)
        delete w;
}

TEST(DrawingWindow, RepeatedSignatureGivesOneWarning)
{
    SigningViewPort viewport;
    CDrawingWindow window;
    window.SetViewPort(&viewport);
    window.SetKey("GB 1234");
    CDelvanContex contex;
    contex.SetReport(std::make_unique<CReport>());
    EXPECT_EQ(window.Sign(0, nullptr, "Smith", &contex), 7);
    EXPECT_EQ(viewport.signs, 1);
    EXPECT_EQ(contex.GetReport()->nRecords(), 0u);

    viewport.SetFlage(VIEWPORT_SIGNED);
    EXPECT_EQ(window.Sign(0, nullptr, "Smith", &contex), 0);
    EXPECT_EQ(viewport.signs, 1);
    ASSERT_EQ(contex.GetReport()->nRecords(), 1u);
    EXPECT_EQ(contex.GetReport()->recordCode(0), 1001);
    EXPECT_EQ(contex.GetReport()->recordUserMessage1(0), "GB 1234");
    EXPECT_TRUE(contex.GetReport()->recordUserMessage2(0).isEmpty());
    EXPECT_FALSE(contex.GetReport()->recordDesc(0).isEmpty());
    EXPECT_EQ(window.Sign(0, nullptr, "Smith", nullptr), 0);
}

class DrawingWindowXml : public ::testing::Test {
protected:
    void SetUp() override
    {
        DelvanRootInitialize();
        contex.SetProject(&project);
    }

    // Saves the window, parses the text back and reads it into a new window of another project.
    std::unique_ptr<CDrawingWindow> RoundTrip(CDrawingWindow& window, CDelvanContex* readContex)
    {
        pugi::xml_document xml;
        pugi::xml_node element = xml.append_child("Window");
        EXPECT_EQ(window.SaveToXML(xml, element, 0), 1);
        saved = QString::fromUtf8(platform::xml::SaveToBytes(xml));
        pugi::xml_document parsed;
        EXPECT_TRUE(platform::xml::LoadString(parsed, saved.toUtf8()));
        auto back = std::make_unique<CDrawingWindow>();
        back->SetViewPort(&stale); // the reader starts without a viewport
        EXPECT_EQ(back->LoadFromXML(parsed.child("Window"), readContex, nullptr), 1);
        return back;
    }

    CQuorelProject project;
    CDelvanContex contex;
    CViewPort stale;
    QString saved;
};

TEST_F(DrawingWindowXml, RoundTripWithViewport)
{
    auto viewport = HalfScaleViewPort();
    viewport->AssignHandle(&project, 0);
    CDrawingWindow window;
    window.SetViewPort(viewport.get());
    window.AssignHandle(&project, 0);
    window.SetKey("GB 93");
    window.SetDeclare("Shaft");
    window.SetSize(ZPSize(420.25, 297.5));
    window.SetPosition(ZPPoint(12.5, -3));
    window.SetAutoFitScale(0.75);
    window.SetRotated(1, 1);
    window.SetCanRotate(0);
    window.SetEnablePrint(0);
    window.SetArranged(1);
    window.SetDeflate(25, 5.5, 5, 0.125);

    CQuorelProject other;
    CDelvanContex otherContex;
    otherContex.SetProject(&other);
    CViewPort otherViewport;
    otherViewport.AssignHandle(&other, 0);
    // The handle of the viewport in the other project is the same number.
    ASSERT_EQ(otherViewport.RetHandle(), viewport->RetHandle());

    auto back = RoundTrip(window, &otherContex);
    EXPECT_TRUE(saved.contains("<ViewPortRef>"));
    EXPECT_EQ(back->GetViewPort(), &otherViewport);
    EXPECT_EQ(back->RetHandle(), window.RetHandle());
    EXPECT_EQ(back->GetKey(), "GB 93");
    EXPECT_EQ(back->GetDeclare(), "Shaft");
    ExpectSize(back->GetSize(0), 420.25, 297.5);
    EXPECT_EQ(back->GetPosition(), ZPPoint(12.5, -3));
    EXPECT_DOUBLE_EQ(back->GetAutoFitScale(), 0.75);
    EXPECT_EQ(back->IsRotated(), 1);
    EXPECT_EQ(back->CanRotate(), 0);
    EXPECT_EQ(back->EnablePrint(), 0);
    EXPECT_EQ(back->IsArranged(), 0); // not stored
    double l, r, t, b;
    back->GetDeflate(l, r, t, b);
    EXPECT_DOUBLE_EQ(l, 25);
    EXPECT_DOUBLE_EQ(r, 5.5);
    EXPECT_DOUBLE_EQ(t, 5);
    EXPECT_DOUBLE_EQ(b, 0.125);
}

TEST_F(DrawingWindowXml, RoundTripWithoutViewportOrContext)
{
    CDrawingWindow window;
    window.SetSize(ZPSize(594, 420));
    auto back = RoundTrip(window, &contex);
    EXPECT_FALSE(saved.contains("ViewPortRef"));
    EXPECT_EQ(back->GetViewPort(), nullptr);
    ExpectSize(back->GetSize(0), 594, 420);
    EXPECT_TRUE(saved.contains("<AutoFitScale>1</AutoFitScale>"));

    // A reference read without a context, to a missing handle or to an object of another class
    // leaves the window without a viewport.
    auto viewport = HalfScaleViewPort();
    viewport->AssignHandle(&project, 0);
    window.SetViewPort(viewport.get());
    EXPECT_EQ(RoundTrip(window, nullptr)->GetViewPort(), nullptr);
    CQuorelProject empty;
    CDelvanContex emptyContex;
    emptyContex.SetProject(&empty);
    EXPECT_EQ(RoundTrip(window, &emptyContex)->GetViewPort(), nullptr);
    CQuorelProject foreign;
    CDelvanContex foreignContex;
    foreignContex.SetProject(&foreign);
    CDrawingDoc notAViewport;
    notAViewport.AssignHandle(&foreign, 0);
    ASSERT_EQ(notAViewport.RetHandle(), viewport->RetHandle());
    auto misread = RoundTrip(window, &foreignContex);
    EXPECT_EQ(misread->GetViewPort(), nullptr);
    // Such a window draws nothing and answers with failures.
    EXPECT_EQ(misread->UpdateKey(nullptr), -1);
}

TEST_F(DrawingWindowXml, OddTextsReadAsTheirDefaults)
{
    const char* text = "<Window><Legend>500</Legend><Position>7</Position><AutoFitScale>abc</AutoFitScale>"
                       "<Rotated>1</Rotated><LeftDeflate>2.5</LeftDeflate><Unknown>1</Unknown></Window>";
    pugi::xml_document xml;
    ASSERT_TRUE(platform::xml::LoadString(xml, QByteArray(text)));
    CDrawingWindow window;
    window.SetPosition(ZPPoint(3, 3));
    ASSERT_EQ(window.LoadFromXML(xml.child("Window"), &contex, nullptr), 1);
    ExpectSize(window.GetSize(0), 420, 297);
    EXPECT_EQ(window.GetPosition(), ZPPoint(0, 0));
    EXPECT_DOUBLE_EQ(window.GetAutoFitScale(), 0);
    EXPECT_EQ(window.IsRotated(), 1);
    double l, r, t, b;
    window.GetDeflate(l, r, t, b);
    EXPECT_DOUBLE_EQ(l, 2.5);
}

TEST_F(DrawingWindowXml, NumbersUseTheCLocaleWhateverTheUserLocale)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const char* previousC = std::setlocale(LC_NUMERIC, nullptr);
    const std::string savedC = previousC ? previousC : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");

    CDrawingWindow window;
    window.SetSize(ZPSize(420.5, 297.25));
    window.SetPosition(ZPPoint(1.5, 2.5));
    window.SetAutoFitScale(0.5);
    window.SetDeflate(1.5, 0, 0, 0);
    auto back = RoundTrip(window, &contex);

    std::setlocale(LC_NUMERIC, savedC.c_str());
    QLocale::setDefault(previous);
    EXPECT_TRUE(saved.contains("<Legend>420.500000,297.250000</Legend>"));
    EXPECT_TRUE(saved.contains("<AutoFitScale>0.5</AutoFitScale>"));
    EXPECT_TRUE(saved.contains("<LeftDeflate>1.5</LeftDeflate>"));
    ExpectSize(back->GetSize(0), 420.5, 297.25);
    EXPECT_EQ(back->GetPosition(), ZPPoint(1.5, 2.5));
}
