// Loading the external references of a drawing: where a referenced file is looked for, how its
// content moves into the block that refers to it, and what becomes of references that do not load.
#include "kit/db/Database.h"
#include "kit/db/Entities.h"
#include "kit/dxf/DxfWriter.h"
#include "kit/file/DrawingFile.h"
#include "kit/file/ExternalReferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using State = kit::ExternalReference::State;

// Makes a file that holds just the end mark of a DXF, together with its folders. That is enough
// for the search, which needs files to exist and does not read them as drawings.
void Touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("0\nEOF\n");
}

// Gives the entity to the block and returns it under its own class, so the caller can go on
// setting members. The cast holds because the object returned is the one passed in; the database
// owns it, so the reference lasts as long as the entity stays there.
template <class T>
T& Append(kit::Database& db, kit::BlockRecord& block, std::unique_ptr<T> entity)
{
    return static_cast<T&>(*db.appendEntity(block, std::move(entity)));
}

kit::Line& AddLine(kit::Database& db, kit::BlockRecord& block, const QString& layer, double y = 0)
{
    auto line = std::make_unique<kit::Line>();
    line->start = {0, y, 0};
    line->end = {10, y, 0};
    line->layer = layer;
    return Append(db, block, std::move(line));
}

// Names the record before it goes into the table and returns it for further settings. It needs a
// record class that can be made without arguments.
template <class Record>
Record& AddRecord(kit::Database& db, kit::SymbolTable<Record>& table, const QString& name)
{
    auto record = std::make_unique<Record>();
    record->name = name;
    return *db.addRecord(table, std::move(record));
}

// Describes one reference to write. The tests fill it by position, so the order of the members
// matters: name, path, then flags and the unloaded state where they differ from the usual.
struct Attach {
    QString block;
    QString path;
    int flags = kit::BlockRecord::kExternal;
    bool unloaded = false;
};

// A drawing with one line in model space and the references, each inserted at the origin.
std::unique_ptr<kit::Database> Referring(const std::vector<Attach>& references)
{
    auto db = kit::Database::createDefault();
    // This line gives each drawing at least one entity. The tests rely on it to tell a loaded
    // block from an empty one and to see that the host's own content is still there.
    AddLine(*db, *db->modelSpace(), QStringLiteral("0"));
    for (const Attach& reference : references) {
        auto& block = AddRecord(*db, db->blocks, reference.block);
        block.flags = reference.flags;
        block.xrefPath = reference.path;
        block.xrefUnloaded = reference.unloaded;
        auto insert = std::make_unique<kit::BlockReference>();
        insert->blockName = reference.block;
        Append(*db, *db->modelSpace(), std::move(insert));
    }
    return db;
}

// Stores the drawing as DXF and makes the folders on the way. The ASSERT ends this function alone,
// not the calling test.
void Write(const kit::Database& db, const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    kit::Error error;
    ASSERT_TRUE(kit::DxfWriter::writeFile(db, path, &error)) << error.description.toStdString();
}

// Reading and loading are two steps: the drawing is read first and its references are then loaded
// into it, with the path telling where to search. No finder is passed. The function returns a
// value, so it uses EXPECT and leaves the check for null to the caller.
std::unique_ptr<kit::Database> ReadWithReferences(const QString& path, std::vector<kit::ReadWarning>* warnings = nullptr,
                                                  const kit::ExternalReferences::Limits& limits = {})
{
    kit::Error error;
    std::unique_ptr<kit::Database> db = kit::DrawingFile::read(path, &error);
    EXPECT_TRUE(db) << error.description.toStdString();
    if (db)
        kit::ExternalReferences::load(*db, path, {}, warnings, limits);
    return db;
}

