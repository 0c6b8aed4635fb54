/*
 * Exercises the settings store on real files, with fresh store objects standing for restarts and
 * forked children for other running programs. Many tests share the path from StorePath, and some
 * expect nothing there at the start, so these need a home folder that no earlier test has used, as
 * a separate process for each test gives. Messages gather in one list per process, which
 * TakeMessages returns and empties.
 */
#include "platform/RegistryStore.h"
#include "platform/testing/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>
#include <cstdint>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using platform::RegistryStore;
using platform::RegistryType;
using platform::RegistryValue;

namespace {

const QString kProfiles = "Software\\Kestrin\\Quorel Delvan 1.0 Talvex\\Profiles";

QString StorePath()
{
    return platform::testing::TestHomeDir() + "/store/registry.xml";
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(RegistryStore, UserStoreLivesInTheConfigFolder)
{
    // GenericConfigLocation follows XDG_CONFIG_HOME, which the test main has pointed into the
    // fresh home.
    EXPECT_EQ(RegistryStore::User().FilePath(),
              QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Kestrin/registry.xml");
}

TEST(RegistryStore, ValuesSurviveARestartOfTheStore)
{
    {
        RegistryStore store(StorePath());
        EXPECT_FALSE(store.KeyExists(kProfiles));
        EXPECT_FALSE(store.QueryValue(kProfiles, QString()));
        ASSERT_TRUE(store.SetValue(kProfiles, QString(), RegistryValue::String("Default")));
        // The largest 32-bit value would not survive being read as a signed int.
        ASSERT_TRUE(store.SetValue(kProfiles + "\\Default\\Config", "TaskType", RegistryValue::Dword(4294967295u)));
        ASSERT_TRUE(store.SetValue(kProfiles + "\\Default\\Config", "Path",
                                   RegistryValue::String("  C:\\Drawings\\<new> & \"old\"\n  ")));
        // An XML parser turns a plain carriage return into a line feed, XML 1.0 forbids U+0001,
        // and a lone surrogate has no valid UTF-8 form. The value comes back only if the store
        // escapes such characters in its own way.
        ASSERT_TRUE(store.SetValue(kProfiles + "\\Default\\Config", "Odd", RegistryValue::String(QString("a\rb\x01") + QChar(0xD800))));
        // Text of blanks alone is easily dropped by XML readers, and an empty string must stay
        // distinct from a value that does not exist.
        ASSERT_TRUE(store.SetValue(kProfiles + "\\Default\\Config", "Blank", RegistryValue::String("   ")));
        ASSERT_TRUE(store.SetValue(kProfiles + "\\Default\\Config", "Empty", RegistryValue::String("")));
    }
    // The store that wrote the values has been destroyed, so this one can know them only from the
    // file.
    const RegistryStore restarted(StorePath());
    EXPECT_EQ(restarted.QueryValue(kProfiles, QString()), RegistryValue::String("Default"));
    const QString config = kProfiles + "\\Default\\Config";
    EXPECT_EQ(restarted.QueryValue(config, "TaskType"), RegistryValue::Dword(4294967295u));
    EXPECT_EQ(restarted.QueryValue(config, "Path"), RegistryValue::String("  C:\\Drawings\\<new> & \"old\"\n  "));
    EXPECT_EQ(restarted.QueryValue(config, "Odd"), RegistryValue::String(QString("a\rb\x01") + QChar(0xD800)));
    EXPECT_EQ(restarted.QueryValue(config, "Blank"), RegistryValue::String("   "));
    EXPECT_EQ(restarted.QueryValue(config, "Empty"), RegistryValue::String(""));
    EXPECT_EQ(restarted.SubKeyNames(kProfiles), QStringList{"Default"});
    // Names are listed in the order in which the values were first set, not sorted.
    EXPECT_EQ(restarted.ValueNames(config), (QStringList{"TaskType", "Path", "Odd", "Blank", "Empty"}));
}

TEST(RegistryStore, NamesIgnoreCaseAndKeepTheirSpelling)
{
    RegistryStore store(StorePath());
    ASSERT_TRUE(store.SetValue("Software\\Kestrin", "CurrentIndustry", RegistryValue::String("Mechanical")));
    EXPECT_TRUE(store.KeyExists("SOFTWARE\\kestrin"));
    // Empty parts between separators do not count, so this names the same two levels as
    // "Software\Kestrin".
    EXPECT_TRUE(store.KeyExists("\\Software\\\\Kestrin\\"));
    EXPECT_EQ(store.QueryValue("software\\KESTRIN", "currentindustry"), RegistryValue::String("Mechanical"));
    // Another spelling must reach the existing value and not add a second one. The type changes
    // from string to number while the first spelling stays in the listings.
    ASSERT_TRUE(store.SetValue("SOFTWARE\\KESTRIN", "CURRENTINDUSTRY", RegistryValue::Dword(1)));
    EXPECT_EQ(store.SubKeyNames(QString()), QStringList{"Software"});
    EXPECT_EQ(store.ValueNames("Software\\Kestrin"), QStringList{"CurrentIndustry"});
    EXPECT_EQ(store.QueryValue("Software\\Kestrin", "CurrentIndustry"), RegistryValue::Dword(1));
}

TEST(RegistryStore, DeletingValuesAndKeys)
{
    RegistryStore store(StorePath());
    // Deleting from a store that does not exist creates nothing.
    EXPECT_TRUE(store.DeleteValue("Software", "Nothing"));
    EXPECT_TRUE(store.DeleteKey("Software"));
    EXPECT_FALSE(QFile::exists(StorePath()));

    // Setting a value creates the missing keys on its path, here A, B and C.
    ASSERT_TRUE(store.SetValue("A\\B\\C", "x", RegistryValue::Dword(1)));
    ASSERT_TRUE(store.SetValue("A\\B", "y", RegistryValue::Dword(2)));
    EXPECT_TRUE(store.DeleteValue("A\\B", "y"));
    EXPECT_FALSE(store.QueryValue("A\\B", "y"));
    // Deleting a key takes everything below it but leaves its parent.
    EXPECT_TRUE(store.DeleteKey("a\\b"));
    EXPECT_FALSE(store.KeyExists("A\\B\\C"));
    EXPECT_TRUE(store.KeyExists("A"));
    EXPECT_TRUE(store.CreateKey("A\\B\\C"));
    EXPECT_TRUE(store.KeyExists("A\\B\\C"));
    // The key made anew must be empty; finding x here would mean that the deletion had left old
    // contents behind.
    EXPECT_FALSE(store.QueryValue("A\\B\\C", "x"));
}

namespace {

// Each opened key is closed again, so the text is well-formed XML at any depth and the nesting
// alone gives the store a reason to refuse it. It is written by hand because the store's own
// methods do not create keys this deep.
QByteArray NestedKeys(int levels)
{
    QByteArray text = "<Registry>";
    for (int i = 0; i < levels; ++i)
        text += "<Key Name=\"k\">";
    for (int i = 0; i < levels; ++i)
        text += "</Key>";
    return text + "</Registry>";
}

long PeakMemoryKilobytes()
{
    // On Linux ru_maxrss is in kilobytes and is the highest use so far; it does not fall when
    // memory is freed.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The files beside the store that hold set-aside stores.
QStringList SetAsideFiles(const QString& storePath)
{
    return QDir(QFileInfo(storePath).path()).entryList({"registry.xml.damaged-*"}, QDir::AllEntries | QDir::Hidden);
}

} // namespace

TEST(RegistryStore, DamagedStoreIsSetAsideAndANewOneBegun)
{
    // One byte over the limit, 16777217 bytes, is the smallest size that must be refused.
    const qint64 tooLarge = RegistryStore::kMaxFileBytes + 1;
    const struct {
        const char* what;
        QByteArray text;   // written as the store, unless empty
        const char* cause; // what the message says of it
        bool readFirst;    // met by a read, else by a change
    } cases[] = {
        {"not XML", "<Registry><Key Name=\"Software\">", "Start-end tags mismatch at line 1, column", true},
        {"no root", "<Settings/>", "it holds no \"Registry\" element", false},
        {"40,000 nested keys", NestedKeys(40000), "its keys and values nest 40000 levels deep, more than the 65 a store may hold", true},
        {"200,000 nested keys", NestedKeys(200000), "its keys and values nest 200000 levels deep, more than the 65 a store may hold", false},
        {"too large", QByteArray(), "it is larger than the 16777216 bytes a store may hold", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder for each case keeps the files set aside by one case out of the count of the
        // next.
        const QString path = platform::testing::TestHomeDir() + "/" + c.what + "/registry.xml";
        QDir().mkpath(QFileInfo(path).path());
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // The size case grows the file with resize, so that no text of 16 MiB has to be built
            // in this process, which would raise the memory peak before it is measured.
            if (c.text.isEmpty())
                ASSERT_TRUE(file.resize(tooLarge));
            else
                file.write(c.text);
        }
        // Taken once the file is written, so that growth from here on comes from handling the
        // store. The bound below is 262144 kilobytes, or 256 MiB.
        const long memoryBefore = PeakMemoryKilobytes();
        RegistryStore store(path);
        // Both ways of meeting the damage are covered. After a read has met it, the change that
        // follows must still succeed.
        if (c.readFirst) {
            EXPECT_FALSE(store.KeyExists("Software"));
        }
        ASSERT_TRUE(store.SetValue("Software", "x", RegistryValue::Dword(1)));
        EXPECT_LT(PeakMemoryKilobytes() - memoryBefore, 256 * 1024);

        // The damaged store is kept whole under another name; the new one holds only the change.
        const QStringList aside = SetAsideFiles(path);
        ASSERT_EQ(aside.size(), 1);
        const QString asidePath = QFileInfo(path).path() + "/" + aside[0];
        if (c.text.isEmpty())
            EXPECT_EQ(QFileInfo(asidePath).size(), tooLarge);
        else
            EXPECT_EQ(ReadAll(asidePath), c.text);
        EXPECT_EQ(store.QueryValue("Software", "x"), RegistryValue::Dword(1));
        // One key with one value fits in 200 bytes, so a larger file would mean that old contents
        // had been carried over.
        EXPECT_LT(QFileInfo(path).size(), 200);

        const QStringList messages = RegistryStore::TakeMessages();
        // Exactly one message is expected even where a read and then a change used the damaged
        // store. Taking the messages in each round also keeps them from being counted in the next.
        ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
        EXPECT_TRUE(messages[0].contains(path)) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(c.cause)) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains("set aside as " + aside[0])) << messages[0].toStdString();
    }
}

namespace {

// A store of `bytes` bytes: values of 1000 characters below the key "K", the last one cut to
// size, indented as this store writes or without any indentation (as another writer may leave
// it).
QByteArray StoreOfSize(qint64 bytes, bool indented)
{
    const QByteArray newline = indented ? "\n" : "";
    const QByteArray head = "<?xml version=\"1.0\"?>" + newline + "<Registry>" + newline + (indented ? "  " : "")
        + "<Key Name=\"K\">" + newline;
    const QByteArray tail = (indented ? "  " : "") + QByteArray("</Key>") + newline + "</Registry>" + newline;
    // The number is padded to six digits, so values of equal length take equal space whatever
    // their number. The size calculations below depend on this.
    const auto value = [&](int number, qsizetype length) {
        return (indented ? "    " : "") + QByteArray("<Value Name=\"v") + QByteArray::number(number).rightJustified(6, '0')
            + "\" Type=\"REG_SZ\">" + QByteArray(length, 'a') + "</Value>" + newline;
    };
    QByteArray store = head;
    store.reserve(bytes);
    const qsizetype lastAtMost = value(0, 1000).size();
    int number = 0;
    // A full value is added only while an empty one and the tail would still fit after it, so the
    // length of the last value cannot become negative. With indentation an empty value takes 49
    // bytes and a full one 1049: if 1050 bytes are left before the tail, the loop stops, because
    // 1098 are needed, and the last value gets 1001 characters.
    while (store.size() + lastAtMost + value(0, 0).size() + tail.size() <= bytes)
        store += value(number++, 1000);
    store += value(number, bytes - store.size() - value(0, 0).size() - tail.size());
    return store + tail;
}

} // namespace

// A store as large as a store may be is read, so it takes changes: those that keep it within its
// size are written, without indentation when only that keeps it so.
TEST(RegistryStore, AStoreUpToItsLimitTakesChanges)
{
    const struct {
        const char* what;
        qint64 bytes;
        bool indented;
        bool removeFirst; // a store at its limit without indentation has no room for more
    } cases[] = {
        {"indented, just under the limit", RegistryStore::kMaxFileBytes - 10, true, false},
        {"indented, at the limit", RegistryStore::kMaxFileBytes, true, false},
        {"without indentation, at the limit", RegistryStore::kMaxFileBytes, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = platform::testing::TestHomeDir() + "/full/" + c.what + "/registry.xml";
        QDir().mkpath(QFileInfo(path).path());
        const QByteArray text = StoreOfSize(c.bytes, c.indented);
        // This checks the builder and not the store: a text one byte off would miss the limit that
        // the case is about.
        ASSERT_EQ(text.size(), c.bytes);
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(text), text.size());
        }
        RegistryStore store(path);
        const QStringList names = store.ValueNames("K");
        ASSERT_GT(names.size(), 15000);
        const RegistryValue last = *store.QueryValue("K", names.back());

        // Without indentation there is nothing to squeeze out, so room has to be made before a
        // value can be added.
        if (c.removeFirst)
            EXPECT_TRUE(store.DeleteValue("K", names.front()));
        // The indented stores have at most 10 bytes to spare, so this fits only when the
        // indentation goes. That frees four blanks and a line break for each value, 5 bytes each,
        // or more than 75000 bytes for over 15000 values.
        EXPECT_TRUE(store.SetValue("K", "added", RegistryValue::String("a new value")));
        // Where the first value was removed above, this deletes a name that is already gone, which
        // counts as success.
        EXPECT_TRUE(store.DeleteValue("K", names.front()));
        EXPECT_TRUE(store.SetValue("K", names[1], RegistryValue::Dword(7)));
        EXPECT_EQ(store.QueryValue("K", "added"), RegistryValue::String("a new value"));
        EXPECT_FALSE(store.QueryValue("K", names.front()));
        EXPECT_EQ(store.QueryValue("K", names[1]), RegistryValue::Dword(7));
        EXPECT_EQ(store.QueryValue("K", names.back()), last);
        // In each case one value was added and one removed, while the change to names[1] replaced
        // a value in place.
        EXPECT_EQ(store.ValueNames("K").size(), names.size());
        EXPECT_LE(QFileInfo(path).size(), RegistryStore::kMaxFileBytes);

        // A change the store cannot hold is refused and said, and the store stays as it was.
        const QByteArray before = ReadAll(path);
        // The text is 8388608 characters, half the limit, so it would fit by itself; together with
        // the values already in the store it does not, even without indentation.
        EXPECT_FALSE(store.SetValue("K", "huge", RegistryValue::String(QString(RegistryStore::kMaxFileBytes / 2, u'b'))));
        EXPECT_EQ(ReadAll(path), before);
        const QStringList messages = RegistryStore::TakeMessages();
        ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
        EXPECT_TRUE(messages[0].contains("K\\huge")) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains("16777216 bytes")) << messages[0].toStdString();
        EXPECT_TRUE(SetAsideFiles(path).isEmpty());
    }
}

