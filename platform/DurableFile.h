#pragma once
// Saving a file so that it is either replaced by the complete new contents or left as it was.
//
// QSaveFile alone is not enough: a write that stops short (a full disk, a file-size limit) leaves
// no error behind when part of the data went out, so commit() may put a truncated file in place of
// a good one. These helpers count what reached the file, sync it to the disk and only then let the
// new file take the old one's place.
#include <QByteArray>
#include <QString>

class QSaveFile;

namespace platform {

// Flushes the open save file, checks that the file on disk holds every byte written to it, syncs it
// and commits it. On any failure the writing is cancelled (the old file stays), false is returned
// and `error` (when given) says why.
bool CommitDurably(QSaveFile& file, QString* error = nullptr);

// Writes the bytes as the file at path: through a QSaveFile, every write checked, then
// CommitDurably. False, with the old file untouched and the reason in `error`, on any failure.
bool SaveFileDurably(const QString& path, const QByteArray& bytes, QString* error = nullptr);

} // namespace platform
