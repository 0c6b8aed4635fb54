/*
 * Runs batches of PDF jobs through PdfPrinter and checks the files, the calls back to the
 * listener, the error lines and what gets opened at the end. SheetViewStub prints the first job
 * itself from StartBatch; the later ones are printed when the printer calls OnPdfNextJob, which
 * happens only while the event loop runs. The tests therefore start a batch, let RunUntil turn the
 * loop until OnPdfAllDone has come, and then look at what the stub recorded. Prompts and the
 * desktop are replaced by test doubles, so that answers are scripted and opened files are only
 * noted.
 */
#include "app/views/COutputPDFInfoDlg.h"
#include "app/views/PdfPrinter.h"
#include "app/views/PdfPrinterListener.h"
#include "app/testing/PdfTools.h"
#include "app/testing/RecordedDesktop.h"
#include "app/testing/ScriptedPrompts.h"
#include "platform/testing/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

namespace {

// Paper sides are given in tenths of a millimetre, 254 to the inch, and PDF sizes in points, 72 to
// the inch: 2100 becomes 595.3 points.
constexpr double kPointsPerTenth = 72.0 / 254.0;

struct Sheet {
    PdfPaper paper;
    QString text;
};

struct Job {
    QString baseName;
    QString folder;
    std::vector<Sheet> sheets;
};

// Stands in for the sheet view: prints its jobs through the PDF printer, one page per sheet,
// and records what the batch told it.
class SheetViewStub final : public PdfPrinterListener {
public:
    // The recorder captures this object's address, so a stub must not be copied or moved while its
    // printer is in use.
    explicit SheetViewStub(std::vector<Job> jobs) : jobs(std::move(jobs)) { pdf.SetOutput(Record()); }

    void StartBatch(bool openLast = true)
    {
        int sheets = 0;
        for (const Job& job : jobs)
            sheets += static_cast<int>(job.sheets.size());
        // The sheets of all jobs are counted up front because progress runs over the whole batch:
        // with 4 sheets each page is worth 25.
        pdf.Start(static_cast<int>(jobs.size()), sheets, openLast);
        PrintJob(0);
    }

    void PrintJob(int index)
    {
        const Job& job = jobs[index];
        for (const Sheet& sheet : job.sheets) {
            PdfPageOptions options;
            options.baseName = job.baseName;
            options.folder = job.folder;
            options.paper = sheet.paper;
            options.title = QStringLiteral("Project 项目");
            options.producer = QStringLiteral("QuorelDelvan");
            // A page that cannot be begun gives a null painter. It is passed over, but EndJob is
            // still called for the job.
            if (QPainter* painter = pdf.BeginPage(options)) {
                // Dots per millimetre come from the device itself, so the text starts 20 mm across
                // and 30 mm down whatever the resolution.
                const double dotsPerMm = painter->device()->logicalDpiX() / 25.4;
                painter->setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 14));
                painter->drawText(QPointF(20 * dotsPerMm, 30 * dotsPerMm), sheet.text);
                // Recorded while the page is still being painted; -1 marks a page printed without
                // a dialog.
                progressSeen.push_back(pdf.Dialog() ? pdf.Dialog()->Position() : -1);
            }
        }
        pdf.EndJob();
    }

    // The job number is recorded before the hook runs, so a job counts as announced even when the
    // hook cancels or the job is skipped. For a skipped job neither BeginPage nor EndJob is called
    // from here.
    void OnPdfNextJob() override
    {
        const int job = pdf.CurrentJob();
        nextJobs.push_back(job);
        if (beforeNextJob)
            beforeNextJob(job);
        if (!skipJobs.count(job))
            PrintJob(job);
    }
    void OnPdfAllDone() override { ++allDone; }
    void OnPdfError() override { ++errors; }

    PdfPrinter::OutputLine Record()
    {
        return [this](int code, const QString& text) { lines.push_back({code, text}); };
    }

    std::vector<Job> jobs;
    PdfPrinter pdf{*this};
    std::function<void(int)> beforeNextJob;
    std::set<int> skipJobs;
    std::vector<int> nextJobs;
    std::vector<int> progressSeen;
    std::vector<std::pair<int, QString>> lines;
    int allDone = 0;
    int errors = 0;
};

