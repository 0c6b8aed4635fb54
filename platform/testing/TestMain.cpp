// Test main: every test process runs in a fresh home folder (HOME, XDG folders, TMPDIR), so tests
// never read or write the developer's own configuration, and Qt draws offscreen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#ifdef QD_TEST_GUI
#include <QApplication>
#endif

namespace {

std::string MakeFreshHome()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "qd-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return {};
    const std::filesystem::path home(pattern);
    for (const char* sub : {".config", ".local/share", ".cache", "tmp"})
        std::filesystem::create_directories(home / sub);
    setenv("HOME", pattern.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
    setenv("TMPDIR", (home / "tmp").c_str(), 1);
    return pattern;
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Listing tests needs no folders.
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind("--gtest_list_tests", 0) == 0)
            listing = true;
    const std::string home = listing ? std::string() : MakeFreshHome();
    ::testing::InitGoogleTest(&argc, argv);
#ifdef QD_TEST_GUI
    QApplication app(argc, argv);
#endif
    const int result = RUN_ALL_TESTS();
    if (!home.empty() && !std::getenv("QD_KEEP_TEST_HOME")) {
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }
    return result;
}
