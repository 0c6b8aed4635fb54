#pragma once
// File-dialog filters from the string tables, which keep the "description|pattern|...||" form.
#include <QString>

// The filter as the Qt file dialogs take it: "description (pattern);;...". A description that
// names no pattern in parentheses gets its pattern appended.
QString QtFileFilter(const QString& tableFilter);
