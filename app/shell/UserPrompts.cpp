/*
 * Sends message boxes and file dialogs through one replaceable object, which ShowMessage looks up
 * on every call, so an Install takes effect from the next prompt. With nothing installed, a static
 * object answers with Qt's own modal dialogs. The installed pointer is a plain global without a
 * lock, and Qt widgets belong to the GUI thread, so prompts should be shown and swapped there.
 */
#include "app/shell/UserPrompts.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>

namespace {

class QtPrompts final : public UserPrompts {
public:
    QMessageBox::StandardButton Message(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                        const QString& text, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) override
    {
        QMessageBox box(icon, title, text, buttons, parent);
        // NoButton means the caller has no preference; QMessageBox then picks the default itself.
        if (defaultButton != QMessageBox::NoButton)
            box.setDefaultButton(defaultButton);
        return static_cast<QMessageBox::StandardButton>(box.exec());
    }
    QStringList OpenFileNames(QWidget* parent, const QString& caption, const QString& dir,
                              const QString& filter) override
    {
        return QFileDialog::getOpenFileNames(parent, caption, dir, filter);
    }
    QString OpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter) override
    {
        return QFileDialog::getOpenFileName(parent, caption, dir, filter);
    }
    QString SaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter) override
    {
        return QFileDialog::getSaveFileName(parent, caption, dir, filter);
    }
    QString ExistingDirectory(QWidget* parent, const QString& caption, const QString& dir) override
    {
        return QFileDialog::getExistingDirectory(parent, caption, dir);
    }
};

QtPrompts g_qtPrompts;
// Not owned: an installed object must outlive its use here, or Current() returns a dangling
// reference.
UserPrompts* g_installed = nullptr;

} // namespace

int UserPrompts::RunDialog(QDialog& dialog)
{
    return dialog.exec();
}

UserPrompts& UserPrompts::Current()
{
    // Returns a reference in either case, so callers need no null check.
    return g_installed ? *g_installed : g_qtPrompts;
}

void UserPrompts::Install(UserPrompts* prompts)
{
    g_installed = prompts;
}

QMessageBox::StandardButton ShowMessage(const QString& text, QMessageBox::StandardButtons buttons,
                                        QMessageBox::Icon icon, QMessageBox::StandardButton defaultButton,
                                        QWidget* parent)
{
    // An empty display name falls back to the application name.
    const QString title = QApplication::applicationDisplayName().isEmpty()
                              ? QApplication::applicationName()
                              : QApplication::applicationDisplayName();
    return UserPrompts::Current().Message(parent, icon, title, text, buttons, defaultButton);
}
