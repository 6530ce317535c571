// Letter case by code page 1251's own letters, never the process locale: the small letter of a
// capital that the code page holds (basic Latin and Cyrillic, Ё and the other Slavic letters
// included). Used where a Part says the letters fold, such as the radio's alphabet.
#pragma once

namespace zorva {

// Every other character as it is.
wchar_t to_lower_cp1251_letter(wchar_t ch);

} // namespace zorva
