// The paths that README.md gives a user ("设置" → "设置(C)" → "修改..." → ...) and the toolbar
// buttons it names are followed through the program's own windows: the first step is a menu of
// the menu bar, the second an item of it, every further step a button or a tab of the dialog that
// the step before opened. Texts are compared as the windows show them ("设置(&C)" shows "设置(C)").
#include "app/shell/tests/FrameTestSupport.h"

#include <QAbstractButton>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>

using namespace frametest;

namespace {

struct ReadmePath {
    int line;
    QStringList steps;
};

QString ReadmeText()
{
    QFile file(QStringLiteral(QD_SOURCE_DIR "/README.md"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Every chain of two or more quoted texts joined by "→", wherever its lines break.
std::vector<ReadmePath> MenuPaths(const QString& text)
{
    static const QRegularExpression chain(QStringLiteral("\"[^\"\\n]+\"(?:\\s*→\\s*\"[^\"\\n]+\")+"));
    static const QRegularExpression quoted(QStringLiteral("\"([^\"\\n]+)\""));
    std::vector<ReadmePath> paths;
    for (auto it = chain.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        ReadmePath path{static_cast<int>(text.left(match.capturedStart()).count(QLatin1Char('\n'))) + 1, {}};
        for (auto step = quoted.globalMatch(match.captured()); step.hasNext();)
            path.steps << step.next().captured(1);
        paths.push_back(path);
    }
    return paths;
}

// The toolbar buttons named as toolbar "...".
QStringList ToolbarButtons(const QString& text)
{
    static const QRegularExpression named(QStringLiteral("toolbar \"([^\"\\n]+)\""));
    QStringList buttons;
    for (auto it = named.globalMatch(text); it.hasNext();)
        buttons << it.next().captured(1);
    return buttons;
}

// A text as the window shows it: without the mnemonic's '&' and the shortcut after a tab.
QString Shown(QString text)
{
    text = text.section(QLatin1Char('\t'), 0, 0);
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

// Follows steps through the dialog: a tab is chosen, a button that leads on is pressed (the dialog
// it opens is followed in turn), the last step only has to be there. Adds every step found to found.
void FollowInDialog(QDialog& dialog, QStringList steps, ScriptedPrompts& prompts, QStringList& found)
{
    while (!steps.isEmpty()) {
        const QString step = steps.takeFirst();
        bool stepFound = false;
        for (QTabWidget* tabs : dialog.findChildren<QTabWidget*>()) {
            for (int i = 0; i < tabs->count() && !stepFound; ++i) {
                if (Shown(tabs->tabText(i)) != step)
                    continue;
                // Pages are made when first shown: the next step may be on it.
                tabs->setCurrentIndex(i);
                QCoreApplication::processEvents();
                stepFound = true;
            }
            if (stepFound)
                break;
        }
        if (!stepFound) {
            for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
                if (Shown(button->text()) != step)
                    continue;
                stepFound = true;
                found << step;
                if (steps.isEmpty())
                    return;
                // The dialog the button opens takes the rest of the path.
                prompts.dialogAnswers.push_front([&prompts, &found, steps](QDialog& next) {
                    FollowInDialog(next, steps, prompts, found);
                    return int(QDialog::Rejected);
                });
                button->click();
                return;
            }
        }
        if (!stepFound)
            return;
        found << step;
    }
}

} // namespace

TEST_F(FrameTest, TheReadmesMenuPathsAndToolbarButtonsAreThoseOfTheProgram)
{
    const QString readme = ReadmeText();
    ASSERT_FALSE(readme.isEmpty());
    const std::vector<ReadmePath> paths = MenuPaths(readme);
    ASSERT_GE(paths.size(), 4u) << "the README's paths were not found";
    Start();
    CMainFrame& frame = Frame();
    frame.show();

    for (const ReadmePath& path : paths) {
        SCOPED_TRACE(testing::Message() << "README.md line " << path.line << ": "
                                        << path.steps.join(QStringLiteral(" → ")).toStdString());
        QMenu* menu = nullptr;
        for (QMenu* candidate : frame.NormalMenus())
            if (Shown(candidate->title()) == path.steps[0])
                menu = candidate;
        ASSERT_TRUE(menu) << "no menu " << path.steps[0].toStdString();
        // Items made when the menu opens (the BOM definitions) are there once it opens.
        emit menu->aboutToShow();
        QAction* item = nullptr;
        for (QAction* action : menu->actions())
            if (action->isVisible() && !action->isSeparator() && Shown(action->text()) == path.steps[1])
                item = action;
        ASSERT_TRUE(item) << "no item " << path.steps[1].toStdString() << " in the menu " << path.steps[0].toStdString();
        emit menu->aboutToHide();
        if (path.steps.size() == 2)
            continue;

        // The dialogs the item opens are followed through the prompts that tests answer.
        QStringList found;
        const QStringList rest = path.steps.mid(2);
        prompts.dialogAnswers.clear();
        prompts.dialogAnswers.push_back([&prompts = prompts, &found, rest](QDialog& dialog) {
            FollowInDialog(dialog, rest, prompts, found);
            return int(QDialog::Rejected);
        });
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
        EXPECT_EQ(found.join(QStringLiteral(" → ")).toStdString(), rest.join(QStringLiteral(" → ")).toStdString());
    }

    QStringList toolbarTexts;
    for (const QToolBar* bar : {frame.MainToolBar(), frame.PrintToolBar()})
        for (const QAction* action : bar->actions())
            toolbarTexts << Shown(action->iconText());
    const QStringList named = ToolbarButtons(readme);
    EXPECT_FALSE(named.isEmpty());
    for (const QString& button : named)
        EXPECT_TRUE(toolbarTexts.contains(button)) << "no toolbar button " << button.toStdString();
}
