#pragma once
// Helpers shared by every test program.
#include <QString>

namespace platform::testing {

// Folder of the shared sample drawings and reference data ("../shared/data" beside the project),
// or an empty text when it is absent.
QString SharedDataDir();

// The fresh folder that this test process uses as its home and temporary folder.
QString TestHomeDir();

// True where the shared sample data must be read (CI sets QD_REQUIRE_SHARED_DATA=1): a test that
// needs it then fails when it is absent instead of being skipped.
bool SharedDataRequired();

} // namespace platform::testing

// Skips the current test, with a message, when the shared sample data is absent; fails it instead
// where the data is required.
#define QD_REQUIRE_SHARED_DATA()                                                                      \
    do {                                                                                              \
        if (::platform::testing::SharedDataDir().isEmpty()) {                                         \
            if (::platform::testing::SharedDataRequired())                                            \
                FAIL() << "shared sample data folder " QD_SHARED_DATA_DIR " not found, and "          \
                          "QD_REQUIRE_SHARED_DATA=1 requires it";                                     \
            GTEST_SKIP() << "shared sample data folder not found";                                    \
        }                                                                                             \
    } while (0)
