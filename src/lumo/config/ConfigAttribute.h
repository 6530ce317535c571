// The text of one configuration value with its conversions to and from numbers and flags. The
// configuration stores and the flat XML reader hold their values as these.
#pragma once

#include <string>

namespace zorva::lumo {

class ConfigAttribute {
public:
    ConfigAttribute() = default;
    ConfigAttribute(std::string text) : m_text(std::move(text)) {}

    // True for "true" and "1" exactly; every other text is false.
    explicit operator bool() const;
    // The whole text as a number; anything else raises std::domain_error ("Cannot convert value
    // to Int", "... UInt", "... float").
    explicit operator int() const;
    explicit operator unsigned int() const;
    explicit operator float() const;

    // "true" or "false".
    ConfigAttribute& operator=(bool value);
    // Decimal digits; a float in the %g form with 9 significant digits.
    ConfigAttribute& operator=(int value);
    ConfigAttribute& operator=(unsigned int value);
    ConfigAttribute& operator=(float value);
    ConfigAttribute& operator=(const std::string& text);
    ConfigAttribute& operator=(const char* text);

    const std::string& text() const { return m_text; }

private:
    std::string m_text;
};

} // namespace zorva::lumo
