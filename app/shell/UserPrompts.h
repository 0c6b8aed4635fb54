#pragma once
// Every message box and file dialog of the program goes through the installed prompts object.
// The program uses the Qt dialogs; tests install scripted answers (app/testing/ScriptedPrompts)
// so that nothing waits in a modal loop.
#include <QMessageBox>
#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

class UserPrompts {
public:
    virtual ~UserPrompts() = default;

    // A message box; returns the button the user pressed.
    virtual QMessageBox::StandardButton Message(QWidget* parent, QMessageBox::Icon icon,
                                                const QString& title, const QString& text,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton defaultButton) = 0;
    // File dialogs; an empty result means the user cancelled.
    virtual QStringList OpenFileNames(QWidget* parent, const QString& caption, const QString& dir,
                                      const QString& filter) = 0;
    virtual QString OpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
    virtual QString SaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
    virtual QString ExistingDirectory(QWidget* parent, const QString& caption, const QString& dir) = 0;
    // A modal dialog of the program's own, built and filled by the caller; returns its result
    // (QDialog::Accepted or QDialog::Rejected). Runs the dialog's own modal loop unless a
    // derived class answers it.
    virtual int RunDialog(QDialog& dialog);

    // The prompts in use: the Qt dialogs unless another object was installed.
    static UserPrompts& Current();
    // Installs prompts (not owned); nullptr restores the Qt dialogs.
    static void Install(UserPrompts* prompts);
};

// A message box titled with the program's name, through the installed prompts.
QMessageBox::StandardButton ShowMessage(const QString& text,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                        QMessageBox::Icon icon = QMessageBox::Information,
                                        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                        QWidget* parent = nullptr);