TEST(RegistryStore, KeysDeeperThanAStoreHoldsAreRefused)
{
    RegistryStore store(StorePath());
    QStringList levels;
    // Exactly kMaxKeyDepth levels must work, and one more must fail. A value sits one level below
    // its key, which is why a file may nest 65 levels although keys may only go 64 deep.
    for (int i = 0; i < RegistryStore::kMaxKeyDepth; ++i)
        levels << "k";
    ASSERT_TRUE(store.SetValue(levels.join('\\'), "x", RegistryValue::Dword(1)));
    EXPECT_EQ(store.QueryValue(levels.join('\\'), "x"), RegistryValue::Dword(1));
    levels << "k";
    EXPECT_FALSE(store.CreateKey(levels.join('\\')));
    EXPECT_FALSE(store.SetValue(levels.join('\\'), "x", RegistryValue::Dword(1)));
    const QStringList messages = RegistryStore::TakeMessages();
    // The two refused changes leave one message between them.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("65 levels, more than the 64")) << messages[0].toStdString();
    EXPECT_TRUE(SetAsideFiles(StorePath()).isEmpty());
}

TEST(RegistryStore, ManyProcessesStartingAtOnceAllSaveTheirSettings)
{
    // Each process does what the program does at start-up: opens its keys, reads and writes a
    // few values. They wait on a pipe, so that all of them start together.
    constexpr int kProcesses = 32;
    const QString path = StorePath();
    const QString config = kProfiles + "\\Default\\Config";
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kProcesses; ++i) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child must close its own copy of the writing end. While any copy is open, the
            // read below does not see the end of the pipe, and the child would wait for itself.
            close(start[1]);
            char byte;
            (void)!read(start[0], &byte, 1);
            RegistryStore store(path);
            const QString name = "p" + QString::number(i);
            bool ok = store.CreateKey(config);
            // Another process may already have set this value, so both no value and the string are
            // fine; only a number would be wrong.
            ok = ok && store.QueryValue(kProfiles, QString()).value_or(RegistryValue()).type != RegistryType::Dword;
            ok = ok && store.SetValue(config, name, RegistryValue::Dword(static_cast<std::uint32_t>(i)));
            ok = ok && store.SetValue(kProfiles, QString(), RegistryValue::String("Default"));
            // A process that wrote back an outdated copy of the whole store would erase this
            // value, and the read would then fail.
            ok = ok && store.QueryValue(config, name) == RegistryValue::Dword(static_cast<std::uint32_t>(i));
            ok = ok && RegistryStore::TakeMessages().isEmpty();
            // _exit ends the child here without exit handlers or a second flush of buffers copied
            // from the parent, and keeps it from running the remaining tests.
            _exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    close(start[0]);
    // No byte is ever written: closing the last writing end makes the read return in all waiting
    // children at once.
    close(start[1]);
    int failed = 0;
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        failed += !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(failed, 0);
    const RegistryStore store(path);
    // One value for each process, none lost to another's write.
    EXPECT_EQ(store.ValueNames(config).size(), kProcesses);
    for (int i = 0; i < kProcesses; ++i)
        EXPECT_EQ(store.QueryValue(config, "p" + QString::number(i)), RegistryValue::Dword(static_cast<std::uint32_t>(i)));
}

