// ASCII case folding for names the system compares without case: archive entries, registry
// values, window classes, image keys. Only 'a'..'z' change, never by the process locale, so
// bytes of code page 1251 and other characters stay as they are.
#pragma once

#include <concepts>
#include <string>

namespace win {

template <std::integral Char>
constexpr Char ascii_upper(Char c) {
    return c >= Char('a') && c <= Char('z') ? static_cast<Char>(c - Char('a') + Char('A')) : c;
}

template <std::integral Char>
std::basic_string<Char> ascii_upper(std::basic_string<Char> text) {
    for (Char& c : text)
        c = ascii_upper(c);
    return text;
}

} // namespace win
