#pragma once
// The plot-style table editor. No editor of plot-style tables comes with the program: the table is
// handed to the desktop, which opens it with the application the user chose for such files.
#include <QString>

class QWidget;

// Opens the plot-style table at path for editing; when the desktop opens nothing (no application
// for such files, no launcher) a message over parent says so with the path. False then.
bool editPStyleTable(const QString& path, QWidget* parent);