// A referenced file is looked for at its saved path, from the host's folder, by its name in the
// host's folder and last where the host says, in that order, and nowhere else.
TEST(ExternalReferences, FindsTheFileInEachPlaceInItsOrder)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    const QString host = root + QStringLiteral("/host");
    // The name frame.dxf exists in three folders, once with a capital letter, so the path found
    // shows which place was searched first.
    for (const char* file : {"host/frame.dxf", "host/frames/Frame.dxf", "shared/shared.dxf", "shared/frame.dxf",
                             "support/support.dxf", "cwd/cwd.dxf"})
        Touch(root + QLatin1Char('/') + QLatin1String(file));
    // A folder and a pipe with fitting names must not be taken for drawings. Opening a pipe for
    // reading would wait until someone writes to it.
    QDir().mkpath(host + QStringLiteral("/folder.dxf"));
    ASSERT_EQ(mkfifo(QFile::encodeName(host + QStringLiteral("/pipe.dxf")).constData(), 0600), 0);
    // Stands for the host's own search. It cuts the saved path after the last slash or backslash,
    // so D:\\cad\\support.dxf becomes support.dxf, and answers with an empty string when its
    // folder has no such file.
    const kit::ExternalReferences::Finder support = [&](const QString& saved) {
        const QString name = saved.mid(saved.lastIndexOf(QRegularExpression(QStringLiteral("[/\\\\]"))) + 1);
        return QFileInfo::exists(root + QStringLiteral("/support/") + name) ? root + QStringLiteral("/support/") + name
                                                                              : QString();
    };
    struct Case {
        const char* saved;
        const char* found;  // below the root; "" for none
    };
    // Backslashes count as separators and letter case is ignored, so .\\FRAMES\\FRAME.DXF leads to
    // frames/Frame.dxf. A path relative to the host goes before the bare name: ../shared/frame.dxf
    // gives the shared file although the host's folder has a frame.dxf too. Paths with a drive or
    // a server fall back to the name.
    const Case cases[] = {
        {"%ROOT%/shared/shared.dxf", "shared/shared.dxf"},
        {"%ROOT%\\shared\\shared.dxf", "shared/shared.dxf"},
        {"%ROOT%/gone/frame.dxf", "host/frame.dxf"},
        {"frames\\frame.dxf", "host/frames/Frame.dxf"},
        {".\\FRAMES\\FRAME.DXF", "host/frames/Frame.dxf"},
        {"..\\shared\\shared.dxf", "shared/shared.dxf"},
        {"../shared/frame.dxf", "shared/frame.dxf"},
        {"C:\\dwg\\frames\\frame.dxf", "host/frame.dxf"},
        {"c:/dwg/FRAME.dxf", "host/frame.dxf"},
        {"\\\\server\\share\\frame.dxf", "host/frame.dxf"},
        {"support.dxf", "support/support.dxf"},
        {"D:\\cad\\support.dxf", "support/support.dxf"},
        {"gone.dxf", ""},
        {"cwd.dxf", ""},
        {"folder.dxf", ""},
        {"pipe.dxf", ""},
        {"..", ""},
        {"", ""},
    };
    const QString previous = QDir::currentPath();
    // The process now runs in a folder that does hold cwd.dxf, so the empty result for that name
    // shows that the current folder is not searched. The setting belongs to the whole process,
    // which is why it is put back after the loop.
    QDir::setCurrent(root + QStringLiteral("/cwd"));
    for (const Case& c : cases) {
        const QString saved = QString::fromUtf8(c.saved).replace(QStringLiteral("%ROOT%"), root);
        const QString expected = *c.found ? QDir::cleanPath(root + QLatin1Char('/') + QLatin1String(c.found)) : QString();
        EXPECT_EQ(kit::ExternalReferences::locate(saved, host, support), expected) << c.saved;
    }
    QDir::setCurrent(previous);
    EXPECT_EQ(kit::ExternalReferences::locate(QStringLiteral("frame.dxf"), QString()), QString())
        << "without the host's folder only full paths and the host's finder remain";
}

