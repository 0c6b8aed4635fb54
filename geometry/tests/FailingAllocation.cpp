#include "geometry/tests/FailingAllocation.h"

#include <cstddef>
#include <new>

// The nothrow forms are replaced for the whole test program. They forward to the ordinary
// operator new, so what they hand out is freed by the ordinary operator delete (also under the
// sanitizers, which check that allocation and release match).
namespace {
thread_local int t_allocationsLeft = -1;

bool NextAllocationFails()
{
    if (t_allocationsLeft < 0)
        return false;
    if (t_allocationsLeft == 0)
        return true;
    --t_allocationsLeft;
    return false;
}
} // namespace

ScopedAllocationFailure::ScopedAllocationFailure(int after)
{
    t_allocationsLeft = after;
}

ScopedAllocationFailure::~ScopedAllocationFailure()
{
    t_allocationsLeft = -1;
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (NextAllocationFails())
        return nullptr;
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    if (NextAllocationFails())
        return nullptr;
    try {
        return ::operator new[](size);
    } catch (...) {
        return nullptr;
    }
}
