#pragma once
// A fresh home folder for a test or benchmark process: HOME, the XDG folders and TMPDIR point into
// a new temporary folder while the object lives, so that the process never reads or writes the
// developer's own configuration. The folder is removed at the end unless QD_KEEP_TEST_HOME is set.
#include <string>

class FreshHome {
public:
    FreshHome();
    ~FreshHome();
    FreshHome(const FreshHome&) = delete;
    FreshHome& operator=(const FreshHome&) = delete;

    // The folder; empty when it could not be made (the environment is then left as it was).
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};
