// make-examples DIR: writes the example drawings of a gear pump into DIR with the kit's DXF writer
// (the assembly with its detail list, the pump body and the pump cover, each sheet in model
// space), then makes the example project of them as the program does: it starts the program
// offscreen with the settings of a new configuration set,
// adds the drawings to a new project, waits until the extraction pool has read them and saves the
// project as DIR/gear-pump.bom, naming each drawing by its path relative to DIR so that the
// project opens wherever DIR is checked out.
#include "app/shell/CMainFrame.h"
#include "app/shell/CQuorelDelvanApp.h"
#include "app/shell/CQuorelDelvanDoc.h"
#include "app/testing/RunUntil.h"
#include "app/testing/ScriptedPrompts.h"
#include "core/model/CDrawingDoc.h"
#include "core/model/CDrawingWindow.h"
#include "dwg/testing/GbSheetLayout.h"
#include "kit/db/Entities.h"
#include "kit/render/DrawingContext.h"
#include "kit/render/LayoutPicture.h"

#include <QApplication>
#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

using Row = std::array<QString, 7>;

// The sheets are drawn in model space, where a new configuration set looks for frames: the
// project keeps the set's settings, so that applying the set changes nothing unasked.
struct ExampleDrawing {
    const char* file;
    gbsheets::SheetContent sheet;
};

gbsheets::SheetContent Sheet(const QString& number, const QString& name, const QString& material,
                             const QString& weight, std::vector<Row> details = {})
{
    gbsheets::SheetContent content;
    content.number = number;
    content.name = name;
    content.material = material;
    content.weight = weight;
    content.details = std::move(details);
    return content;
}

std::vector<ExampleDrawing> Drawings()
{
    const std::vector<Row> pumpParts = {
        Row{u"1"_s, u"EX-200-01"_s, u"泵体"_s, u"1"_s, u"HT200"_s, u"3.2"_s, QString()},
        Row{u"2"_s, u"EX-200-02"_s, u"泵盖"_s, u"1"_s, u"HT200"_s, u"1.1"_s, QString()},
        Row{u"3"_s, u"EX-200-03"_s, u"主动齿轮轴"_s, u"1"_s, u"45"_s, u"0.6"_s, u"调质"_s},
        Row{u"4"_s, u"GB/T 70.1-2008"_s, u"螺钉 M6×20"_s, u"6"_s, u"35"_s, u"0.01"_s, u"标准件"_s},
        Row{u"5"_s, u"GB/T 119.1-2000"_s, u"销 5×20"_s, u"2"_s, u"35"_s, u"0.01"_s, u"标准件"_s},
    };
    return {
        {"gear-pump-assembly.dxf", Sheet(u"EX-200-00"_s, u"齿轮泵"_s, QString(), u"6.2"_s, pumpParts)},
        {"pump-body.dxf", Sheet(u"EX-200-01"_s, u"泵体"_s, u"HT200"_s, u"3.2"_s)},
        {"pump-cover.dxf", Sheet(u"EX-200-02"_s, u"泵盖"_s, u"HT200"_s, u"1.1"_s)},
    };
}

// ---- The part's view in the sheet's free field

void AddPolyline(kit::Database& database, kit::BlockRecord& block, const std::vector<kit::Point3>& points, bool closed)
{
    auto polyline = std::make_unique<kit::LwPolyline>();
    for (const kit::Point3& p : points)
        polyline->vertices.push_back({p.x, p.y, 0.0, 0.0, 0.0});
    polyline->closed = closed;
    database.appendEntity(block, std::move(polyline));
}

void AddCircle(kit::Database& database, kit::BlockRecord& block, double x, double y, double radius)
{
    auto circle = std::make_unique<kit::Circle>();
    circle->center = {x, y, 0};
    circle->radius = radius;
    database.appendEntity(block, std::move(circle));
}

// The pump's outline seen along its shafts: a plate with chamfered corners around the two gear
// bores, the shafts and the screw holes; the assembly also shows the drive shaft's end.
void DrawPumpView(kit::Database& database, kit::BlockRecord& block, bool assembly)
{
    const double cx = 130, cy = 190;
    AddPolyline(database, block,
                {{cx - 80, cy - 40, 0}, {cx + 70, cy - 40, 0}, {cx + 80, cy - 30, 0}, {cx + 80, cy + 30, 0},
                 {cx + 70, cy + 40, 0}, {cx - 70, cy + 40, 0}, {cx - 80, cy + 30, 0}, {cx - 80, cy - 30, 0}},
                true);
    for (double x : {cx - 25, cx + 25}) {
        AddCircle(database, block, x, cy, 28);
        AddCircle(database, block, x, cy, 8);
    }
    for (double x : {cx - 65, cx, cx + 65})
        for (double y : {cy - 30, cy + 30})
            AddCircle(database, block, x, y, 3.5);
    if (assembly)
        AddPolyline(database, block, {{cx - 25, cy - 40, 0}, {cx - 25, cy - 70, 0}}, false);
}

