/*
 * Backs each section with a heap-allocated std::recursive_mutex kept behind its untyped lock
 * pointer: initialise first, pair each successful enter with a leave on the same thread, and
 * delete once no thread holds it.
 */
#include "platform/sys/critical_section.h"

#include <mutex>

namespace win {

namespace {
std::recursive_mutex& mutex_of_(CRITICAL_SECTION* section) {
    return *static_cast<std::recursive_mutex*>(section->lock);
}
} // namespace

void InitializeCriticalSection(CRITICAL_SECTION* section) {
    section->lock = new std::recursive_mutex;
}

void DeleteCriticalSection(CRITICAL_SECTION* section) {
    delete static_cast<std::recursive_mutex*>(section->lock);
    section->lock = nullptr;
}

void EnterCriticalSection(CRITICAL_SECTION* section) {
    mutex_of_(section).lock();
}

BOOL TryEnterCriticalSection(CRITICAL_SECTION* section) {
    return mutex_of_(section).try_lock() ? TRUE : FALSE;
}

void LeaveCriticalSection(CRITICAL_SECTION* section) {
    mutex_of_(section).unlock();
}

} // namespace win