// The referenced drawing's model space becomes the block's content, with the drawing's base
// point, and its symbols come along named "BLOCK|NAME" with the entities following them.
TEST(ExternalReferences, MovesTheReferencedModelSpaceInWithDependentNames)
{
    QTemporaryDir dir;
    auto frame = kit::Database::createDefault();
    frame->header.insertionBase = {5, 6, 0};
    // The referenced drawing has symbols that refer to one another: a layer to a linetype, a text
    // to a style, a leader to a dimension style. Each name has to change at the record and at its
    // users alike.
    AddRecord(*frame, frame->linetypes, QStringLiteral("DASHED")).dashes = {5, -2};
    auto& border = AddRecord(*frame, frame->layers, QStringLiteral("Border"));
    border.color.index = 3;
    border.linetype = QStringLiteral("DASHED");
    AddRecord(*frame, frame->layers, QStringLiteral("Kept")).color.index = 4;
    AddRecord(*frame, frame->textStyles, QStringLiteral("GB")).fontFile = QStringLiteral("gbenor.shx");
    // Dimension styles use the general record class, which takes its type name as an argument, so
    // AddRecord cannot make it.
    auto dimStyle = std::make_unique<kit::SymbolRecord>(QStringLiteral("DIMSTYLE"));
    dimStyle->name = QStringLiteral("ISO");
    frame->addRecord(frame->dimStyles, std::move(dimStyle));
    auto& mark = AddRecord(*frame, frame->blocks, QStringLiteral("Mark"));
    // This line lies inside a block of the reference and not in its model space, so the renaming
    // has to reach the contents of moved blocks as well.
    AddLine(*frame, mark, QStringLiteral("Border"));
    kit::BlockRecord& model = *frame->modelSpace();
    AddLine(*frame, model, QStringLiteral("Border"), 1).linetype = QStringLiteral("DASHED");
    AddLine(*frame, model, QStringLiteral("0"), 2).linetype = QStringLiteral("Continuous");
    AddLine(*frame, model, QStringLiteral("Kept"), 3);
    auto text = std::make_unique<kit::Text>();
    text->style = QStringLiteral("GB");
    text->text = QStringLiteral("标题栏");
    Append(*frame, model, std::move(text));
    auto note = std::make_unique<kit::MText>();
    note->style = QStringLiteral("GB");
    // The note is moved into the drawing here, so its handle is taken from the returned entity for
    // the leader, which points to the note by it.
    const kit::Handle noteHandle = Append(*frame, model, std::move(note)).handle;
    auto leader = std::make_unique<kit::Leader>();
    leader->dimStyle = QStringLiteral("ISO");
    leader->annotation = noteHandle;
    Append(*frame, model, std::move(leader));
    auto insert = std::make_unique<kit::BlockReference>();
    insert->blockName = QStringLiteral("Mark");
    Append(*frame, model, std::move(insert));
    Write(*frame, dir.filePath(QStringLiteral("frame.dxf")));

    auto sheet = Referring({{QStringLiteral("FRAME"), QStringLiteral("frame.dxf")}});
    // The sheet keeps its own state of a layer of the reference.
    AddRecord(*sheet, sheet->layers, QStringLiteral("FRAME|Kept")).color.index = 1;
    Write(*sheet, dir.filePath(QStringLiteral("sheet.dxf")));

    std::vector<kit::ReadWarning> warnings;
    const auto db = ReadWithReferences(dir.filePath(QStringLiteral("sheet.dxf")), &warnings);
    ASSERT_TRUE(db);
    // The message is evaluated on failure, when there is a warning to show, so front() is not
    // called on an empty list.
    EXPECT_TRUE(warnings.empty()) << warnings.front().message.toStdString();
    ASSERT_EQ(db->externalReferences.size(), 1u);
    const kit::ExternalReference& reference = db->externalReferences[0];
    EXPECT_EQ(reference.state, State::Loaded);
    EXPECT_EQ(reference.foundPath, QDir::cleanPath(dir.filePath(QStringLiteral("frame.dxf"))));
    EXPECT_EQ(reference.level, 1);

    const kit::BlockRecord* block = db->block(QStringLiteral("FRAME"));
    ASSERT_TRUE(block);
    EXPECT_EQ(block->basePoint.x, 5);
    EXPECT_EQ(block->basePoint.y, 6);
    // The seven are three lines, text, note, leader and insert, in the order they were added. The
    // indices below depend on it.
    ASSERT_EQ(block->entityCount(), 7u);
    EXPECT_EQ(block->entityAt(0)->layer, QStringLiteral("FRAME|Border"));
    EXPECT_EQ(block->entityAt(0)->linetype, QStringLiteral("FRAME|DASHED"));
    EXPECT_EQ(block->entityAt(1)->layer, QStringLiteral("0"));
    EXPECT_EQ(block->entityAt(1)->linetype, QStringLiteral("Continuous"));
    EXPECT_EQ(static_cast<const kit::Text*>(block->entityAt(3))->style, QStringLiteral("FRAME|GB"));
    const auto* movedNote = static_cast<const kit::MText*>(block->entityAt(4));
    EXPECT_EQ(movedNote->style, QStringLiteral("FRAME|GB"));
    const auto* movedLeader = static_cast<const kit::Leader*>(block->entityAt(5));
    EXPECT_EQ(movedLeader->dimStyle, QStringLiteral("FRAME|ISO"));
    // The leader has to point to the note's handle in this database, whatever handle the note had
    // in its own file.
    EXPECT_EQ(movedLeader->annotation, movedNote->handle);
    EXPECT_EQ(static_cast<const kit::BlockReference*>(block->entityAt(6))->blockName, QStringLiteral("FRAME|Mark"));
    // Each moved entity must be found under its handle in the host, otherwise references by handle
    // would lead nowhere.
    for (std::size_t i = 0; i < block->entityCount(); ++i)
        EXPECT_EQ(db->objectByHandle(block->entityAt(i)->handle), block->entityAt(i)) << i;

    const kit::LayerRecord* movedBorder = db->layer(QStringLiteral("FRAME|Border"));
    ASSERT_TRUE(movedBorder);
    EXPECT_EQ(movedBorder->color.index, 3);
    EXPECT_EQ(movedBorder->linetype, QStringLiteral("FRAME|DASHED"));
    EXPECT_EQ(db->layer(QStringLiteral("FRAME|Kept"))->color.index, 1) << "the sheet's own state of the layer";
    // Layer 0 and linetype Continuous belong to every drawing and keep their names, so no
    // dependent copies of them may appear.
    EXPECT_FALSE(db->layer(QStringLiteral("FRAME|0")));
    EXPECT_FALSE(db->linetype(QStringLiteral("FRAME|Continuous")));
    ASSERT_TRUE(db->linetype(QStringLiteral("FRAME|DASHED")));
    EXPECT_EQ(db->linetype(QStringLiteral("FRAME|DASHED"))->dashes, (std::vector<double>{5, -2}));
    ASSERT_TRUE(db->textStyle(QStringLiteral("FRAME|GB")));
    EXPECT_EQ(db->textStyle(QStringLiteral("FRAME|GB"))->fontFile, QStringLiteral("gbenor.shx"));
    const kit::BlockRecord* movedMark = db->block(QStringLiteral("FRAME|Mark"));
    ASSERT_TRUE(movedMark);
    ASSERT_EQ(movedMark->entityCount(), 1u);
    EXPECT_EQ(movedMark->entityAt(0)->layer, QStringLiteral("FRAME|Border"));
    // The content of the model space is in FRAME itself, so it must not come along a second time
    // as a block.
    EXPECT_FALSE(db->block(QStringLiteral("FRAME|*Model_Space")));

    // A second call must leave a loaded block alone; adding the content again would give 14
    // entities.
    kit::ExternalReferences::load(*db, dir.filePath(QStringLiteral("sheet.dxf")));
    EXPECT_EQ(block->entityCount(), 7u) << "loaded once";
}

