// The framework's XML reader: hands a file to its caller one element at a time (start tag with
// attributes, end tag, text, instruction), checking that end tags match and counting lines for
// error messages. Lenient: unquoted values, attributes without values, collapsed text, and names
// that are no XML names (the first such name of a file is logged as a warning). The resource
// manager and the application layer's documents, settings and skins read through it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct PakFileHandle;

namespace Lumo {

// One element, filled by XMLParser::next_element; owned by the caller and reused.
class XMLElement {
public:
    enum Kind : std::int32_t {
        kind_none = 0,
        kind_start = 1,
        kind_end = 2,
        kind_text = 3,
        kind_instruction = 4, // a tag whose name begins with "?"
        kind_comment = 5,
    };

    std::int32_t kind = kind_none;
    std::wstring section;     // the open tags when the element began, joined by "/"
    std::wstring value;       // tag name, instruction name, or the text
    std::wstring instruction; // body of an instruction or comment
    std::map<std::wstring, std::wstring> attributes;
};

class XMLParser {
public:
    XMLParser();
    virtual ~XMLParser();

    // Opens through the pak layer and detects the encoding from the BOM.
    bool open_file(const std::string& path);
    // False at the end of the file or on an error; has_failed tells which.
    bool next_element(XMLElement* element);

    bool has_failed() const { return m_has_failed; }
    std::wstring get_error_text() const { return m_error_text; }
    std::string get_file_name() const { return m_file_name; }
    std::int32_t get_current_line() const { return m_line; }
    void fail(const std::wstring& text);

    void set_allow_comments(bool allow) { m_allow_comments = allow; }
    void set_force_utf8(bool force) { m_force_utf8 = force; }

protected:
    // Whether the open file is read as UTF-8: it began with the UTF-8 signature, or UTF-8 was
    // forced. The application layer's documents keep their encoding through it.
    bool reads_utf8() const { return m_reader == Reader::utf8; }
    // Whether it is read one byte per character: each byte became the character of that number.
    bool reads_bytes() const { return m_reader == Reader::bytes; }
    // Whether it began with a UTF-16 signature, either byte order.
    bool reads_utf16() const { return m_reader == Reader::utf16; }

private:
    enum class Reader { bytes, utf8, utf16 };

    bool next_char_(wchar_t* out);
    bool read_byte_(unsigned char* out);
    bool read_byte_char_(wchar_t* out);
    bool read_utf8_char_(wchar_t* out);
    bool read_utf16_char_(wchar_t* out);
    bool read_utf16_unit_(std::uint16_t* out);
    bool read_stored_unit_(std::uint16_t* out);
    void close_();
    // Forgets the file name, sets line 0 and the error; false.
    bool open_failed_(const std::string& path);
    // Logs the first name of the file that is not an XML name; the rest of the file says no more.
    void note_name_(const std::wstring& name);

    std::string m_file_name;
    std::wstring m_error_text;
    std::int32_t m_line = 0; // 1 after a successful open, 0 after a failed one
    PakFileHandle* m_file = nullptr;
    bool m_has_failed = false;
    bool m_allow_comments = false;    // false: comments are skipped
    std::vector<wchar_t> m_push_back; // read again before the file; the last entry first
    std::wstring m_section;           // the open tags, joined by "/"
    // The open tags, outermost first, each with the section path's length before it: an end tag
    // must match the last name whole, even when a lenient name holds a "/" itself.
    std::vector<std::pair<std::wstring, std::size_t>> m_open_tags;
    bool m_odd_name_noted = false; // the file's first name that is no XML name was logged
    Reader m_reader = Reader::utf8;
    bool m_force_utf8 = false;     // skip encoding detection
    bool m_first_char = false;     // a BOM may still come
    bool m_swap_bytes = false;     // UTF-16 input is big-endian
    std::int32_t m_unit_back = -1; // a UTF-16 unit read ahead after a CR; -1 when none
};

} // namespace Lumo
