#include "geometry/CUser.h"

#include "host/CDelvanContex.h"

namespace {
// Per thread: only the thread that installed a check (the user interface thread) ever sees one.
thread_local CUser::EscapeCheck t_escapeCheck = nullptr;
} // namespace

CUser::CUser(const CUser& other) : CGeoObject(other), m_bReactorUpdate(other.IsDoingReactorUpdate()) {}

CUser& CUser::operator=(const CUser& other)
{
    m_bReactorUpdate.store(other.IsDoingReactorUpdate());
    return *this;
}

CUser::~CUser() = default;

int CUser::Canceled()
{
    if (m_bReactorUpdate.load(std::memory_order_relaxed))
        return 0;
    const EscapeCheck check = t_escapeCheck;
    return check && check() ? 1 : 0;
}

void CUser::SetIsDoingReactorUpdate(bool updating)
{
    m_bReactorUpdate.store(updating, std::memory_order_relaxed);
}

bool CUser::IsDoingReactorUpdate() const
{
    return m_bReactorUpdate.load(std::memory_order_relaxed);
}

void CUser::SetEscapeCheck(EscapeCheck check)
{
    t_escapeCheck = check;
}

CUser& CUser::Default()
{
    static CUser user;
    return user;
}

GeoStatus GeoContextCancelled(CDelvanContex* context)
{
    if (!context || !context->IsSignaledCancel())
        return GEO_OK;
    context->SetStatus(DELV_CANCELLED);
    return GEO_CANCELLED;
}

GeoStatus GeoUserCancelled()
{
    return CUser::Default().Canceled() ? GEO_CANCELLED : GEO_OK;
}
