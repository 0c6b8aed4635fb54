// The sample drawings read with the program's support folders as the build installs them beside
// the program: the Latin shape fonts they name most (txt.shx) are found, and the big fonts no
// file answers to (gbcbig.shx) are drawn with the fallback family, which their record names.
// Pictures of a real drawing read without and with the support folders go beside the test
// program, to be looked at.
#include "core/model/CReport.h"
#include "core/model/CSharedGlobals.h"
#include "dwg/CDWGDrawingDoc.h"
#include "dwg/DWGFileModule.h"
#include "host/CDelvanContex.h"
#include "kit/render/LayoutPicture.h"
#include "platform/testing/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class SupportFolderDrawings : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(DWGFileDelvanInitialize(), 1);
        CSharedGlobals::RegisterErrorWarningCodes();
    }
    void TearDown() override { DwgModuleServices::SetProgramFolder(QString()); }

    // Reads the drawing with the program folder given; its report's records.
    std::vector<ReportRecord> Read(const QString& path, const QString& programFolder,
                                   std::unique_ptr<CDWGDrawingDoc>* kept = nullptr)
    {
        DwgModuleServices::SetProgramFolder(programFolder);
        CDelvanContex contex;
        contex.SetReport(std::make_unique<CReport>());
        auto doc = std::make_unique<CDWGDrawingDoc>();
        doc->SetFileName(path);
        EXPECT_EQ(doc->LoadDoc(&contex), 1) << path.toStdString();
        if (kept)
            *kept = std::move(doc);
        return contex.GetReport()->records();
    }

    static QStringList Drawings()
    {
        const QDir data(platform::testing::SharedDataDir() + QStringLiteral("/drawings"));
        QStringList paths;
        for (const char* folder : {"gb", "real"})
            for (const QString& name : QDir(data.filePath(QLatin1String(folder))).entryList(
                     {QStringLiteral("*.dxf"), QStringLiteral("*.dwg")}, QDir::Files, QDir::Name))
                paths << data.filePath(QLatin1String(folder) + u'/' + name);
        return paths;
    }
};

TEST_F(SupportFolderDrawings, LatinShapeFontsAreFoundAndMissingBigFontsNameTheirSubstitute)
{
    QD_REQUIRE_SHARED_DATA();
    const QString program = QStringLiteral(QD_PROGRAM_SUPPORT_DIR);
    ASSERT_TRUE(QFileInfo(program + QStringLiteral("/DWGFILETYPE/Fonts/txt.shx")).isFile());
    const QStringList drawings = Drawings();
    ASSERT_FALSE(drawings.isEmpty());
    int bigFontRecords = 0;
    for (const QString& path : drawings) {
        SCOPED_TRACE(path.toStdString());
        for (const ReportRecord& record : Read(path, program)) {
            if (record.code != WARNCODE_FONT_MISSING)
                continue;
            for (const char* found : {"txt.shx", "txt", "simplex.shx", "gbenor.shx", "gbeitc.shx"})
                EXPECT_NE(record.userMessage1.compare(QLatin1String(found), Qt::CaseInsensitive), 0)
                    << "603 for " << found;
            if (record.userMessage1.compare(QLatin1String("gbcbig.shx"), Qt::CaseInsensitive) == 0) {
                EXPECT_EQ(record.userMessage2, QString::fromUtf8("被替换为Noto Sans CJK SC"));
                ++bigFontRecords;
            }
        }
    }
    EXPECT_GT(bigFontRecords, 0) << "the samples name gbcbig.shx";
}

TEST_F(SupportFolderDrawings, PicturesOfARealDrawingWithoutAndWithTheSupportFolders)
{
    QD_REQUIRE_SHARED_DATA();
    const QString path = platform::testing::SharedDataDir() + QStringLiteral("/drawings/real/reducer_2010.dwg");
    QTemporaryDir bare;
    const struct {
        QString program;
        const char* picture;
    } cases[] = {{bare.path(), "support-folders-before.png"}, {QStringLiteral(QD_PROGRAM_SUPPORT_DIR), "support-folders-after.png"}};
    for (const auto& c : cases) {
        std::unique_ptr<CDWGDrawingDoc> doc;
        Read(path, c.program, &doc);
        ASSERT_TRUE(doc && doc->GetDatabase());
        const kit::Layout* model = kit::LayoutPicture::findLayout(*doc->GetDatabase(), QStringLiteral("Model"));
        ASSERT_TRUE(model);
        const QImage picture = kit::LayoutPicture::render(*doc->GetScreenContext(), *model, QSize(2400, 1700));
        const QString file = QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(c.picture));
        EXPECT_TRUE(picture.save(file)) << file.toStdString();
    }
}

} // namespace
