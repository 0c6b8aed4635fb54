#pragma once
// The fonts the program draws with in place of the fonts that drawings, settings and its own
// defaults name: one table, so that a text looks the same on every machine instead of taking
// whatever family fontconfig finds for a name that is not installed (Nimbus Sans on one machine,
// DejaVu Sans on another for "Arial").
//
// Every family named here comes with a Debian package that ./dev installs: "Liberation Sans",
// "Liberation Serif" and "Liberation Mono" (fonts-liberation2, metric-compatible with the
// Windows fonts they stand for) and "Noto Sans CJK SC" / "Noto Serif CJK SC" (fonts-noto-cjk,
// which also carry the Chinese characters that the Latin families lack).
#include <QString>
#include <QStringList>

namespace platform::fonts {

// The family that stands in for a face name or a font file name ("Arial", "arial.ttf", "宋体",
// "simsun.ttc"), matched without regard to case; empty when the table has none.
QString SubstituteFor(const QString& name);

// The family for text that no font draws: texts without a font, fonts found nowhere, characters
// the chosen family lacks.
QString FallbackFamily();

// The families to draw a face with, in order (Qt takes each character from the first that has
// it): the table's substitute, else the face itself when installed (a family the user chose
// from the installed ones), then the fallback. installedFamilies: the machine's families
// (QFontDatabase::families()).
QStringList FamiliesFor(const QString& face, const QStringList& installedFamilies);

// One line per entry of the table, "name -> family", for the documentation and the tests.
QStringList TableLines();

} // namespace platform::fonts
