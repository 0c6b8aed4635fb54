// Qt's own texts in the program's language: the buttons and labels of the add-drawings dialog and
// of a question box are Chinese like the rest of the program, and the dialog says file sizes in
// one way. Pictures of both go beside the test program, to be looked at.
#include "app/shell/CAddFileDialog.h"
#include "app/shell/CommandIds.h"
#include "app/shell/tests/FrameTestSupport.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace frametest;

namespace {

// A single character from U+4E00 to U+9FFF is enough, so "保存(&S)" passes by its first character.
// "OK", an empty text and a text of Chinese punctuation alone do not pass.
bool HasChinese(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF; });
}

// Gathers the texts a user can read at this moment. isVisible() is false for every child of a
// window that is not shown yet, so the window has to be on screen first or the list comes back
// empty.
QStringList ButtonTexts(const QWidget& window)
{
    QStringList texts;
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
        if (button->isVisible() && !button->text().isEmpty())
            texts << button->text();
    return texts;
}

// A failed ASSERT here leaves only this helper; the test that called it carries on without the
// file.
void MakeFile(const QString& path, int bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(bytes, 'x'));
}

} // namespace

TEST_F(FrameTest, QtsOwnDialogTextsSpeakTheProgramsLanguage)
{
    Start();
    QTemporaryDir folder;
    MakeFile(folder.filePath(QStringLiteral("empty.dwg")), 0);
    MakeFile(folder.filePath(QStringLiteral("small.dwg")), 900);
    // The sizes are chosen for rounding up to whole KB: 0 bytes stay "0 KB", 900 bytes become "1
    // KB", and 3145733 bytes are five more than 3072 KB and become "3073 KB".
    MakeFile(folder.filePath(QStringLiteral("large.dxf")), 3 * 1024 * 1024 + 5);

    QStringList buttons, labels, sizes;
    prompts.dialogAnswers.push_back([&](QDialog& dialog) {
        auto& files = dynamic_cast<CAddFileDialog&>(dialog);
        files.setViewMode(QFileDialog::Detail);
        files.setDirectory(folder.path());
        files.resize(900, 560);
        files.show();
        // Qt's file model reads a folder in the background, so the rows arrive some time after
        // show(). Texts and sizes are read once all three files are listed.
        RunUntil([&files] {
            const auto* view = files.findChild<QTreeView*>();
            return view && view->model() && view->model()->rowCount(view->rootIndex()) == 3;
        }, 10000);
        buttons = ButtonTexts(files);
        for (const QLabel* label : files.findChildren<QLabel*>())
            if (label->isVisible() && !label->text().isEmpty())
                labels << label->text();
        if (const auto* view = files.findChild<QTreeView*>()) {
            const QAbstractItemModel* model = view->model();
            // Column 1 of Qt's file model is the size, already formatted as the dialog shows it.
            for (int row = 0; row < model->rowCount(view->rootIndex()); ++row)
                sizes << model->index(row, 1, view->rootIndex()).data().toString();
        }
        SaveScreenshot(files, QStringLiteral("qt-texts-add-drawings.png"));
        // Rejected ends the dialog as Cancel does.
        return int(QDialog::Rejected);
    });
    Action(ID_ADD_DRAWINGS)->trigger();
    // The loop below would pass on an empty list, so this also proves that the scripted answer ran
    // and found buttons.
    ASSERT_FALSE(buttons.isEmpty());
    for (const QString& text : buttons)
        EXPECT_TRUE(HasChinese(text)) << text.toStdString();
    EXPECT_FALSE(labels.filter(QStringLiteral("查找范围")).isEmpty()) << labels.join(u'|').toStdString();
    // The rows come in the dialog's own order; sorting as text gives a fixed one to compare with.
    sizes.sort();
    EXPECT_EQ(sizes, (QStringList{"0 KB", "1 KB", "3073 KB"}));

    QMessageBox question(QMessageBox::Question, QStringLiteral("VantorBOM"), QStringLiteral("是否保存对 图纸 的更改？"),
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, &Frame());
    // show() returns at once where exec() would wait for an answer.
    question.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&question));
    const QStringList answers = ButtonTexts(question);
    ASSERT_EQ(answers.size(), 3);
    for (const QString& text : answers)
        EXPECT_TRUE(HasChinese(text)) << text.toStdString();
    SaveScreenshot(question, QStringLiteral("qt-texts-question.png"));
}
