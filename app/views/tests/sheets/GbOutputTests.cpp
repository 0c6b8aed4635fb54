// The GB sample drawings put out through the sheet view's output command: a PDF per sheet named
// by its title block, whose pages and texts poppler reads back, and PLT files that hp2xx turns
// into pictures of the sheets.
#include "app/shell/CommandIds.h"
#include "app/shell/tests/ProjectTestSupport.h"
#include "app/testing/FakePrinterSystem.h"
#include "app/testing/PdfTools.h"
#include "app/testing/RecordedDesktop.h"
#include "app/testing/SampleDrawings.h"
#include "app/views/CQuorelDelvanView.h"
#include "core/config/CPdfConvertConfig.h"
#include "core/config/CPrintSettingConfig.h"
#include "core/extraction/CTablePrototype.h"
#include "core/model/CDrawingWindow.h"
#include "office/output/CPrintSheet.h"
#include "platform/testing/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <climits>

using namespace projecttest;

namespace {

// PDF measures pages in points of 1/72 inch: 210 mm come to about 595.3 points.
constexpr double kPointsPerMm = 72.0 / 25.4;

// Applied to both the expected value and the text read back, so line breaks and gaps put in by
// text extraction do not matter: "M8 x 20" and "M8x 20" both become "M8x20".
QString Squeezed(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

// Holds one document with all the sample drawings and a shown view on it. A test adjusts Print()
// or Pdf(), calls Enter to lay out the sheets, works out from them what it expects, and then calls
// RunOutput and looks at the files.
class GbOutput : public ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        QD_REQUIRE_SHARED_DATA();
        MainUserPreference::readFromRegistry();
        doc = std::make_unique<CQuorelDelvanDoc>();
        ASSERT_TRUE(doc->OnNewDocument());
        for (const QString& path : SampleDrawings::Gb(platform::testing::SharedDataDir())) {
            QString error;
            ASSERT_TRUE(SampleDrawings::AddTo(*doc, path, &error)) << error.toStdString();
        }
        doc->SetTitle(QStringLiteral("GB 样图"));
        // A reference into the project's own config: the values set here are the starting point
        // that each test then changes.
        CPrintSettingConfig& print = Print();
        print.PrinterOption = 0;
        print.MediaType = 1;
        print.PaperSize = 256;
        print.PaperWidth = 5940;
        print.PaperLength = 8410;
        print.AutoFit = 1;
        print.AlignMode = 4;
        print.ColorMode = 1;
        outputDir = platform::testing::TestHomeDir() + QStringLiteral("/gb-output");
        // Files left by an earlier test would spoil the file count and could pass for fresh
        // output.
        QDir(outputDir).removeRecursively();

        host = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(host.get());
        // Adding the view to the layout makes host its parent, so host deletes it and the member
        // is only a plain pointer.
        view = new CQuorelDelvanView(*doc);
        layout->addWidget(view);
        host->resize(800, 600);
        host->show();
    }
    void TearDown() override
    {
        // The view was built on the document, so host goes first and takes the view with it. The
        // base class is torn down last, as it was set up first.
        host.reset();
        doc.reset();
        ProjectTest::TearDown();
    }

    CPrintSettingConfig& Print() { return *doc->GetProject().m_pPrintSettingConfig; }
    CPdfConvertConfig& Pdf() { return *doc->GetProject().m_pPdfConvertConfig; }

    // Puts all the project's windows on the sheet list, sets the mode, and only then arranges,
    // since the mode decides how drawings share sheets. The list is appended to, not cleared, so a
    // test calls this once.
    void Enter(int mode)
    {
        for (const auto& window : doc->GetProject().m_cDrawingWindows)
            doc->m_cSheetList.push_back(window.get());
        // The project's flag and the view's mode are set from the same value so that they agree.
        doc->GetProject().m_nOutputToPDF = mode == CQuorelDelvanView::OUTPUT_PDF ? 1 : 0;
        view->SetOutputMode(mode);
        doc->ArrangeDrawings(nullptr);
        ASSERT_FALSE(doc->m_cSheets.empty());
    }