// The small picture a drawing carries for file dialogs: its model space drawn by the kit, as a
// device-independent bitmap (a BMP file without its file header).
QByteArray Thumbnail(const std::shared_ptr<kit::Database>& database)
{
    const kit::Layout* layout = kit::LayoutPicture::findLayout(*database, QStringLiteral("Model"));
    if (!layout)
        return {};
    kit::DrawingContext context(database);
    // Black on white: a bitmap of 256 colours keeps the file small.
    const QImage picture = kit::LayoutPicture::render(context, *layout, QSize(180, 128))
                               .convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    if (!picture.save(&bytes, "BMP"))
        return {};
    constexpr int kFileHeaderSize = 14;
    return bytes.data().mid(kFileHeaderSize);
}

bool WriteDrawing(const ExampleDrawing& drawing, const QString& path)
{
    std::shared_ptr<kit::Database> database = gbsheets::NewDrawing();
    // Texts in the TrueType face design offices use for GB sheets. The program ships no fonts: the
    // display draws them with its own TrueType fall-back, as it does for every TrueType font it
    // does not find, without a report line.
    if (kit::TextStyleRecord* standard = database->textStyle(QStringLiteral("Standard")))
        standard->fontFile = QStringLiteral("simfang.ttf");
    kit::BlockRecord& block = *database->modelSpace();
    gbsheets::DrawSheet(*database, block, drawing.sheet, 0, 0);
    DrawPumpView(*database, block, !drawing.sheet.details.empty());
    database->thumbnail = Thumbnail(database);
    kit::Error error;
    if (!gbsheets::WriteDxf(*database, path, &error)) {
        std::fprintf(stderr, "make-examples: %s: %s\n", qPrintable(path), qPrintable(error.description));
        return false;
    }
    return true;
}

// ---- The project

using qdtest::RunUntil;

// Writes the project with every drawing named relative to the project's folder, then puts the
// full paths back.
bool SaveWithRelativePaths(CQuorelDelvanDoc& doc, const QString& path)
{
    const QDir folder = QFileInfo(path).absoluteDir();
    std::vector<std::pair<CDrawingDoc*, QString>> full;
    for (const auto& drawing : doc.GetProject().m_cDrawingDocs) {
        full.emplace_back(drawing.get(), drawing->GetFileName());
        drawing->SetFileName(folder.relativeFilePath(drawing->GetFileName()));
    }
    QString error;
    const bool written = doc.WriteProjectFile(path, &error);
    for (const auto& [drawing, name] : full)
        drawing->SetFileName(name);
    if (!written)
        std::fprintf(stderr, "make-examples: %s: %s\n", qPrintable(path), qPrintable(error));
    return written;
}

bool MakeProject(const QStringList& drawings, const QString& path)
{
    CQuorelDelvanApp::Options options;
    options.languageFolder = QStringLiteral(QD_SOURCE_DIR "/app/res/Language");
    // One worker: the drawings join the project in the order given, so every run writes the same file.
    options.processors = 1;
    // Nothing may wait for a user: a message box is answered with its default and printed.
    ScriptedPrompts prompts;
    CQuorelDelvanApp app(options);
    if (!app.InitInstance({QStringLiteral("make-examples")}))
        return false;
    CMainFrame& frame = *app.MainFrame();
    CQuorelDelvanDoc* doc = frame.GetActiveDocument();
    if (!doc)
        return false;
    bool finished = false;
    QObject::connect(&frame, &CMainFrame::tasksAllFinished, [&finished] { finished = true; });
    frame.PrepareProgressDialog();
    frame.GetPool()->BeginBatch(doc);
    doc->AddDrawingFiles(drawings, true);
    frame.StartTasks();
    if (!RunUntil([&finished] { return finished; }, 120000)) {
        std::fprintf(stderr, "make-examples: the drawings were not read in time\n");
        return false;
    }
    if (doc->GetProject().m_cDrawingWindows.size() != static_cast<std::size_t>(drawings.size())) {
        std::fprintf(stderr, "make-examples: %zu sheets found in %lld drawings\n",
                     doc->GetProject().m_cDrawingWindows.size(), static_cast<long long>(drawings.size()));
        return false;
    }
    for (const ScriptedPrompts::Shown& shown : prompts.messages)
        std::fprintf(stderr, "make-examples: message: %s\n", qPrintable(shown.text));
    const bool saved = prompts.messages.empty() && SaveWithRelativePaths(*doc, path);
    doc->SetModifiedFlag(false);
    app.ExitInstance();
    return saved;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication::setOrganizationName(QStringLiteral("Kestrin"));
    QApplication::setApplicationName(QStringLiteral("Quorel Delvan 1.0 Talvex"));
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-examples DIR\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(folder.absolutePath())) {
        std::fprintf(stderr, "make-examples: cannot make %s\n", argv[1]);
        return 1;
    }
    QStringList files;
    for (const ExampleDrawing& drawing : Drawings()) {
        const QString path = folder.absoluteFilePath(QString::fromLatin1(drawing.file));
        if (!WriteDrawing(drawing, path))
            return 1;
        files << path;
    }
    return MakeProject(files, folder.absoluteFilePath(QStringLiteral("gear-pump.bom"))) ? 0 : 1;
}
