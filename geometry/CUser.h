#pragma once
// The cancel hook asked by long operations that have no work context. The program installs an
// Escape check on its user interface thread; every other thread has none and always answers no.
// The reactor-update flag is process-wide and switches the check off for all threads.
#include <atomic>

#include "geometry/CGeoObject.h"
#include "geometry/GeoDefs.h"

class CDelvanContex;

class CUser : public CGeoObject {
public:
    // Nonzero when the user pressed Escape since the last call; it consumes the pending key presses.
    using EscapeCheck = int (*)();

    CUser() = default;
    CUser(const CUser& other);
    CUser& operator=(const CUser& other);
    ~CUser() override;

    // 0 at once while the reactor flag is set; otherwise the calling thread's Escape check.
    int Canceled();
    void SetIsDoingReactorUpdate(bool updating);
    bool IsDoingReactorUpdate() const;

    // Installs (or, with null, removes) the Escape check of the calling thread.
    static void SetEscapeCheck(EscapeCheck check);
    // The library's one default user object, shared by all threads.
    static CUser& Default();

private:
    std::atomic<bool> m_bReactorUpdate{false};
};

// 13 when the context asks to stop, after setting its status to cancelled; 0 without a context.
GeoStatus GeoContextCancelled(CDelvanContex* context);
// 13 when the default user object reports Escape.
GeoStatus GeoUserCancelled();