    // The command may return while output is still going on, so events are processed until the
    // view reports the end. The deadline of 60 seconds turns a hang into a failed assertion.
    void RunOutput()
    {
        ASSERT_TRUE(view->OnCommand(ID_FILE_PRINT));
        QDeadlineTimer deadline(60000);
        while (view->IsOutputRunning() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_FALSE(view->IsOutputRunning());
    }

    // The title block's texts of the window.
    QStringList TitleTexts(const CDrawingWindow& window) const
    {
        // The prototype goes in empty here, whereas FieldOf puts in the one field it wants.
        CTablePrototype all;
        std::vector<platform::Variant> values;
        window.GetDrawingProperties(all, values, doc->GetProject().m_pQuorelDelvanConfig.get());
        QStringList texts;
        // Blank values are dropped because any text contains the empty string, so checking for
        // them would prove nothing.
        for (const platform::Variant& value : values)
            if (const QString text = value.ToString().trimmed(); !text.isEmpty())
                texts << text;
        return texts;
    }

    // The index counts the fields of the first table config and must lie within them. A field that
    // yields no value gives an empty string.
    QString FieldOf(const CDrawingWindow& window, int index) const
    {
        const CQuorelTableConfig& table = doc->GetProject().m_pQuorelDelvanConfig->TableConfigs().front();
        CTablePrototype one;
        const CQuorelField& field = table.Fields[static_cast<std::size_t>(index)];
        one.push_back(CDrawingInfoField(field.Name, field.Label, field.Type, field.Flag));
        std::vector<platform::Variant> values;
        window.GetDrawingProperties(one, values, doc->GetProject().m_pQuorelDelvanConfig.get());
        return values.empty() ? QString() : values.front().ToString().trimmed();
    }

    std::unique_ptr<CQuorelDelvanDoc> doc;
    std::unique_ptr<QWidget> host;
    CQuorelDelvanView* view = nullptr;
    FakeMainFrame frame;
    ScriptedPrompts prompts;
    RecordedDesktop desktop;
    QString outputDir;
};

} // namespace

TEST_F(GbOutput, APdfPerSheetCarriesItsTitleBlock)
{
    Enter(CQuorelDelvanView::OUTPUT_PDF);
    Pdf().TaskToPDFOption = 0;
    Pdf().PDFFilePathOption = 1;
    Pdf().PDFFilePath = outputDir;
    // The file name pattern takes two title fields; the expected names below are built from fields
    // 0 and 1 with the same single space between them.
    Pdf().IndividualPDFFileName = QStringLiteral("[代号] [名称]");
    Pdf().ColorMode = 1;
    struct Expected {
        QString path;
        QSizeF points;
        QStringList texts;
    };
    // Collected before the run, from the arranged sheets, so the files are held against the layout
    // and not against themselves.
    std::vector<Expected> expected;
    for (const auto& sheet : doc->m_cSheets) {
        ASSERT_EQ(sheet->Windows().size(), 1u) << "PDF output puts each drawing on a sheet of its own";
        const CDrawingWindow& window = *sheet->Windows().front();
        const QString name = QStringLiteral("%1 %2").arg(FieldOf(window, 0), FieldOf(window, 1));
        expected.push_back({outputDir + u'/' + name + QStringLiteral(".pdf"),
                            QSizeF(sheet->DisplayedWidth(), sheet->DisplayedHeight()) * kPointsPerMm,
                            TitleTexts(window)});
    }
    RunOutput();

    // Two sheets that came out under one name would leave fewer files than sheets, and a stray
    // file would leave more.
    EXPECT_EQ(QDir(outputDir).entryList(QDir::Files).size(), static_cast<int>(expected.size()));
    for (const Expected& file : expected) {
        SCOPED_TRACE(file.path.toStdString());
        const PdfFileInfo info = ReadPdfInfo(file.path);
        ASSERT_TRUE(info.ok);
        EXPECT_EQ(info.pages, 1);
        // One point is about 0.35 mm, which leaves room for rounding of the page size.
        EXPECT_NEAR(info.pageSizes[0].width(), file.points.width(), 1.0);
        EXPECT_NEAR(info.pageSizes[0].height(), file.points.height(), 1.0);
        const QString text = Squeezed(ReadPdfText(file.path));
        // Without this, a drawing with no title texts would pass with nothing compared.
        ASSERT_FALSE(file.texts.isEmpty());
        for (const QString& value : file.texts)
            EXPECT_TRUE(text.contains(Squeezed(value))) << value.toStdString();
    }
    // The desktop is asked to open something once for the whole run, not once per PDF.
    EXPECT_EQ(desktop.opened.size(), 1);
}

