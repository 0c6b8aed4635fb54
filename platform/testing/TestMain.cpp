// Test main: every test process runs in a fresh home folder (HOME, XDG folders, TMPDIR), so tests
// never read or write the developer's own configuration, and Qt draws offscreen.
#include "platform/testing/FreshHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#ifdef QD_TEST_GUI
#include <QApplication>
#endif

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Listing tests needs no folders.
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind("--gtest_list_tests", 0) == 0)
            listing = true;
    std::optional<FreshHome> home;
    if (!listing)
        home.emplace();
    ::testing::InitGoogleTest(&argc, argv);
#ifdef QD_TEST_GUI
    QApplication app(argc, argv);
#endif
    return RUN_ALL_TESTS();
}
