#include "platform/object_lock.h"

#include <pthread.h>

#include <new>

namespace kelvane {

static_assert(sizeof(pthread_mutex_t) <= 64, "ObjectLock storage too small for pthread_mutex_t");
static_assert(alignof(pthread_mutex_t) <= 8, "ObjectLock storage not aligned for pthread_mutex_t");

namespace {
pthread_mutex_t* Mutex(unsigned char* storage) { return reinterpret_cast<pthread_mutex_t*>(storage); }
}  // namespace

ObjectLock::ObjectLock() { pthread_mutex_init(new (storage_) pthread_mutex_t, nullptr); }

ObjectLock::~ObjectLock() { pthread_mutex_destroy(Mutex(storage_)); }

void ObjectLock::Enter() { pthread_mutex_lock(Mutex(storage_)); }

void ObjectLock::Leave() { pthread_mutex_unlock(Mutex(storage_)); }

}  // namespace kelvane
