/*
 * Object and tokens share one counted record: the object's destructor marks it dead, and whoever
 * drops the last reference frees it.
 */
#include "zorva/refs/VitalityInformer.h"

namespace zorva {

VitalityInformer::Token::Token(const Token& other) : m_record(other.m_record) {
    if (m_record)
        ++m_record->count;
}

VitalityInformer::Token& VitalityInformer::Token::operator=(const Token& other) {
    // Counting up before releasing keeps the record alive on self-assignment: 1, 2, 1 instead of
    // 0.
    if (other.m_record)
        ++other.m_record->count;
    release_();
    m_record = other.m_record;
    return *this;
}

VitalityInformer::Token::~Token() {
    release_();
}

void VitalityInformer::Token::release_() {
    if (m_record && --m_record->count == 0)
        delete m_record;
    m_record = nullptr;
}

VitalityInformer::~VitalityInformer() {
    if (!m_record)
        return;
    m_record->alive = false;
    if (--m_record->count == 0)
        delete m_record;
}

VitalityInformer::Token VitalityInformer::vitality_token() {
    if (!m_record)
        m_record = new Record{1, true}; // the object's own reference
    // The token takes over this reference; a first request leaves 2.
    ++m_record->count;
    return Token(m_record);
}

} // namespace zorva