// Lets the events that are on their way arrive.
void Settle()
{
    // Several rounds are needed because handling one event can post another.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Runs the event loop until the condition holds (or 10 s pass), then settles, so that events
// that should not come have their chance to.
bool RunUntil(const std::function<bool()>& condition)
{
    const QDeadlineTimer deadline(10000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    Settle();
    // The condition is tested again after settling, so a state that held only for a moment, or a
    // timeout, gives false.
    return condition();
}

QString OutputFolder(const QString& name)
{
    const QString folder = QDir(platform::testing::TestHomeDir()).filePath(name);
    QDir().mkpath(folder);
    return folder;
}

// Orientation 1 keeps the sides as given and 2 turns the sheet: 2970 x 4200 with 2 comes out as a
// page 4200 wide and 2970 high.
PdfPaper Paper(int width, int length, int orientation = 1)
{
    return {width, length, orientation};
}

// One, two and one sheets make four pages in three files. The middle job mixes a turned A3 with a
// custom size, which shows whether each page takes its own paper.
std::vector<Job> ThreeJobs(const QString& folder)
{
    return {
        {QStringLiteral("GB-001"), folder, {{Paper(2100, 2970), QStringLiteral("Bracket 标题栏 A4")}}},
        {QStringLiteral("GB-002"), folder,
         {{Paper(2970, 4200, 2), QStringLiteral("Housing 图号 A3")},
          {Paper(5000, 5010), QStringLiteral("Shaft 零件 custom")}}},
        {QStringLiteral("GB-003"), folder, {{Paper(5940, 8410), QStringLiteral("Washer 垫圈 A1")}}},
    };
}

QSizeF Points(int width, int length)
{
    return {width * kPointsPerTenth, length * kPointsPerTenth};
}

void ExpectPages(const QString& path, const QList<QSizeF>& sizes)
{
    SCOPED_TRACE(path.toStdString());
    const PdfFileInfo info = ReadPdfInfo(path);
    // An ASSERT in a helper leaves only the helper, so the calling test goes on to its next check.
    ASSERT_TRUE(info.ok) << "pdfinfo could not read the file";
    EXPECT_EQ(info.pages, sizes.size());
    // The sizes are indexed together below, so their number has to match first.
    ASSERT_EQ(info.pageSizes.size(), sizes.size());
    for (int i = 0; i < sizes.size(); ++i) {
        EXPECT_NEAR(info.pageSizes[i].width(), sizes[i].width(), 1.0) << "page " << i + 1;
        EXPECT_NEAR(info.pageSizes[i].height(), sizes[i].height(), 1.0) << "page " << i + 1;
    }
    EXPECT_EQ(info.title, QStringLiteral("Project 项目"));
    EXPECT_EQ(info.creator, QStringLiteral("QuorelDelvan"));
}

void ExpectText(const QString& path, const QStringList& words)
{
    const QString text = ReadPdfText(path);
    for (const QString& word : words)
        EXPECT_TRUE(text.contains(word)) << word.toStdString() << " not in " << text.toStdString();
}

} // namespace

TEST(PdfPrinterTest, ABatchWritesOneFilePerJobWithEachSheetsPaper)
{
    // Both doubles are declared before the view and so are destroyed after it; they are still in
    // place while the view and its printer are torn down.
    ScriptedPrompts prompts;
    RecordedDesktop desktop;
    const QString folder = OutputFolder(QStringLiteral("batch"));
    SheetViewStub view(ThreeJobs(folder));

    view.StartBatch();
    // StartBatch returns after the first job, before any event has been handled, so the dialog
    // still shows that job here.
    ASSERT_NE(view.pdf.Dialog(), nullptr);
    EXPECT_TRUE(view.pdf.Dialog()->isVisible());
    EXPECT_EQ(view.pdf.Dialog()->Document(), QStringLiteral("GB-001"));
    EXPECT_EQ(view.pdf.Dialog()->Folder(), folder);
    ASSERT_TRUE(RunUntil([&] { return view.allDone > 0; }));

    // Job 0 is missing because StartBatch prints it directly instead of waiting for the call back.
    EXPECT_EQ(view.nextJobs, (std::vector<int>{1, 2}));
    EXPECT_EQ(view.allDone, 1);
    EXPECT_EQ(view.errors, 0);
    EXPECT_TRUE(view.lines.empty());
    EXPECT_EQ(view.progressSeen, (std::vector<int>{25, 50, 75, 100})); // 100 / 4 sheets a page
    EXPECT_EQ(view.pdf.Dialog(), nullptr);
    EXPECT_FALSE(view.pdf.IsRunning());

    const QDir dir(folder);
    ExpectPages(dir.filePath(QStringLiteral("GB-001.pdf")), {Points(2100, 2970)});
    // The second job's pages each take the paper of their own sheet; landscape A3 is 420 mm wide.
    ExpectPages(dir.filePath(QStringLiteral("GB-002.pdf")), {Points(4200, 2970), Points(5000, 5010)});
    ExpectPages(dir.filePath(QStringLiteral("GB-003.pdf")), {Points(5940, 8410)});
    ExpectText(dir.filePath(QStringLiteral("GB-001.pdf")), {QStringLiteral("Bracket"), QStringLiteral("标题栏")});
    ExpectText(dir.filePath(QStringLiteral("GB-002.pdf")),
               {QStringLiteral("Housing"), QStringLiteral("图号"), QStringLiteral("Shaft"), QStringLiteral("零件")});
    ExpectText(dir.filePath(QStringLiteral("GB-003.pdf")), {QStringLiteral("Washer"), QStringLiteral("垫圈")});

    // The last file made is opened at the end.
    EXPECT_EQ(desktop.opened, QStringList{dir.filePath(QStringLiteral("GB-003.pdf"))});
}

// Passing false to StartBatch is the only difference from an ordinary batch; the stub's default is
// to open the last file.
TEST(PdfPrinterTest, WithoutOpeningTheLastFileNothingIsOpened)
{
    ScriptedPrompts prompts;
    RecordedDesktop desktop;
    SheetViewStub view(ThreeJobs(OutputFolder(QStringLiteral("no-open"))));
    view.StartBatch(false);
    ASSERT_TRUE(RunUntil([&] { return view.allDone > 0; }));
    EXPECT_TRUE(desktop.opened.isEmpty());
}

TEST(PdfPrinterTest, CancelAnsweredYesEndsTheBatchAtOnce)
{
    ScriptedPrompts prompts;
    prompts.buttonAnswers = {QMessageBox::Yes};
    RecordedDesktop desktop;
    const QString folder = OutputFolder(QStringLiteral("cancel-yes"));
    SheetViewStub view(ThreeJobs(folder));

    // The first file is written and the next job is on its way when the user cancels.
    view.StartBatch();
    // click() runs the button's handler before it returns, so the question has been asked and
    // answered, and the batch ended, without a turn of the event loop.
    view.pdf.Dialog()->findChild<QPushButton*>(QStringLiteral("cancel"))->click();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("正在输出PDF，您确定要结束PDF输出吗？"));
    EXPECT_EQ(view.allDone, 1);
    EXPECT_FALSE(view.pdf.IsRunning());

    // The events that were on their way do nothing any more.
    Settle();
    // An empty list after settling shows that the call for job 1 was dropped and not merely late;
    // allDone staying at 1 shows that the end is reported once.
    EXPECT_TRUE(view.nextJobs.empty());
    EXPECT_EQ(view.allDone, 1);
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("GB-001.pdf"))));
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("GB-002.pdf"))));
    // Cancelling does not undo finished work: the file already written stays and is the one
    // opened.
    EXPECT_EQ(desktop.opened, QStringList{QDir(folder).filePath(QStringLiteral("GB-001.pdf"))});
}

