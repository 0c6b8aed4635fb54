#pragma once
// Allocation failure on demand for the geometry tests. The library allocates with the nothrow
// operator new; while a ScopedAllocationFailure lives, the nothrow allocation it names (counted
// on the calling thread from 0) returns null, and so does every later one.
class ScopedAllocationFailure {
public:
    explicit ScopedAllocationFailure(int after = 0);
    ~ScopedAllocationFailure();
    ScopedAllocationFailure(const ScopedAllocationFailure&) = delete;
    ScopedAllocationFailure& operator=(const ScopedAllocationFailure&) = delete;
};
