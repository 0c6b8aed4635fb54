#pragma once
// The plot-style table editor. No editor of plot-style tables comes with the program: the table is
// handed to the desktop, which opens it with the application the user chose for such files.
#include <QString>

class QWidget;

// Opens the plot-style table at path for editing; the outcome is not reported back.
void editPStyleTable(const QString& path, QWidget* parent);