TEST(PdfPrinterTest, CancelAnsweredNoChangesNothing)
{
    ScriptedPrompts prompts;
    prompts.buttonAnswers = {QMessageBox::No};
    RecordedDesktop desktop;
    const QString folder = OutputFolder(QStringLiteral("cancel-no"));
    SheetViewStub view(ThreeJobs(folder));
    // The cancel comes from inside the call for job 1, before its pages are begun. After the No,
    // the stub carries on and prints that job as usual.
    view.beforeNextJob = [&](int job) {
        if (job == 1)
            view.pdf.Cancel();
    };

    view.StartBatch();
    ASSERT_TRUE(RunUntil([&] { return view.allDone > 0; }));
    EXPECT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(view.nextJobs, (std::vector<int>{1, 2}));
    EXPECT_EQ(view.allDone, 1);
    for (const char* name : {"GB-001.pdf", "GB-002.pdf", "GB-003.pdf"})
        EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(QLatin1String(name)))) << name;
}

namespace {

// A question that, like a modal message box, lets events and the job's end happen while it is
// open, then answers.
class OpenQuestion final : public UserPrompts {
public:
    // Installing itself makes this object answer the program's questions for as long as it lives;
    // the destructor takes it out again, so that no later question reaches a destroyed object.
    OpenQuestion(QMessageBox::StandardButton answer, std::function<void()> meanwhile)
        : m_answer(answer), m_meanwhile(std::move(meanwhile))
    {
        UserPrompts::Install(this);
    }
    ~OpenQuestion() override { UserPrompts::Install(nullptr); }

