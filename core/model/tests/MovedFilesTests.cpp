// A drawing named by a project is found again below the project's folder when the project moved
// with its drawings (a copied folder, an unpacked package, another checkout), and never outside it.
#include "core/model/MovedFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void Touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

TEST(MovedFiles, StoredPathsAreFoundBelowTheProjectsFolder)
{
    QTemporaryDir root;
    const QString project = root.filePath(QStringLiteral("new/place"));
    Touch(project + QStringLiteral("/Drawing/a.dxf"));
    Touch(project + QStringLiteral("/b.dxf"));
    Touch(project + QStringLiteral("/parts/b.dxf"));
    Touch(root.filePath(QStringLiteral("outside.dxf")));
    Touch(root.filePath(QStringLiteral("kept/c.dxf")));
    const QString kept = root.filePath(QStringLiteral("kept/c.dxf"));

    struct Case {
        QString stored;
        QString found;   // relative to the project's folder; empty: the stored path unchanged
    };
    const Case cases[] = {
        // A package unpacked elsewhere: its "Drawing" folder travels beside the project.
        {QStringLiteral("/old/delivery/Drawing/a.dxf"), QStringLiteral("Drawing/a.dxf")},
        {QStringLiteral("C:\\old\\delivery\\Drawing\\a.dxf"), QStringLiteral("Drawing/a.dxf")},
        // The longest trailing part that exists wins over a file of that name beside the project.
        {QStringLiteral("/old/place/parts/b.dxf"), QStringLiteral("parts/b.dxf")},
        {QStringLiteral("/old/place/b.dxf"), QStringLiteral("b.dxf")},
        // Relative paths are taken relative to the project, never to the working folder.
        {QStringLiteral("b.dxf"), QStringLiteral("b.dxf")},
        {QStringLiteral("parts/b.dxf"), QStringLiteral("parts/b.dxf")},
        // Nothing leads outside the folder, and what is not found stays as it was.
        {QStringLiteral("../../outside.dxf"), QString()},
        {QStringLiteral("/old/place/missing.dxf"), QString()},
        {QString(), QString()},
    };
    for (const Case& c : cases) {
        const QString expected = c.found.isEmpty() ? c.stored : QDir(project).filePath(c.found);
        EXPECT_EQ(LocateMovedFile(c.stored, project), expected) << c.stored.toStdString();
    }
    // A drawing still where it was is taken from there; without a folder nothing is looked for.
    EXPECT_EQ(LocateMovedFile(kept, project), kept);
    EXPECT_EQ(LocateMovedFile(QStringLiteral("/old/place/b.dxf"), QString()), QStringLiteral("/old/place/b.dxf"));
}

} // namespace
