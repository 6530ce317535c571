/*
 * Tests a name against fixed character ranges, with a narrower set for the first character than
 * for the rest.
 */
#include "framework/services/xml/xml_names.h"

namespace Lumo {

namespace {

bool in_(wchar_t c, wchar_t low, wchar_t high) {
    return c >= low && c <= high;
}

// The ranges of XML 1.0's NameStartChar; beyond ASCII, the letters of every script.
bool is_name_start_(wchar_t c) {
    return in_(c, L'a', L'z') || in_(c, L'A', L'Z') || c == L'_' || c == L':' ||
           in_(c, 0xC0, 0xD6) || in_(c, 0xD8, 0xF6) || in_(c, 0xF8, 0x2FF) ||
           in_(c, 0x370, 0x37D) || in_(c, 0x37F, 0x1FFF) || in_(c, 0x200C, 0x200D) ||
           in_(c, 0x2070, 0x218F) || in_(c, 0x2C00, 0x2FEF) || in_(c, 0x3001, 0xD7FF) ||
           in_(c, 0xF900, 0xFDCF) || in_(c, 0xFDF0, 0xFFFD) || in_(c, 0x10000, 0xEFFFF);
}

bool is_name_char_(wchar_t c) {
    return is_name_start_(c) || in_(c, L'0', L'9') || c == L'.' || c == L'-' || c == 0xB7 ||
           in_(c, 0x300, 0x36F) || in_(c, 0x203F, 0x2040);
}

} // namespace

// An empty name is refused before front and substr touch it. "a-1" passes, while "-a" and "1a"
// fail because a hyphen or digit may only follow a start character.
bool is_xml_name(std::wstring_view name) {
    if (name.empty() || !is_name_start_(name.front()))
        return false;
    for (wchar_t c : name.substr(1))
        if (!is_name_char_(c))
            return false;
    return true;
}

} // namespace Lumo