TEST(RegistryStore, ProcessKilledDuringAChangeLeavesNoLockAndNoDamage)
{
    const QString path = StorePath();
    RegistryStore store(path);
    ASSERT_TRUE(store.SetValue("K", "kept", RegistryValue::Dword(7)));
    for (int round = 0; round < 5; ++round) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child changes the store without end, so that the kill is likely to fall within a
            // change.
            for (std::uint32_t n = 0;; ++n)
                store.SetValue("K", "n", RegistryValue::Dword(n));
        }
        // The waits grow from 20 to 48 milliseconds in steps of 7, so the kills strike at
        // different moments.
        usleep(20000 + round * 7000);
        kill(pid, SIGKILL);
        ASSERT_EQ(waitpid(pid, nullptr, 0), pid);
        // This change comes straight after the kill and would fail if the dead process still held
        // the lock.
        ASSERT_TRUE(store.SetValue("K", "round", RegistryValue::Dword(static_cast<std::uint32_t>(round))));
        EXPECT_EQ(store.QueryValue("K", "kept"), RegistryValue::Dword(7));
    }
    EXPECT_TRUE(RegistryStore::TakeMessages().isEmpty());
    EXPECT_TRUE(SetAsideFiles(path).isEmpty());
}

TEST(RegistryStore, LockFilesLeftBehindDoNotDelayChanges)
{
    // Lock files of earlier versions: one unreadable, one naming a process that has ended.
    const pid_t ended = fork();
    ASSERT_GE(ended, 0);
    if (ended == 0)
        _exit(0);
    // Once the child has been waited for, its process ID no longer belongs to a running or
    // unreaped process.
    ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
    const QByteArray deadOwner = QByteArray::number(ended) + "\nQuorelDelvan\n" + QSysInfo::machineHostName().toUtf8() + "\n";
    for (const QByteArray& content : {QByteArray("\xff\xfe garbage"), deadOwner}) {
        QDir().mkpath(QFileInfo(StorePath()).path());
        QFile lock(StorePath() + ".lock");
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write(content);
        lock.close();
        lock.setPermissions(QFileDevice::Permissions());
        RegistryStore store(StorePath());
        // The text differs between the rounds, so the second round is a real change too; setting
        // an equal value would not write the file.
        EXPECT_TRUE(store.SetValue("K", "x", RegistryValue::String(content)));
        EXPECT_TRUE(RegistryStore::TakeMessages().isEmpty());
        // Removal needs rights on the folder and not on the file. If the file stayed, the next
        // round could not open it for writing as an ordinary user.
        QFile::remove(StorePath() + ".lock");
    }
}

