#pragma once
// The packaging command of the main frame ("项目打包(&B)"): for the active project document it
// asks where to write the archive, then runs the packaging dialog with that path as its location.
// The packing's lines go to the output window and its progress to the status bar through the
// installed main window (MainWindowOutput).
#include "app/shell/CommandIds.h"

class CQuorelDelvanDoc;
class QString;
class QWidget;

// The archive name proposed in the save dialog: the document's title without "*" and ".bom",
// with ".zip", in the folder of the project file when it has one.
QString ProposedPackagePath(const CQuorelDelvanDoc& document);

// Runs the command over parent (the main window): the save dialog, then the packaging dialog
// through UserPrompts. The dialog's result; QDialog::Rejected when no path was chosen.
int RunProjectPackaging(QWidget* parent, CQuorelDelvanDoc& document);