    QMessageBox::StandardButton Message(QWidget*, QMessageBox::Icon, const QString&, const QString&,
                                        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        // The order matters: first the given action runs, then the events it may have caused are
        // handled, and only then does the caller get its answer.
        ++asked;
        m_meanwhile();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return m_answer;
    }
    // The file and folder questions return empty results, as when a user closes such a dialog
    // without choosing.
    QStringList OpenFileNames(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString OpenFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString SaveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString ExistingDirectory(QWidget*, const QString&, const QString&) override { return {}; }

    int asked = 0;

private:
    QMessageBox::StandardButton m_answer;
    std::function<void()> m_meanwhile;
};

} // namespace

TEST(PdfPrinterTest, AFileFinishedWhileTheCancelQuestionIsOpenKeepsTheBatchGoing)
{
    RecordedDesktop desktop;
    const QString folder = OutputFolder(QStringLiteral("question-no"));
    SheetViewStub view(ThreeJobs(folder));
    // The user presses Cancel while the second job is being written; its file is finished while
    // the question is open, and the answer is No.
    OpenQuestion question(QMessageBox::No, [&] { view.pdf.EndJob(); });
    // The hook below prints job 1 by hand, so the stub must not print it a second time.
    view.skipJobs = {1};
    view.beforeNextJob = [&](int job) {
        if (job != 1)
            return;
        const Job& second = view.jobs[1];
        PdfPageOptions options;
        options.baseName = second.baseName;
        options.folder = second.folder;
        for (const Sheet& sheet : second.sheets) {
            options.paper = sheet.paper;
            view.pdf.BeginPage(options)->drawText(100, 100, sheet.text);
        }
        // The pages are begun but the job is not ended yet. Cancel opens the question, whose
        // action calls EndJob, so the file is finished before the No comes back; the batch must
        // still go on to job 2.
        view.pdf.Cancel();
    };

    view.StartBatch();
    ASSERT_TRUE(RunUntil([&] { return view.allDone > 0; }));
    EXPECT_EQ(question.asked, 1);
    EXPECT_EQ(view.nextJobs, (std::vector<int>{1, 2}));
    EXPECT_EQ(view.allDone, 1);
    for (const char* name : {"GB-001.pdf", "GB-002.pdf", "GB-003.pdf"})
        EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(QLatin1String(name)))) << name;
}

TEST(PdfPrinterTest, EventsThatComeWhileTheQuestionIsOpenEndWithAYes)
{
    RecordedDesktop desktop;
    const QString folder = OutputFolder(QStringLiteral("question-yes"));
    SheetViewStub view(ThreeJobs(folder));
    OpenQuestion question(QMessageBox::Yes, [] {});

    // The next job's event is already queued when the question opens; it waits, and Yes ends all.
    view.StartBatch();
    view.pdf.Cancel();
    // Lets anything still queued arrive after the Yes, so the empty list below proves that job 1
    // was given up and not just delayed.
    Settle();
    EXPECT_TRUE(view.nextJobs.empty());
    EXPECT_EQ(view.allDone, 1);
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("GB-002.pdf"))));
}

