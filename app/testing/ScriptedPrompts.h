#pragma once
// Prompts for tests: every message box and file dialog is recorded and answered from queues that
// the test fills beforehand. An empty queue answers with the default (the box's default button,
// else its first button; no file). Installed for the object's lifetime.
#include "app/shell/UserPrompts.h"

#include <deque>
#include <functional>
#include <vector>

class ScriptedPrompts final : public UserPrompts {
public:
    struct Shown {
        QMessageBox::Icon icon;
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    };

    ScriptedPrompts();
    ~ScriptedPrompts() override;
    ScriptedPrompts(const ScriptedPrompts&) = delete;
    ScriptedPrompts& operator=(const ScriptedPrompts&) = delete;

    // Answers, used in order.
    std::deque<QMessageBox::StandardButton> buttonAnswers;
    std::deque<QStringList> fileAnswers;      // for OpenFileNames, OpenFileName, SaveFileName
    std::deque<QString> directoryAnswers;     // for ExistingDirectory
    // For RunDialog: each answer works the dialog (fills and clicks its controls, accepts or
    // rejects it) and returns the result. An empty queue rejects the dialog.
    std::deque<std::function<int(QDialog&)>> dialogAnswers;

    // What was asked.
    std::vector<Shown> messages;
    std::vector<QString> fileDialogCaptions;
    std::vector<QString> fileDialogDirs;      // the folder or proposed file name each file dialog got
    std::vector<QString> dialogTitles;

    QMessageBox::StandardButton Message(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                        const QString& text, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) override;
    QStringList OpenFileNames(QWidget* parent, const QString& caption, const QString& dir,
                              const QString& filter) override;
    QString OpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter) override;
    QString SaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter) override;
    QString ExistingDirectory(QWidget* parent, const QString& caption, const QString& dir) override;
    int RunDialog(QDialog& dialog) override;

private:
    QStringList NextFiles(const QString& caption, const QString& dir);
};
