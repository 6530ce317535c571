/*
 * Keeps a setting as text and converts it on each access. Assignments write the text form, and the
 * conversion operators parse it again through boost::lexical_cast, which accepts a number only if
 * the whole text is one: "5px" or an empty text raises a domain error.
 */
#include "zorva/lumo/ConfigAttribute.h"

#include "zorva/errors/raise.h"

#include <boost/lexical_cast.hpp>

namespace zorva::lumo {

namespace {

// The error names the conversion, as the callers' logs show it.
template <class T>
T number_(const std::string& text, int line, const char* function, const char* message) {
    // The line comes from the calling operator, so the error points there and not at this helper.
    // raise_domain_error must not return, as no value follows it.
    try {
        return boost::lexical_cast<T>(text);
    } catch (const boost::bad_lexical_cast&) {
        raise_domain_error(SourcePosition{__FILE__, line, function}, message);
    }
}

template <class T>
std::string text_(const T& value, int line) {
    try {
        return boost::lexical_cast<std::string>(value);
    } catch (const boost::bad_lexical_cast&) {
        raise_domain_error(
            SourcePosition{__FILE__, line, "zorva::lumo::ConfigAttribute::operator ="},
            "Cannot convert value to string");
    }
}

} // namespace

ConfigAttribute::operator bool() const {
    // Does not raise: whatever is neither "true" nor "1", "TRUE" included, reads as false.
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
    m_text = text_(value, __LINE__);
    return *this;
}

ConfigAttribute& ConfigAttribute::operator=(unsigned int value) {
    m_text = text_(value, __LINE__);
    return *this;
}

ConfigAttribute& ConfigAttribute::operator=(float value) {
    m_text = text_(value, __LINE__);
    return *this;
}

ConfigAttribute& ConfigAttribute::operator=(const std::string& text) {
    m_text = text;
    return *this;
}

// Without this overload a string literal would pick operator=(bool), since pointer to bool is a
// built-in conversion and std::string needs a user-defined one. Null is stored as empty text.
ConfigAttribute& ConfigAttribute::operator=(const char* text) {
    m_text = text ? text : "";
    return *this;
}

} // namespace zorva::lumo
