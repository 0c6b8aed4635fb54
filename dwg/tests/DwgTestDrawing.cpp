#include "dwg/tests/DwgTestDrawing.h"

#include "core/model/CReport.h"
#include "core/model/CSharedGlobals.h"

#include "kit/dxf/DxfWriter.h"

namespace dwgtest {

unsigned RecordsBesideMissingFonts(const CReport& report)
{
    unsigned count = 0;
    for (const ReportRecord& record : report.records())
        if (record.code != WARNCODE_FONT_MISSING)
            ++count;
    return count;
}

std::unique_ptr<kit::Database> TwoSheetDrawing()
{
    auto db = kit::Database::createDefault();
    db->header.lineweightDisplay = true;
    kit::Dictionary* layouts = db->layoutDictionary();
    auto block = std::make_unique<kit::BlockRecord>();
    block->name = QStringLiteral("*Paper_Space0");
    kit::BlockRecord* sheet = db->addRecord(db->blocks, std::move(block));

    auto layout = std::make_unique<kit::Layout>();
    layout->layoutName = QStringLiteral("Layout2");
    layout->tabOrder = 2;
    layout->blockRecord = sheet->handle;
    layout->ownerHandle = layouts->handle;
    layout->plotFlags = 688;
    layout->paperWidth = 297;
    layout->paperHeight = 210;
    layout->marginLeft = 5;
    layout->marginBottom = 6;
    layout->marginRight = 7;
    layout->marginTop = 8;
    layout->plotRotation = 1;
    kit::Object* added = db->addObject(std::move(layout));
    sheet->layout = added->handle;
    layouts->set(QStringLiteral("Layout2"), added->handle);

    kit::Dictionary* setups = db->plotSettingsDictionary();
    struct Setup {
        const char* name;
        int flags;
    };
    for (const Setup& s : {Setup{"Model A3", kit::PlotSettings::kModelType}, Setup{"Sheet A4", 0}}) {
        auto settings = std::make_unique<kit::PlotSettings>();
        settings->pageSetupName = QString::fromLatin1(s.name);
        settings->plotFlags = s.flags;
        settings->paperWidth = 420;
        settings->paperHeight = 297;
        settings->ownerHandle = setups->handle;
        kit::Object* setup = db->addObject(std::move(settings));
        setups->set(QString::fromLatin1(s.name), setup->handle);
    }
    return db;
}

QString WriteTwoSheetDrawing(const QString& folder)
{
    const QString path = folder + QStringLiteral("/two_sheets.dxf");
    kit::Error error;
    return kit::DxfWriter::writeFile(*TwoSheetDrawing(), path, &error) ? path : QString();
}

} // namespace dwgtest
