// The per-object critical section and its scope guard.
#pragma once

#include <cstdint>

namespace kelvane {

// A non-recursive-by-contract mutual exclusion lock: a kernel32 critical
// section on Windows, a pthread mutex elsewhere. Not copyable or movable.
class ObjectLock {
public:
    ObjectLock();
    ~ObjectLock();
    ObjectLock(const ObjectLock&) = delete;
    ObjectLock& operator=(const ObjectLock&) = delete;

    void Enter();
    void Leave();

private:
    // Large and aligned enough for a CRITICAL_SECTION (24/40 bytes) or a
    // pthread_mutex_t (40 bytes on glibc x86_64).
    alignas(8) unsigned char storage_[64];
};

// Holds an ObjectLock for the lifetime of the guard.
class LockGuard {
public:
    explicit LockGuard(ObjectLock& lock) : lock_(lock) { lock_.Enter(); }
    ~LockGuard() { lock_.Leave(); }
    LockGuard(const LockGuard&) = delete;
    LockGuard& operator=(const LockGuard&) = delete;

private:
    ObjectLock& lock_;
};

}  // namespace kelvane
