/*
 * Holds a value as text alone: assignments format into m_text, and each conversion parses it
 * afresh, so an unreadable text raises when it is read, not when it is stored. The number
 * conversions share number_; the flag conversion compares and cannot fail.
 */
#include "lumo/config/ConfigAttribute.h"

#include "zorva/errors/raise.h"
#include "zorva/text/number_text.h"

namespace zorva::lumo {

namespace {

// The error names the conversion, as the callers' logs show it.
template <class T>
T number_(const std::string& text, int line, const char* function, const char* message) {
    if (std::optional<T> value = parse_number<T>(text))
        return *value;
    // No return follows, so this call must leave by throwing.
    raise_domain_error(SourcePosition{__FILE__, line, function}, message);
}

} // namespace

ConfigAttribute::operator bool() const {
    // A text of "2" converts to the int 2 yet is false here.
    return m_text == "true" || m_text == "1";
}

ConfigAttribute::operator int() const {
    return number_<int>(m_text, __LINE__, "zorva::lumo::ConfigAttribute::operator int",
                        "Cannot convert value to Int");
}

ConfigAttribute::operator unsigned int() const {
    return number_<unsigned int>(m_text, __LINE__,
                                 "zorva::lumo::ConfigAttribute::operator unsigned int",
                                 "Cannot convert value to UInt");
}

ConfigAttribute::operator float() const {
    return number_<float>(m_text, __LINE__, "zorva::lumo::ConfigAttribute::operator float",
                          "Cannot convert value to float");
}

ConfigAttribute& ConfigAttribute::operator=(bool value) {
    m_text = value ? "true" : "false";
    return *this;
}

ConfigAttribute& ConfigAttribute::operator=(int value) {
    m_text = number_text(value);
    return *this;
}

ConfigAttribute& ConfigAttribute::operator=(unsigned int value) {
    m_text = number_text(value);
    return *this;
}

ConfigAttribute& ConfigAttribute::operator=(float value) {
    m_text = number_text(value);
    return *this;
}

ConfigAttribute& ConfigAttribute::operator=(const std::string& text) {
    m_text = text;
    return *this;
}

// Without this overload a string literal would pick the bool one, since pointer to bool is a
// standard conversion and outranks building a std::string.
ConfigAttribute& ConfigAttribute::operator=(const char* text) {
    m_text = text ? text : "";
    return *this;
}

} // namespace zorva::lumo
