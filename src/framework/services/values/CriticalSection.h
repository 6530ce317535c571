// The framework's lock: one recursive system critical section, owned by every framework object
// that more than one thread touches. CriticalSectionLock holds one for a scope.
#pragma once

#include "platform/sys/critical_section.h"

namespace Lumo {

class CriticalSection {
public:
    CriticalSection();
    ~CriticalSection();
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    // The holder may enter again; each enter needs its own leave.
    void enter();
    void leave();

private:
    win::CRITICAL_SECTION m_section;
};

// Must not outlive its critical section.
class CriticalSectionLock {
public:
    explicit CriticalSectionLock(CriticalSection& section);
    ~CriticalSectionLock();
    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

private:
    CriticalSection& m_section;
};

} // namespace Lumo
