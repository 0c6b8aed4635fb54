/*
 * Answers the program's prompts from queues the test fills beforehand, and logs each prompt for
 * checking afterwards. Each answer is taken from the front and used once. With its queue empty, a
 * message box falls back to a button and the other prompts act as cancelled. Open and save dialogs
 * share one queue, while directory choices have their own.
 */
#include "app/testing/ScriptedPrompts.h"

#include <QDialog>

ScriptedPrompts::ScriptedPrompts()
{
    UserPrompts::Install(this);
}

ScriptedPrompts::~ScriptedPrompts()
{
    UserPrompts::Install(nullptr);
}

QMessageBox::StandardButton ScriptedPrompts::Message(QWidget*, QMessageBox::Icon icon, const QString& title,
                                                     const QString& text, QMessageBox::StandardButtons buttons,
                                                     QMessageBox::StandardButton defaultButton)
{
    messages.push_back({icon, title, text, buttons, defaultButton});
    if (!buttonAnswers.empty()) {
        const auto answer = buttonAnswers.front();
        buttonAnswers.pop_front();
        return answer;
    }
    if (defaultButton != QMessageBox::NoButton)
        return defaultButton;
    // Tries single bits from the lowest up, so Ok (0x400) with Cancel (0x400000) gives Ok.
    // Shifting the top bit out leaves 0, which ends the loop.
    for (unsigned bit = 1; bit != 0; bit <<= 1)
        if (buttons.testFlag(static_cast<QMessageBox::StandardButton>(bit)))
            return static_cast<QMessageBox::StandardButton>(bit);
    return QMessageBox::NoButton;
}

QStringList ScriptedPrompts::NextFiles(const QString& caption, const QString& dir)
{
    fileDialogCaptions.push_back(caption);
    fileDialogDirs.push_back(dir);
    if (fileAnswers.empty())
        return {};
    QStringList answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

QStringList ScriptedPrompts::OpenFileNames(QWidget*, const QString& caption, const QString& dir, const QString&)
{
    return NextFiles(caption, dir);
}

QString ScriptedPrompts::OpenFileName(QWidget*, const QString& caption, const QString& dir, const QString&)
{
    const QStringList files = NextFiles(caption, dir);
    // One queued list serves one call: its first entry is returned and the rest is dropped.
    return files.isEmpty() ? QString() : files.front();
}

QString ScriptedPrompts::SaveFileName(QWidget*, const QString& caption, const QString& dir, const QString&)
{
    const QStringList files = NextFiles(caption, dir);
    return files.isEmpty() ? QString() : files.front();
}

QString ScriptedPrompts::ExistingDirectory(QWidget*, const QString& caption, const QString& dir)
{
    fileDialogCaptions.push_back(caption);
    fileDialogDirs.push_back(dir);
    if (directoryAnswers.empty())
        return {};
    QString answer = directoryAnswers.front();
    directoryAnswers.pop_front();
    return answer;
}

int ScriptedPrompts::RunDialog(QDialog& dialog)
{
    dialogTitles.push_back(dialog.windowTitle());
    if (dialogAnswers.empty())
        return QDialog::Rejected;
    const auto answer = dialogAnswers.front();
    // Removed before it runs, so a dialog opened from within the answer takes the next one instead
    // of this one again.
    dialogAnswers.pop_front();
    return answer(dialog);
}