// One situation: how to write its files, the limits to load with, and what is expected. The
// references are listed depth first, with those inside a loaded drawing right after it and the
// outer names put before their own.
struct StateCase {
    const char* name;
    // Writes the drawings into the folder; returns the path of the one to read.
    std::function<QString(const QString& folder)> write;
    // As the cases below show, the three numbers limit the levels, the files and the entities, in
    // this order.
    kit::ExternalReferences::Limits limits;
    std::vector<std::tuple<const char*, State, int>> references;  // name, state, level
};

// Writes c0 to c(length - 1), each referring to the next and the last to none. A length of 5 gives
// four references, one inside the other, and the path returned is that of c0.
QString WriteChain(const QString& folder, int length)
{
    for (int i = 0; i < length; ++i) {
        std::vector<Attach> next;
        if (i + 1 < length)
            next.push_back({QStringLiteral("C%1").arg(i + 1), QStringLiteral("c%1.dxf").arg(i + 1)});
        Write(*Referring(next), folder + QStringLiteral("/c%1.dxf").arg(i));
    }
    return folder + QStringLiteral("/c0.dxf");
}

// References that do not load leave their block empty and a warning; the drawing reads.
TEST(ExternalReferences, ReferencesThatDoNotLoadLeaveAWarningAndTheDrawingReads)
{
    const std::vector<StateCase> cases = {
        {"unloaded", [](const QString& f) {
             // The file is there, so the state can come only from the unloaded mark and not from a
             // failed search.
             Write(*Referring({}), f + QStringLiteral("/a.dxf"));
             Write(*Referring({{QStringLiteral("A"), QStringLiteral("a.dxf"), kit::BlockRecord::kExternal, true}}), f + QStringLiteral("/host.dxf"));
             return f + QStringLiteral("/host.dxf");
         }, {}, {{"A", State::Unloaded, 1}}},
        {"missing", [](const QString& f) {
             Write(*Referring({{QStringLiteral("A"), QStringLiteral("gone.dxf")}}), f + QStringLiteral("/host.dxf"));
             return f + QStringLiteral("/host.dxf");
         }, {}, {{"A", State::NotFound, 1}}},
        {"not a drawing", [](const QString& f) {
             QFile junk(f + QStringLiteral("/junk.dxf"));
             EXPECT_TRUE(junk.open(QIODevice::WriteOnly));
             junk.write("no drawing here\n");
             // Closing writes out what is buffered, so the reader finds the text and fails on its
             // content, which is a different state from a missing file.
             junk.close();
             Write(*Referring({{QStringLiteral("A"), QStringLiteral("junk.dxf")}}), f + QStringLiteral("/host.dxf"));
             return f + QStringLiteral("/host.dxf");
         }, {}, {{"A", State::Unreadable, 1}}},
        {"overlays", [](const QString& f) {
             Write(*Referring({}), f + QStringLiteral("/logo.dxf"));
             // An overlay loads where the host itself refers to it, as OWN does, but not when it
             // comes in through another reference. Both cases use the same file, so the place
             // alone makes the difference.
             const int overlay = kit::BlockRecord::kExternal | kit::BlockRecord::kOverlay;
             Write(*Referring({{QStringLiteral("LOGO"), QStringLiteral("logo.dxf"), overlay}}), f + QStringLiteral("/title.dxf"));
             Write(*Referring({{QStringLiteral("TITLE"), QStringLiteral("title.dxf")},
                               {QStringLiteral("OWN"), QStringLiteral("logo.dxf"), overlay}}),
                   f + QStringLiteral("/host.dxf"));
             return f + QStringLiteral("/host.dxf");
         }, {}, {{"TITLE", State::Loaded, 1}, {"TITLE|LOGO", State::NestedOverlay, 2}, {"OWN", State::Loaded, 1}}},
        {"cycle", [](const QString& f) {
             // Starting from a.dxf, B loads, but its reference back to a.dxf would begin the
             // circle again and is stopped there.
             Write(*Referring({{QStringLiteral("B"), QStringLiteral("b.dxf")}}), f + QStringLiteral("/a.dxf"));
             Write(*Referring({{QStringLiteral("A"), QStringLiteral("a.dxf")}}), f + QStringLiteral("/b.dxf"));
             return f + QStringLiteral("/a.dxf");
         }, {}, {{"B", State::Loaded, 1}, {"B|A", State::Cycle, 2}}},
        {"itself", [](const QString& f) {
             // The name is written in capitals, so the host must be recognised by the file found
             // and not by the spelling of the path.
             Write(*Referring({{QStringLiteral("SELF"), QStringLiteral("HOST.DXF")}}), f + QStringLiteral("/host.dxf"));
             return f + QStringLiteral("/host.dxf");
         }, {}, {{"SELF", State::Cycle, 1}}},
        {"too deep", [](const QString& f) { return WriteChain(f, 5); }, {2, 256, 2'000'000},
         {{"C1", State::Loaded, 1}, {"C1|C2", State::Loaded, 2}, {"C1|C2|C3", State::TooMany, 3}}},
        {"too many files", [](const QString& f) {
             Write(*Referring({}), f + QStringLiteral("/a.dxf"));
             // All three refer to the same file, yet each load counts: with a limit of 2 files, A3
             // is refused.
             Write(*Referring({{QStringLiteral("A1"), QStringLiteral("a.dxf")}, {QStringLiteral("A2"), QStringLiteral("a.dxf")},
                               {QStringLiteral("A3"), QStringLiteral("a.dxf")}}),
                   f + QStringLiteral("/host.dxf"));
             return f + QStringLiteral("/host.dxf");
         }, {16, 2, 2'000'000}, {{"A1", State::Loaded, 1}, {"A2", State::Loaded, 1}, {"A3", State::TooMany, 1}}},
        {"too many entities", [](const QString& f) { return WriteChain(f, 4); }, {16, 256, 7},
         {{"C1", State::Loaded, 1}, {"C1|C2", State::TooMany, 2}}},
    };
    for (const StateCase& c : cases) {
        QTemporaryDir dir;
        const QString path = c.write(dir.path());
        std::vector<kit::ReadWarning> warnings;
        const auto db = ReadWithReferences(path, &warnings, c.limits);
        ASSERT_TRUE(db) << c.name;
        EXPECT_EQ(db->modelSpace()->entityAt(0)->typeName(), QStringLiteral("LINE")) << c.name << ": the drawing's own";
        // The sizes must agree before the loop indexes both. A reference that is not loaded adds
        // nothing below it: in the case that goes too deep, C3 is listed at level 3 and C4 does
        // not appear.
        ASSERT_EQ(db->externalReferences.size(), c.references.size()) << c.name;
        std::size_t notLoaded = 0;
        for (std::size_t i = 0; i < c.references.size(); ++i) {
            const auto& [name, state, level] = c.references[i];
            const kit::ExternalReference& got = db->externalReferences[i];
            EXPECT_EQ(got.blockName, QString::fromLatin1(name)) << c.name;
            EXPECT_EQ(got.state, state) << c.name << " " << name;
            EXPECT_EQ(got.level, level) << c.name << " " << name;
            // A reason is present exactly when the reference did not load; the warning below has
            // to repeat it.
            EXPECT_EQ(got.reason.isEmpty(), state == State::Loaded) << c.name << " " << name;
            const kit::BlockRecord* block = db->block(got.blockName);
            ASSERT_TRUE(block) << c.name << " " << name;
            if (state != State::Loaded) {
                ++notLoaded;
                EXPECT_EQ(block->entityCount(), 0u) << c.name << " " << name;
                // The warning must carry the handle of the block and the text of the reason, so a
                // reader can tell which reference it is about.
                const bool warned = std::any_of(warnings.begin(), warnings.end(), [&](const kit::ReadWarning& w) {
                    return w.handle == block->handle && w.message.contains(got.reason);
                });
                EXPECT_TRUE(warned) << c.name << " " << name;
            } else {
                EXPECT_GT(block->entityCount(), 0u) << c.name << " " << name;
            }
        }
        // One warning for each reference that failed and none for the others.
        EXPECT_EQ(warnings.size(), notLoaded) << c.name;
    }
}

// Reads of different drawings load their references side by side, each into its own database.
TEST(ExternalReferences, DrawingsLoadTheirReferencesSideBySide)
{
    QTemporaryDir dir;
    const QString host = WriteChain(dir.path(), 6);
    // One counter for each thread, made before the threads start. Each thread writes to its own
    // and the vector does not grow, so no lock is needed.
    std::vector<std::size_t> loaded(8, 0);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < loaded.size(); ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 5; ++round) {
                kit::Error error;
                auto db = kit::DrawingFile::read(host, &error);
                // A failed read ends the thread and leaves its count too low. The check after the
                // join then fails on the main thread, without test macros inside the threads.
                if (!db)
                    return;
                kit::ExternalReferences::load(*db, host);
                for (const kit::ExternalReference& reference : db->externalReferences)
                    loaded[t] += reference.isLoaded() ? 1 : 0;
            }
        });
    // The counters may be read only once the threads have ended. A chain of 6 drawings has 5
    // references, and 5 rounds make 25 for each thread.
    for (std::thread& thread : threads)
        thread.join();
    for (std::size_t count : loaded)
        EXPECT_EQ(count, 25u);
}

} // namespace
