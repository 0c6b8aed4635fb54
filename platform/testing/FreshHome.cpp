/*
 * Makes a uniquely named folder with its subfolders and then exports the paths to the environment.
 * An empty m_path marks failure and tells the destructor that there is nothing to remove.
 */
#include "platform/testing/FreshHome.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

FreshHome::FreshHome()
{
    // The temporary folder is looked up before TMPDIR changes. mkdtemp replaces the X characters
    // in place.
    std::string pattern = (std::filesystem::temp_directory_path() / "qd-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return;
    m_path = pattern;
    const std::filesystem::path home(m_path);
    for (const char* sub : {".config", ".local/share", ".cache", "tmp"})
        std::filesystem::create_directories(home / sub);
    setenv("HOME", m_path.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
    setenv("TMPDIR", (home / "tmp").c_str(), 1);
}

FreshHome::~FreshHome()
{
    if (m_path.empty() || std::getenv("QD_KEEP_TEST_HOME"))
        return;
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}
