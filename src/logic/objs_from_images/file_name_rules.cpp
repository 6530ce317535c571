/*
 * Turns picture paths into the names that tie pictures together. Both parsers cut the path to its
 * stem and fold it to small letters first, so the suffix and the marker are looked for in one
 * spelling. A shadow leads back to its base picture's stem, a numbered state to its object name
 * and the stem of state 0.
 */
#include "logic/objs_from_images/file_name_rules.h"

#include "lib/paths/paths.h"

#include <cstddef>

namespace zorva::game::lib::objs_from_images {

namespace {

// The capitals of code page 1251 outside A-Z and А-Я with their small letters.
constexpr unsigned char k_other_capitals[][2] = {
    {0x80, 0x90}, {0x81, 0x83}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D},
    {0x8E, 0x9E}, {0x8F, 0x9F}, {0xA1, 0xA2}, {0xA3, 0xBC}, {0xA5, 0xB4},
    {0xA8, 0xB8}, {0xAA, 0xBA}, {0xAF, 0xBF}, {0xB2, 0xB3}, {0xBD, 0xBE},
};

// Adding 0x20 moves both ranges onto their small letters: 'A' 0x41 becomes 0x61, 0xC0 becomes
// 0xE0.
unsigned char lower_(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDF))
        return static_cast<unsigned char>(c + 0x20);
    for (const auto& pair : k_other_capitals)
        if (pair[0] == c)
            return pair[1];
    return c;
}

constexpr std::string_view k_shadow_suffix = "_shadow";
constexpr std::string_view k_state_marker = "_state_";

} // namespace

std::string lower_cp1251(std::string text) {
    for (char& c : text)
        c = static_cast<char>(lower_(static_cast<unsigned char>(c)));
    return text;
}

std::string shadow_base_name(const std::string& file_path) {
    const std::string stem = lower_cp1251(file_stem(file_path));
    // A stem of nothing but the suffix is refused too, since its base would be the empty text that
    // means no shadow.
    if (stem.size() <= k_shadow_suffix.size() || !stem.ends_with(k_shadow_suffix))
        return {};
    return stem.substr(0, stem.size() - k_shadow_suffix.size());
}

StateFileName parse_state_file_name(const std::string& file_path) {
    StateFileName parsed;
    parsed.stem = lower_cp1251(file_stem(file_path));
    const std::size_t at = parsed.stem.rfind(k_state_marker);
    if (at == std::string::npos) {
        parsed.name = parsed.stem;
        parsed.first_state_stem = parsed.stem;
        return parsed;
    }
    parsed.name = parsed.stem.substr(0, at);
    const std::size_t digits = at + k_state_marker.size();
    // Without digits the state stays 0; "door_state_12b" gives 1, then 1 * 10 + 2 = 12, and stops
    // at the b.
    for (std::size_t i = digits;
         i < parsed.stem.size() && parsed.stem[i] >= '0' && parsed.stem[i] <= '9'; ++i)
        parsed.state_index = parsed.state_index * 10 + unsigned(parsed.stem[i] - '0');
    parsed.first_state_stem = parsed.stem.substr(0, digits) + "0";
    return parsed;
}

} // namespace zorva::game::lib::objs_from_images
