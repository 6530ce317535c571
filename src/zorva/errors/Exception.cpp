/*
 * Keeps the message in a fixed array inside the exception, cut to fit. An empty message is filled
 * on the first what() through the virtual format(), which the constructors could not use because
 * the derived part does not exist yet at that point.
 */
#include "zorva/errors/Exception.h"

#include "zorva/errors/ErrorInfo.h"
#include "zorva/errors/type_name.h"

#include <cstdio>
#include <cstring>
#include <typeinfo>

namespace zorva {

Exception::Exception(const char* text) {
    set_message_(text);
}

Exception::Exception(const ErrorInfo& detail) {
    detail.text(m_message, k_message_size);
}

void Exception::set_message_(const char* text) {
    if (!text || !*text) {
        m_message[0] = 0;
        return;
    }
    std::size_t length = std::min(std::strlen(text), k_message_size - 1);
    std::memcpy(m_message, text, length);
    m_message[length] = 0;
}

const char* Exception::what() const noexcept {
    if (!m_message[0]) {
        try {
            // Building the type name may throw, and what() is noexcept, so a failure ends as an
            // empty message instead of terminating the program.
            format(m_message);
        } catch (...) {
            m_message[0] = 0;
        }
    }
    return m_message;
}

void Exception::format(char* buffer) const {
    std::string name = demangled_type_name(typeid(*this));
    std::size_t length = std::min(name.size(), k_message_size - 1);
    std::memcpy(buffer, name.data(), length);
    buffer[length] = 0;
}

namespace io {

Failure::Failure(const char* text) : Exception(text && *text ? text : "i/o error") {}

} // namespace io

void FactoryExc::format(char* buffer) const {
    std::snprintf(buffer, k_message_size, "Factory<%s> not found", m_factory_name.c_str());
}

} // namespace zorva
