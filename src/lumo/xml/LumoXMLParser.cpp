/*
 * Turns the parser's strings into real text or code page 1251 bytes; wide goes through narrow for
 * files read as bytes, so both undo the one-byte-per-character form alike.
 */
#include "lumo/xml/LumoXMLParser.h"

#include "zorva/text/text_helpers.h"

#include "platform/core/codepage.h"

namespace zorva::lumo::xml {

std::wstring LumoXMLParser::wide(const std::wstring& parsed) const {
    return reads_bytes() ? win::cp1251_to_wide(narrow(parsed)) : parsed;
}

std::string LumoXMLParser::narrow(const std::wstring& parsed) const {
    if (!reads_bytes())
        return to_narrow_string(parsed);
    std::string bytes;
    bytes.reserve(parsed.size());
    for (wchar_t c : parsed)
        bytes += static_cast<char>(static_cast<unsigned char>(c));
    return bytes;
}

} // namespace zorva::lumo::xml
