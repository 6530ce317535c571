/*
 * Ties a system critical section to the life of its object; the scope lock enters in its
 * constructor and leaves in its destructor, so early returns and exceptions release it too.
 */
#include "framework/services/values/CriticalSection.h"

namespace Lumo {

CriticalSection::CriticalSection() {
    win::InitializeCriticalSection(&m_section);
}

CriticalSection::~CriticalSection() {
    win::DeleteCriticalSection(&m_section);
}

void CriticalSection::enter() {
    win::EnterCriticalSection(&m_section);
}

void CriticalSection::leave() {
    win::LeaveCriticalSection(&m_section);
}

CriticalSectionLock::CriticalSectionLock(CriticalSection& section) : m_section(section) {
    m_section.enter();
}

CriticalSectionLock::~CriticalSectionLock() {
    m_section.leave();
}

} // namespace Lumo
