#pragma once
// What the user reads of a failure of the drawing kit. The kit describes its errors in English
// for the tools that print what it read (tools/drawing-dump's JSON); reports that reach the user
// take the text of the error's code from the string tables instead.
#include "kit/db/Error.h"

#include <QString>

// The user's text for the kit's error on the file at path: the string table's text of its code
// ("文件不是图纸 ..."), for a file that does not open the reason (a folder, no permission); the
// kit's own description for a code without a text.
QString KitErrorText(const kit::Error& error, const QString& path);
