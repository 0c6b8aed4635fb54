// extract-dump [--config FILE] FILE...: runs the road from a drawing file to its information
// tables as the program does (frame recognition on model and paper space, then extraction of
// every sheet) and prints the sheets, their tables and the report records, one JSON object per
// line.
#include "core/config/MainUserPreference.h"
#include "core/extraction/CQuorelDelvanConfig.h"
#include "core/extraction/CQuorelTable.h"
#include "core/model/CDrawingDoc.h"
#include "core/model/CReport.h"
#include "core/model/CResourceString.h"
#include "core/model/CSharedGlobals.h"
#include "dwg/CDWGFileAcceptHelper.h"
#include "dwg/CDWGViewPort.h"
#include "dwg/DWGFileModule.h"
#include "dwg/DWGUserPreference.h"
#include "host/CDelvanContex.h"
#include "platform/Xml.h"
#include "tools/drawingdump/JsonLine.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kFrameMode = 1;
constexpr int kBothSpaces = 3;
constexpr int kExtractMode = 1;
constexpr int kLoadFailedStringId = 132;

void print(const JsonLine& line)
{
    const QByteArray text = line.text();
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stdout);
    std::fputc('\n', stdout);
}

QByteArray corners(const ZPPoint& lowerLeft, const ZPPoint& upperRight)
{
    return "[[" + JsonLine::number(lowerLeft.x) + "," + JsonLine::number(lowerLeft.y) + "],["
        + JsonLine::number(upperRight.x) + "," + JsonLine::number(upperRight.y) + "]]";
}

QByteArray texts(const QStringList& list)
{
    QByteArray out = "[";
    for (const QString& text : list) {
        if (out.size() > 1)
            out += ',';
        out += JsonLine::quoted(text);
    }
    return out + "]";
}

void dumpTable(const CQuorelTable& table)
{
    QStringList fields;
    for (const CDrawingInfoField& field : table.Prototype)
        fields << field.Name;
    QByteArray records = "[";
    for (const CTableRecord& record : table.Records) {
        QStringList values;
        for (int i = 0; i < record.GetSize(); ++i)
            values << record.GetAt(i).ToString();
        if (records.size() > 1)
            records += ',';
        records += texts(values);
    }
    JsonLine j;
    j.add("kind", "table").add("table", table.Name).addRaw("fields", texts(fields)).addRaw("records", records + "]");
    print(j);
}

void dumpViewPort(const QString& path, CViewPort& viewport, CDelvanContex* contex)
{
    const auto* dwg = dynamic_cast<const CDWGViewPort*>(&viewport);
    const QString layout = dwg && dwg->GetLayout() ? dwg->GetLayout()->layoutName : QString();
    JsonLine j;
    j.add("kind", "viewport").add("file", path).add("layout", layout);
    j.addRaw("outer", corners(viewport.GetLowerLeft(), viewport.GetUpperRight()));
    j.addRaw("inner", corners(viewport.GetInnerLowerLeft(), viewport.GetInnerUpperRight()));
    j.add("form", viewport.FormSizeText(contex)).add("scale", viewport.GetScaleName());
    j.add("orientation", static_cast<int>(viewport.GetOrientation()));
    print(j);
    for (int t = 0; t < viewport.GetQuorelTableCount(); ++t)
        dumpTable(*viewport.GetQuorelTableAt(t));
}

void dumpRecords(const CReport& report)
{
    for (const ReportRecord& record : report.records()) {
        JsonLine j;
        j.add("kind", "record").add("code", record.code).add("text", record.description);
        j.add("msg1", record.userMessage1).add("msg2", record.userMessage2);
        print(j);
    }
}

// Whether the file opens for reading: one that does but gives no document was read and found
// damaged, or no drawing.
bool opens(const QString& path)
{
    QFile file(path);
    return QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly);
}

// The records the program's worker adds about one file (code 1 for every file that gives no
// document, worded for a file that does not open or one that is damaged).
void reportOutcome(CReport& report, const QString& path, const CDrawingDoc* doc, int result, int status)
{
    const QString lead = path + QStringLiteral(":   ");
    if (!doc) {
        if (status == DELV_CANCELLED)
            return;
        const QString text = opens(path) ? CResourceString(kLoadFailedStringId, QStringLiteral("文件加载失败")).Text()
                                         : CSharedGlobals::ErrorWarningText(ERRCODE_FILE_OPEN);
        report.addRecord(ERRCODE_FILE_OPEN, lead + text);
    } else if (doc->GetViewPorts()->empty()) {
        report.addRecord(WARNCODE_NO_FRAME, lead + CSharedGlobals::ErrorWarningText(WARNCODE_NO_FRAME));
    } else if (result < 0) {
        report.addRecord(WARNCODE_EXTRACTION_FAILED,
                         lead + CSharedGlobals::ErrorWarningText(WARNCODE_EXTRACTION_FAILED));
    } else {
        report.addRecord(-1, lead + QStringLiteral("图纸信息提取成功"));
    }
}

// Reads a "QuorelDelvanConfig.xml"; false when it cannot be read or holds no configuration.
bool loadConfig(const QString& path, CQuorelDelvanConfig& config)
{
    pugi::xml_document doc;
    if (!platform::xml::LoadFile(doc, path))
        return false;
    const pugi::xml_node root = doc.find_node([](pugi::xml_node node) {
        return node.type() == pugi::node_element && std::strcmp(node.name(), "QuorelTableConfigs") == 0;
    });
    if (!root)
        return false;
    config.LoadFromXML(root, nullptr, nullptr);
    // As the program loads it: a configuration without tables takes the built-in ones.
    if (config.GetTableConfigsCount() == 0)
        config.Initial(1);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    CQuorelDelvanConfig config;
    config.Initial(1);
    if (args.size() >= 2 && args.front() == QLatin1String("--config")) {
        const QString configPath = args.at(1);
        args = args.mid(2);
        if (!loadConfig(configPath, config)) {
            std::fprintf(stderr, "extract-dump: cannot read the extraction configuration %s\n",
                         configPath.toLocal8Bit().constData());
            return 2;
        }
    }
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: extract-dump [--config QuorelDelvanConfig.xml] FILE...\n");
        return 2;
    }
    if (!DWGFileDelvanInitialize()) {
        std::fprintf(stderr, "extract-dump: the DWG module does not start\n");
        return 2;
    }
    CSharedGlobals::RegisterErrorWarningCodes();
    // The built-in forms and scales, so that the output does not depend on the user's settings.
    MainUserPreference::m_cPredefineDrawingFormList.Initial();
    MainUserPreference::m_cProportionList.Initial();
    CDwgSettingConfig& settings = DWGUserPreference::m_cDwgSettingConfig;
    settings.CharacterizeMode = kFrameMode;
    settings.SpaceToPrint = kBothSpaces;

    CDWGFileAcceptHelper helper;
    int exitCode = 0;
    for (const QString& path : args) {
        CDelvanContex contex;
        contex.SetReport(std::make_unique<CReport>());
        std::unique_ptr<CDrawingDoc> doc = helper.AcceptFile(path, &contex);
        int result = 0;
        if (doc && !doc->GetViewPorts()->empty())
            result = doc->DelvInformation(kExtractMode, &config, &contex);
        if (!doc)
            exitCode = 1;
        reportOutcome(*contex.GetReport(), path, doc.get(), result, contex.GetStatus());
        if (doc)
            for (const std::unique_ptr<CViewPort>& viewport : *doc->GetViewPorts())
                dumpViewPort(path, *viewport, &contex);
        dumpRecords(*contex.GetReport());
    }
    DWGFileDelvanUninitialize();
    return exitCode;
}
