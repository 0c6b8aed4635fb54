// What the thread sanitizer is not to report in the test programs of the QD_TSAN build: reports
// that come from synchronisation it cannot see, not from races of this program.
extern "C" const char* __tsan_default_suppressions()
{
    return
        // The distribution's Qt is not instrumented. A callable that a thread queues for the user
        // interface thread (QMetaObject::invokeMethod, queued signals) is handed over through
        // Qt's event queue, whose locks the sanitizer does not see; its captures, written by one
        // thread and read by the other, look unsynchronised.
        "race:qobjectdefs_impl.h\n"
        "race:QMetaObject::invokeMethodImpl\n"
        // std::timed_mutex::try_lock_until with the steady clock locks through
        // pthread_mutex_clocklock, which this sanitizer does not intercept: it sees the unlock
        // alone.
        "mutex:ChangeLock\n";
}
