#include "zorva/text/letter_case.h"

namespace zorva {

wchar_t to_lower_cp1251_letter(wchar_t ch) {
    if (ch >= L'A' && ch <= L'Z')
        return static_cast<wchar_t>(ch + (L'a' - L'A'));
    if (ch >= 0x0410 && ch <= 0x042F) // А to Я
        return static_cast<wchar_t>(ch + 0x20);
    if (ch >= 0x0400 && ch <= 0x040F) // Ѐ to Џ: Ё, Ђ, Є, І, Ї, Ў and the others
        return static_cast<wchar_t>(ch + 0x50);
    if (ch == 0x0490) // Ґ
        return 0x0491;
    return ch;
}

} // namespace zorva