TEST(RegistryStore, ChangeThatCannotGetTheLockIsReported)
{
    RegistryStore store(StorePath());
    // This also creates the folder that is opened below.
    ASSERT_TRUE(store.SetValue("K", "a", RegistryValue::Dword(1)));
    // Another program holds the store's lock for longer than a change waits.
    const int folder = open(QFile::encodeName(QFileInfo(StorePath()).path()).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    // The store's lock is taken on its folder. A flock lock belongs to the opened descriptor, so
    // holding it here blocks the store even within the same process.
    ASSERT_EQ(flock(folder, LOCK_EX), 0);
    EXPECT_FALSE(store.SetValue("K", "a", RegistryValue::Dword(2)));
    // Reads need no lock.
    EXPECT_EQ(store.QueryValue("K", "a"), RegistryValue::Dword(1));
    // Closing the only descriptor releases the lock, so the same change succeeds at the end of the
    // test.
    close(folder);
    const QStringList messages = RegistryStore::TakeMessages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("K\\a was not saved")) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains("locked")) << messages[0].toStdString();
    EXPECT_TRUE(store.SetValue("K", "a", RegistryValue::Dword(2)));
}

TEST(RegistryStore, ValuesOfUnknownTypeReadAsTypeless)
{
    QDir().mkpath(QFileInfo(StorePath()).path());
    {
        QFile file(StorePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The first value has a type the store does not know, the second a known type with text
        // that is no number. Both must still be found, with type None, and not be treated as
        // missing.
        file.write("<Registry><Key Name=\"K\"><Value Name=\"a\" Type=\"REG_BINARY\">00</Value>"
                   "<Value Name=\"b\" Type=\"REG_DWORD\">twelve</Value></Key></Registry>");
    }
    const RegistryStore store(StorePath());
    ASSERT_TRUE(store.QueryValue("K", "a"));
    EXPECT_EQ(store.QueryValue("K", "a")->type, RegistryType::None);
    EXPECT_EQ(store.QueryValue("K", "b")->type, RegistryType::None);
}

TEST(RegistryStore, ChangesReplaceTheFileWhole)
{
    RegistryStore store(StorePath());
    ASSERT_TRUE(store.SetValue("K", "a", RegistryValue::Dword(1)));
    // Setting the same value again leaves the file as it is.
    const QDateTime written = QFileInfo(StorePath()).lastModified();
    const QByteArray before = ReadAll(StorePath());
    ASSERT_TRUE(store.SetValue("k", "A", RegistryValue::Dword(1)));
    EXPECT_EQ(ReadAll(StorePath()), before);
    // Equal bytes alone would not rule out a rewrite with the same contents; the unchanged time
    // shows that the file was not replaced.
    EXPECT_EQ(QFileInfo(StorePath()).lastModified(), written);
    // No temporary or lock file stays beside the store.
    EXPECT_EQ(QDir(QFileInfo(StorePath()).path()).entryList(QDir::Files), QStringList{"registry.xml"});
}
