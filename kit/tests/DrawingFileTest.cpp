// Drawing files on disk: a file that cannot be read says why, and the content, not the name,
// chooses the reader.
#include "kit/dwg/DwgReader.h"
#include "kit/dxf/DxfReader.h"
#include "kit/dxf/DxfWriter.h"
#include "kit/file/DrawingFile.h"
#include "kit/tests/DwgFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <unistd.h>

namespace {

bool WriteFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// A file this process cannot read. Root reads every plain file, but not a write-only kernel
// setting; empty when there is no such file here.
QString UnreadableFile(const QTemporaryDir& folder)
{
    if (geteuid() == 0) {
        const QString setting = QStringLiteral("/proc/sys/vm/compact_memory");
        return QFileInfo(setting).exists() && !QFileInfo(setting).isReadable() ? setting : QString();
    }
    const QString path = folder.filePath(QStringLiteral("locked.dxf"));
    WriteFile(path, "  0\nEOF\n");
    QFile::setPermissions(path, QFileDevice::WriteOwner);
    return path;
}

using ReadFn = std::function<std::unique_ptr<kit::Database>(const QString&, kit::Error*)>;

TEST(DrawingFile, AFileThatCannotBeReadSaysWhy)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString empty = folder.filePath(QStringLiteral("empty.dwg"));
    ASSERT_TRUE(WriteFile(empty, QByteArray()));
    const QString unreadable = UnreadableFile(folder);
    struct Case {
        const char* what;
        QString path;
        kit::ErrorCode code;
        QString says;
    };
    const Case cases[] = {
        {"missing", folder.filePath(QStringLiteral("none.dxf")), kit::ErrorCode::FileNotFound, QStringLiteral("none.dxf")},
        {"folder", folder.path(), kit::ErrorCode::CannotOpenFile, QStringLiteral("is a folder, not a file")},
        {"no permission", unreadable, kit::ErrorCode::CannotOpenFile, QStringLiteral("no permission to read")},
        {"empty", empty, kit::ErrorCode::NotADrawing, QStringLiteral("is empty")},
    };
    // Whichever reader opens it, a file is refused for the same reason.
    const std::pair<const char*, ReadFn> readers[] = {
        {"either", [](const QString& p, kit::Error* e) { return kit::DrawingFile::read(p, e); }},
        {"DWG", [](const QString& p, kit::Error* e) { return kit::DwgReader::readFile(p, e); }},
        {"DXF", [](const QString& p, kit::Error* e) { return kit::DxfReader::readFile(p, e); }},
    };
    for (const Case& c : cases) {
        if (c.path.isEmpty()) {
            std::cerr << "no unreadable file can be made here: \"" << c.what << "\" is not checked\n";
            continue;
        }
        for (const auto& [reader, read] : readers) {
            kit::Error error;
            EXPECT_FALSE(read(c.path, &error)) << c.what << " " << reader;
            EXPECT_EQ(c.code, error.code) << c.what << " " << reader;
            EXPECT_TRUE(error.description.contains(c.says))
                << c.what << " " << reader << ": " << error.description.toStdString();
        }
    }
}

QByteArray MinimalDwg()
{
    dwgtest::DwgFixture fixture;
    fixture.mapSections = {{}};
    const dwgtest::Bytes bytes = fixture.build();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

TEST(DrawingFile, TheContentChoosesTheReader)
{
    QByteArray unknown("AC1040");
    unknown.append(QByteArray(300, '\0'));
    QByteArray broken("AC1015");
    broken.append(QByteArray(300, '\x7f'));
    const QByteArray elf = QByteArray("\x7F" "ELF\x02\x01\x01", 7) + QByteArray(200, '\0');
    struct Case {
        const char* what;
        QByteArray data;
        kit::ErrorCode code;   // Ok: the drawing reads
        const char* says;
    };
    const Case cases[] = {
        {"DXF named anything", kit::DxfWriter::write(*kit::Database::createDefault()), kit::ErrorCode::Ok, ""},
        {"DWG named anything", MinimalDwg(), kit::ErrorCode::Ok, ""},
        {"DWG of an unknown version", unknown, kit::ErrorCode::UnsupportedVersion, "AC1040"},
        {"broken DWG", broken, kit::ErrorCode::DwgError, ""},
        {"program", elf, kit::ErrorCode::NotADrawing, "neither a DWG nor a DXF file"},
        {"picture", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), kit::ErrorCode::NotADrawing, "neither a DWG nor a DXF file"},
        {"text", QByteArray("hello world\n"), kit::ErrorCode::NotADrawing, "neither a DWG nor a DXF file"},
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const Case& c : cases) {
        const QString path = folder.filePath(QStringLiteral("drawing.png"));
        ASSERT_TRUE(WriteFile(path, c.data));
        kit::Error error;
        const auto db = kit::DrawingFile::read(path, &error);
        EXPECT_EQ(c.code == kit::ErrorCode::Ok, db != nullptr) << c.what;
        EXPECT_EQ(c.code, error.code) << c.what << ": " << error.description.toStdString();
        EXPECT_TRUE(error.description.contains(QLatin1String(c.says))) << c.what << ": " << error.description.toStdString();
    }
}

TEST(DrawingFile, AFileIsLoadedIntoABufferOfItsOwnSize)
{
    // A drawing is held whole while it is read: a buffer grown by doubling would hold up to
    // twice the file.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QByteArray content = kit::DxfWriter::write(*kit::Database::createDefault());
    while (content.size() < 3 * 1024 * 1024 + 17)
        content.append("999\nfiller comment line\n");
    content.append("  0\nEOF\n");
    const QString path = folder.filePath(QStringLiteral("large.dxf"));
    ASSERT_TRUE(WriteFile(path, content));
    QByteArray data;
    kit::Error error;
    ASSERT_TRUE(kit::DrawingFile::load(path, data, &error)) << error.description.toStdString();
    EXPECT_EQ(data, content);
    EXPECT_EQ(data.capacity(), data.size());
}

} // namespace