TEST_F(GbOutput, PltFilesShowTheSheetsWhereTheyLie)
{
    if (QStandardPaths::findExecutable(QStringLiteral("hp2xx")).isEmpty())
        GTEST_SKIP() << "hp2xx is not installed";
    FakePrinterSystem printers;
    FakePrinterSystem::Printer& plotter = printers.AddPrinter(QStringLiteral("Plotter"));
    plotter.description.maxExtent = QSize(9144, 20000);
    // Must match the name given to the fake printer above.
    Print().PrinterName = QStringLiteral("Plotter");
    Print().PrintToPltFile = 1;
    Print().TaskToPLTOption = 0;
    Print().PLTFilePathOption = 1;
    Print().PLTFilePath = outputDir;
    Enter(CQuorelDelvanView::OUTPUT_PRINTER);
    struct Expected {
        QString path;
        QSizeF paperMm;   // as painted: width across
        QRectF drawnMm;   // the windows on the paper
    };
    std::vector<Expected> expected;
    // Sheets whose first drawing is the same file take the same name: each later file moves the
    // earlier one aside to the next numbered name.
    QMap<QString, int> written;
    // Counted ahead of the main loop, which has to know whether a sheet is the last of its name.
    QMap<QString, int> total;
    for (const auto& sheet : doc->m_cSheets)
        ++total[QFileInfo(sheet->Windows().front()->GetFileName()).completeBaseName()];
    for (const auto& sheet : doc->m_cSheets) {
        const CDrawingWindow& first = *sheet->Windows().front();
        const QString base = QFileInfo(first.GetFileName()).completeBaseName();
        const int occurrence = written[base]++;
        // The last sheet of a name keeps it plain and earlier ones are numbered from 1: three
        // sheets from "A" give A{01}, A{02} and A.
        const QString numbered = occurrence + 1 == total[base] ? QString() : QStringLiteral("{%1}").arg(occurrence + 1, 2, 10, QLatin1Char('0'));
        const QString path = outputDir + u'/' + base + numbered + QStringLiteral(".plt");
        // The windows as the screen shows them, in millimetres of the paper.
        sheet->UpdateScreenRects(0, 0, 10.0);
        // Grows to the union of the window rectangles. The scale of 10 units per millimetre is
        // divided out again, and width() and height() are used because QRect's right() and
        // bottom() lie one unit short of the edge.
        QRectF drawn;
        for (CDrawingWindow* window : sheet->Windows()) {
            const QRect r = window->GetLogRectOnScreen();
            drawn |= QRectF(r.left() / 10.0, r.top() / 10.0, r.width() / 10.0, r.height() / 10.0);
        }
        expected.push_back({path, QSizeF(sheet->DisplayedWidth(), sheet->DisplayedHeight()), drawn});
    }
    RunOutput();
    ASSERT_FALSE(expected.empty());
    // At 50 dpi a pixel is 0.508 mm, so the tolerance of 3 mm used below is about six pixels.
    const int dpi = 50;
    for (const Expected& file : expected) {
        SCOPED_TRACE(file.path.toStdString());
        const QString png = file.path + QStringLiteral(".png");
        QProcess hp2xx;
        hp2xx.start(QStringLiteral("hp2xx"), {"-q", "-t", "-m", "png", "-d", QString::number(dpi), "-f", png, file.path});
        ASSERT_TRUE(hp2xx.waitForFinished(60000));
        // A finished process does not prove success; a picture that loads does. The folder was
        // emptied in SetUp, so it cannot be an old one.
        QImage picture(png);
        ASSERT_FALSE(picture.isNull());
        picture = picture.convertToFormat(QImage::Format_RGB32);
        // hp2xx lays the paper long side across: a portrait page is turned a quarter.
        const bool turned = file.paperMm.height() > file.paperMm.width();
        const QSizeF pictureMm = turned ? file.paperMm.transposed() : file.paperMm;
        EXPECT_NEAR(picture.width() * 25.4 / dpi, pictureMm.width(), 3.0);
        EXPECT_NEAR(picture.height() * 25.4 / dpi, pictureMm.height(), 3.0);
        // Start values that any pixel replaces. On a blank picture right stays at -1, which the
        // assertion after the loops catches before the box is used.
        int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (picture.pixel(x, y) != qRgb(255, 255, 255)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        ASSERT_GE(right, 0) << "nothing drawn";
        const double mm = 25.4 / dpi;
        // The box ends at the far side of the last inked pixel, hence the + 1: with right at 99
        // the edge is 100 * 0.508 = 50.8 mm.
        QRectF ink(QPointF(left * mm, top * mm), QPointF((right + 1) * mm, (bottom + 1) * mm));
        if (turned) // back to the page as painted
            ink = QRectF(QPointF(file.paperMm.width() - ink.bottom(), ink.left()),
                         QPointF(file.paperMm.width() - ink.top(), ink.right()));
        const double tolerance = 3.0;
        EXPECT_NEAR(ink.left(), file.drawnMm.left(), tolerance);
        EXPECT_NEAR(ink.top(), file.drawnMm.top(), tolerance);
        EXPECT_NEAR(ink.right(), file.drawnMm.right(), tolerance);
        EXPECT_NEAR(ink.bottom(), file.drawnMm.bottom(), tolerance);
    }
    // The folder is opened exactly once, however many PLT files were written.
    EXPECT_EQ(desktop.opened, QStringList{outputDir + u'/'});
}
