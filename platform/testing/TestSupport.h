#pragma once
// Helpers shared by every test program.
#include <QString>

namespace platform::testing {

// Folder of the shared sample drawings and reference data ("../shared/data" beside the project),
// or an empty text when it is absent.
QString SharedDataDir();

// The fresh folder that this test process uses as its home and temporary folder.
QString TestHomeDir();

} // namespace platform::testing

// Skips the current test, with a message, when the shared sample data is absent.
#define QD_REQUIRE_SHARED_DATA()                                                   \
    do {                                                                           \
        if (::platform::testing::SharedDataDir().isEmpty())                        \
            GTEST_SKIP() << "shared sample data folder not found";                 \
    } while (0)
