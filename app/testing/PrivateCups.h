#pragma once
// The private CUPS server that tools/cups-test-server starts for the tests (./dev test does):
// CUPS_SERVER names its socket, QD_CUPS_JOB_DIR the folder its queue writes each job into
// (job-<id>.pdf, with job-<id>.txt holding the job's title and options), QD_CUPS_QUEUE the queue.
#include <QString>

class PrivateCups {
public:
    // The server's variables are set and its socket exists.
    static bool Available();
    // QD_REQUIRE_CUPS is set: a test that needs the server fails without it instead of skipping.
    static bool Required();
    static QString QueueName();
    static QString JobDir();
    // The document of the job with the given title, once the queue has written it; an empty
    // text when none came within the time.
    static QString WaitForJob(const QString& title, int timeoutMs = 30000);
};

// Skips the current test when the private CUPS server is absent, or fails it where the server
// is required (./dev test, CI).
#define QD_REQUIRE_CUPS()                                                                       \
    do {                                                                                        \
        if (!PrivateCups::Available()) {                                                        \
            if (PrivateCups::Required())                                                        \
                FAIL() << "QD_REQUIRE_CUPS is set but no private CUPS server runs "             \
                          "(tools/cups-test-server)";                                           \
            GTEST_SKIP() << "no private CUPS server (run the tests through tools/cups-test-server)"; \
        }                                                                                       \
    } while (0)
