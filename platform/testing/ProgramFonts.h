#pragma once
// For tests that compare pictures with reviewed ones: loads the font files of the families the
// program draws with (platform/FontSubstitutes) into the application explicitly, so that the
// glyphs come from these files and not from whatever else fontconfig finds on the machine.
#include <QString>

namespace platform::testing {

// Loads the files; an empty text when all were loaded, else which are missing and the package
// that brings them (./dev installs both).
QString LoadProgramFonts();

} // namespace platform::testing

// Fails the current test when the program's fonts cannot be loaded.
#define QD_LOAD_PROGRAM_FONTS()                                                                    \
    do {                                                                                           \
        const QString missingFonts = ::platform::testing::LoadProgramFonts();                      \
        ASSERT_TRUE(missingFonts.isEmpty()) << missingFonts.toStdString();                         \
    } while (0)
