// Small helpers of the application layer that several of its units share.
#pragma once

#include <string>
#include <type_traits>

namespace zorva::lumo {

// The integer in decimal, padded on the left with "0" to at least five characters, as a stream
// of width 5 and fill "0" writes it: the numbers of repeated list elements ("level.00001").
std::string zero_padded_5(int value);

// Each occurrence, searched from the start; the search goes on after the inserted value, so a
// value holding its own placeholder is not replaced again.
template <class Char>
void replace_all(std::basic_string<Char>& text,
                 const std::type_identity_t<std::basic_string<Char>>& placeholder,
                 const std::type_identity_t<std::basic_string<Char>>& value) {
    if (placeholder.empty())
        return;
    for (std::size_t at = text.find(placeholder); at != std::basic_string<Char>::npos;
         at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
}

} // namespace zorva::lumo