// Only the second job gets the bad folder, so the test shows both sides of the failure: the file
// before it is kept and the job after it is not started.
TEST(PdfPrinterTest, AFolderThatCannotBeWrittenGivesTheErrorLineAndEndsTheBatch)
{
    ScriptedPrompts prompts;
    RecordedDesktop desktop;
    const QString folder = OutputFolder(QStringLiteral("error"));
    // A folder below a plain file cannot exist, whoever runs the test.
    QFile blocker(QDir(folder).filePath(QStringLiteral("blocker")));
    // The plain file has to exist for the path below it to be impossible.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString unwritable = QDir(blocker.fileName()).filePath(QStringLiteral("sub"));
    std::vector<Job> jobs = ThreeJobs(folder);
    jobs[1].folder = unwritable;
    SheetViewStub view(std::move(jobs));

    view.StartBatch();
    ASSERT_TRUE(RunUntil([&] { return view.allDone > 0; }));
    EXPECT_EQ(view.errors, 1);
    EXPECT_EQ(view.allDone, 1);
    EXPECT_EQ(view.nextJobs, (std::vector<int>{1})); // the third job is never printed
    ASSERT_EQ(view.lines.size(), 1u);
    // The line carries the full path of the file that failed, followed by the message, so the
    // folder is part of what is compared.
    EXPECT_EQ(view.lines[0].first, 101);
    EXPECT_EQ(view.lines[0].second,
              QDir(unwritable).filePath(QStringLiteral("GB-002.pdf")) + QStringLiteral(" 输出PDF失败！"));
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("GB-001.pdf"))));
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("GB-003.pdf"))));
    // The batch still opens a file after an error: the last one that was completed, not the one
    // that failed.
    EXPECT_EQ(desktop.opened, QStringList{QDir(folder).filePath(QStringLiteral("GB-001.pdf"))});
}

// Whether the job is never printed or its page is refused, the outcome must be the same: one
// error, one line, one end of the batch and no call for job 2.
TEST(PdfPrinterTest, AJobThatCannotBePrintedEndsTheBatch)
{
    struct Case {
        const char* what;
        bool printed;  // the view tries to print the job
        PdfPaper paper; // of its sheet
    };
    const Case cases[] = {
        {"the view does not print it", false, Paper(2100, 2970)},
        {"its paper has no size", true, Paper(0, 0)},
        {"its paper is beyond 200 inches", true, Paper(2100, PdfJobWriter::kMaxSide + 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPrompts prompts;
        RecordedDesktop desktop;
        const QString folder = OutputFolder(QStringLiteral("unprinted"));
        std::vector<Job> jobs = ThreeJobs(folder);
        jobs[1].sheets = {{c.paper, QStringLiteral("never")}};
        // The cases share one folder, and a name used by no other job lets the check for a missing
        // file stand for this job alone.
        jobs[1].baseName = QStringLiteral("never");
        SheetViewStub view(std::move(jobs));
        // Here the printer gets neither a page nor an EndJob for job 1, so the batch must come to
        // its end without any further call from the view.
        if (!c.printed)
            view.skipJobs = {1};

        view.StartBatch();
        ASSERT_TRUE(RunUntil([&] { return view.allDone > 0; }));
        EXPECT_EQ(view.allDone, 1);
        EXPECT_EQ(view.errors, 1);
        EXPECT_EQ(view.lines.size(), 1u);
        EXPECT_EQ(view.nextJobs, (std::vector<int>{1}));
        EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("never.pdf"))));
    }
}

// Uses PdfJobWriter directly, without a batch or events. The file of the same name may be replaced
// only by a job whose pages could all be begun.
TEST(PdfPrinterTest, AnUnfinishedFileLeavesAnOlderFileOfThatNameAlone)
{
    const QString folder = OutputFolder(QStringLiteral("keep"));
    const QString path = QDir(folder).filePath(QStringLiteral("old.pdf"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();

    PdfJobWriter writer;
    PdfPageOptions options;
    options.baseName = QStringLiteral("old");
    options.folder = folder;
    options.paper = Paper(2100, 2970);
    ASSERT_NE(writer.BeginPage(options), nullptr);
    // A zero width makes the second page fail after a good first one. That spoils the whole job:
    // Finish returns false, although one page had been begun.
    options.paper = Paper(0, 2970);
    EXPECT_EQ(writer.BeginPage(options), nullptr);
    EXPECT_FALSE(writer.Finish());
    // The content is compared, not just the file's existence, because a half-written PDF under the
    // same name would also exist.
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old"));
}
