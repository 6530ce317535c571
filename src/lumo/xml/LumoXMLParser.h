// The framework's XML parser as the application layer's readers use it. It tells whether the
// file was read as UTF-8, and turns what it read into the texts the document means: a file
// without a signature holds code page 1251 bytes, which the parser hands on one byte per
// character.
#pragma once

#include "framework/services/xml/XMLParser.h"

#include <cstddef>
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

// Follows a file read element by element and tells whether it was read whole: no syntax error,
// no element left open (a file cut between two elements parses without an error), and no stop
// of the reader's own before the end. The flat readers call it for every element they get.
class WholeReadCheck {
public:
    void see(const Lumo::XMLElement& element) {
        if (element.kind == Lumo::XMLElement::kind_start)
            ++m_open;
        else if (element.kind == Lumo::XMLElement::kind_end && m_open > 0)
            --m_open;
    }
    // The reader stopped before the end (an element nested too deep).
    void stop() { m_stopped = true; }
    bool whole(const LumoXMLParser& parser) const {
        return !m_stopped && !parser.has_failed() && m_open == 0;
    }

private:
    std::size_t m_open = 0; // elements begun and not yet ended
    bool m_stopped = false;
};

} // namespace zorva::lumo::xml
