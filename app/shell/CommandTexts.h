#pragma once
// The user texts of the commands, from the string tables:
//   - the menu item's text is string kMenuTextBase + id ("新建(&N)\tCtrl+N": mnemonic after '&',
//     the shortcut after a tab);
//   - a command's prompt and short tip are string id, "prompt\ntip", where the command has one;
//     otherwise the tip is the menu text without its mnemonic, shortcut and trailing dots.
// A text missing from the table keeps its built-in wording.
#include <QKeySequence>
#include <QString>

class CommandTexts {
public:
    static constexpr int kMenuTextBase = 100000;

    // The menu item's text with its mnemonic and without the shortcut.
    static QString MenuText(int id);
    // The shortcut shown in the menu text (after its tab); empty when it has none.
    static QKeySequence Shortcut(int id);
    // The short tip of toolbar buttons.
    static QString ToolTip(int id);
    // The prompt of the status bar.
    static QString StatusTip(int id);

    // A menu text without mnemonic ("(&N)" or '&'), shortcut and trailing dots.
    static QString PlainText(const QString& menuText);
};
