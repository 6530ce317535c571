// The framework's XML parser as the application layer's readers use it. It tells whether the
// file was read as UTF-8, and turns what it read into the texts the document means: a file
// without a signature holds code page 1251 bytes, which the parser hands on one byte per
// character.
#pragma once

#include "framework/services/xml/XMLParser.h"

#include <string>

namespace zorva::lumo::xml {

class LumoXMLParser : public Lumo::XMLParser {
public:
    bool is_utf8() const { return reads_utf8(); }
    bool is_utf16() const { return reads_utf16(); }
    // A parsed name, value or text as wide text.
    std::wstring wide(const std::wstring& parsed) const;
    // The same in code page 1251; every byte of a code page 1251 file comes back as it was.
    std::string narrow(const std::wstring& parsed) const;
};

} // namespace zorva::lumo::xml
