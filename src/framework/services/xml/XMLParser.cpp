/*
 * Turns a character stream into elements with a hand-written state machine. open_file picks one of
 * three decoders, next_char_ runs it behind a push-back stack, and next_element collects
 * characters until one element is complete. m_open_tags and m_section carry the nesting from one
 * call to the next. A self-closing tag is delivered as a start and an end by pushing the missing
 * end tag back as characters. Syntax errors are recorded through fail and end the call with false;
 * a successful open_file clears them.
 */
#include "framework/services/xml/XMLParser.h"

#include "framework/services/archive/pak.h"
#include "framework/services/text/strings.h"
#include "framework/services/xml/xml_names.h"
#include "zorva/log/LogChannel.h"

#include "platform/core/codepage.h"

namespace Lumo {

namespace {

bool is_space_(wchar_t c) {
    return c == L' ' || (c >= 9 && c <= 13);
}

bool ends_with_(const std::wstring& text, const wchar_t* tail) {
    std::wstring_view t(tail);
    return text.size() >= t.size() && text.compare(text.size() - t.size(), t.size(), t) == 0;
}

} // namespace

XMLParser::XMLParser() = default;

XMLParser::~XMLParser() {
    close_();
}

// The handle is set to null after closing, so open_file and the destructor can both call this
// whether or not a file is open.
void XMLParser::close_() {
    if (m_file)
        pak_fclose(m_file);
    m_file = nullptr;
}

// Only records the error; the file stays open. A later call replaces the text of an earlier one,
// and only a successful open_file resets the flag.
void XMLParser::fail(const std::wstring& text) {
    m_has_failed = true;
    m_error_text = text;
}

bool XMLParser::open_failed_(const std::string& path) {
    m_file_name.clear();
    m_line = 0;
    fail(L"Unable to open file " + win::cp1251_to_wide(path));
    return false;
}

bool XMLParser::open_file(const std::string& path) {
    close_();
    // Characters left from the previous file, such as a queued end tag, would otherwise be read
    // before the new one.
    m_push_back.clear();
    m_file = pak_fopen(path.c_str(), "r");
    if (!m_file)
        return open_failed_(path);
    m_reader = Reader::utf8;
    if (!m_force_utf8) {
        pak_fseek(m_file, 0, 2);
        std::int32_t size = pak_ftell(m_file);
        pak_fseek(m_file, 0, 0);
        m_reader = Reader::bytes;
        unsigned char bom[3] = {};
        if (size > 1 && pak_fread(bom, 1, 2, m_file) == 2 &&
            ((bom[0] == 0xFF && bom[1] == 0xFE) || (bom[0] == 0xFE && bom[1] == 0xFF)))
            m_reader = Reader::utf16;
        pak_fseek(m_file, 0, 0);
        if (m_reader == Reader::bytes && size > 2 && pak_fread(bom, 1, 3, m_file) == 3 &&
            bom[0] == 0xEF && bom[1] == 0xBB && bom[2] == 0xBF)
            m_reader = Reader::utf8;
        // The readers take the BOM again themselves.
        pak_fseek(m_file, 0, 0);
        // Text mode works on bytes: in 16-bit text it would end at a unit holding 0x1A ("Ě")
        // and join bytes 0D 0A of two units. A UTF-16 file is read as it is stored, and its
        // line ends are taken unit by unit.
        if (m_reader == Reader::utf16) {
            pak_fclose(m_file);
            m_file = pak_fopen(path.c_str(), "rb");
            if (!m_file)
                return open_failed_(path);
        }
    }
    m_unit_back = -1;
    m_file_name = path;
    m_section.clear();
    m_open_tags.clear();
    m_odd_name_noted = false;
    m_line = 1;
    m_has_failed = false;
    m_error_text.clear();
    m_first_char = true;
    m_swap_bytes = false;
    return true;
}

void XMLParser::note_name_(const std::wstring& name) {
    if (m_odd_name_noted || is_xml_name(name))
        return;
    m_odd_name_noted = true;
    zorva::log_warning.message("XML: ")
        << m_file_name << " line " << m_line << ": the name \"" << win::wide_to_cp1251(name)
        << "\" is not an XML name; it is read as it stands" << std::endl;
}

bool XMLParser::read_byte_(unsigned char* out) {
    return pak_fread(out, 1, 1, m_file) == 1;
}

bool XMLParser::read_byte_char_(wchar_t* out) {
    unsigned char byte;
    if (!read_byte_(&byte))
        return false;
    *out = byte;
    return true;
}

// Hands out the unit kept by read_utf16_unit_ before reading on. That unit already has its bytes
// in order, so it returns ahead of the swap.
bool XMLParser::read_stored_unit_(std::uint16_t* out) {
    if (m_unit_back >= 0) {
        *out = static_cast<std::uint16_t>(m_unit_back);
        m_unit_back = -1;
        return true;
    }
    unsigned char bytes[2];
    if (pak_fread(bytes, 2, 1, m_file) != 1)
        return false;
    // Assembled low byte first: the bytes 41 04 give 0x0441. With m_swap_bytes the halves trade
    // places, so 04 41 gives the same unit.
    std::uint16_t unit = static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
    if (m_swap_bytes)
        unit = static_cast<std::uint16_t>((unit >> 8) | (unit << 8));
    *out = unit;
    return true;
}

bool XMLParser::read_utf16_unit_(std::uint16_t* out) {
    if (!read_stored_unit_(out))
        return false;
    // CR LF reads as LF, as the text mode of an 8-bit file has it.
    std::uint16_t next;
    // A unit is read ahead only after a CR. In CR CR LF the first CR is delivered and the second
    // waits in m_unit_back, where it can still join the LF on the next call. A CR that ends the
    // file is delivered as it is.
    if (*out == L'\r' && read_stored_unit_(&next)) {
        if (next == L'\n')
            *out = next;
        else
            m_unit_back = next;
    }
    return true;
}

bool XMLParser::read_utf16_char_(wchar_t* out) {
    std::uint16_t unit;
    if (!read_utf16_unit_(&unit))
        return false;
    // The bytes FF FE assemble to 0xFEFF and need no swap; FE FF assemble to 0xFFFE and turn it
    // on. The flag must be set before the next unit is read.
    if (m_first_char) {
        m_first_char = false;
        if (unit == 0xFEFF || unit == 0xFFFE) {
            m_swap_bytes = unit == 0xFFFE;
            if (!read_utf16_unit_(&unit))
                return false;
        }
    }
    if (unit >= 0xD800 && unit <= 0xDFFF) {
        std::uint16_t second;
        if (!read_utf16_unit_(&second) || second < 0xDC00 || second > 0xDFFF)
            return false;
        *out = static_cast<wchar_t>(((unit & 0x3F) << 10) | (second & 0x3FF));
        return true;
    }
    *out = unit;
    return true;
}

// Takes the payload bits of the lead byte and appends six bits for each following byte: E2 82 AC
// starts as 2, becomes 0x82 and ends as 0x20AC. Malformed bytes are reported through fail, while
// the end of the file before a lead byte just gives false.
bool XMLParser::read_utf8_char_(wchar_t* out) {
    for (;;) {
        unsigned char lead;
        if (!read_byte_(&lead))
            return false;
        if (lead < 0x80) {
            *out = lead;
            return true;
        }
        int length = 0;
        std::uint32_t value = 0;
        if (lead >= 0xC0 && lead <= 0xDF) {
            length = 2;
            value = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            value = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF7) {
            length = 4;
            value = lead & 0x07;
        } else if (lead >= 0xF8 && lead <= 0xFB) {
            length = 5;
            value = lead & 0x03;
        }
        // Length 0 is left for continuation bytes and for leads from 0xFC up. The leads 0xC0 and
        // 0xC1 could only spell ASCII in two bytes, so they are refused too.
        bool refused = length == 0 || (length == 2 && lead < 0xC2);
        for (int i = 1; i < length && !refused; ++i) {
            unsigned char next;
            if (!read_byte_(&next) || (next & 0xC0) != 0x80) {
                refused = true;
                break;
            }
            // These second bytes would spell a value in more bytes than it needs: E0 80 begins a
            // value under 0x800, which fits in two.
            if (i == 1 && ((lead == 0xE0 && next < 0xA0) || (lead == 0xF0 && next < 0x90) ||
                           (lead == 0xF8 && next < 0x88)))
                refused = true;
            value = (value << 6) | (next & 0x3F);
        }
        if (!refused &&
            ((value >= 0xD800 && value <= 0xDFFF) || value == 0xFFFE || value == 0xFFFF))
            refused = true;
        if (refused) {
            fail(L"Illegal Character");
            return false;
        }
        if (value == 0xFEFF && m_first_char) {
            m_first_char = false;
            continue;
        }
        *out = static_cast<wchar_t>(value & 0xFFFF);
        return true;
    }
}

// Pushed-back characters are already decoded, so they bypass the reader. The stack is popped from
// its end, so several characters must be pushed in reverse order.
bool XMLParser::next_char_(wchar_t* out) {
    if (!m_push_back.empty()) {
        *out = m_push_back.back();
        m_push_back.pop_back();
        return true;
    }
    if (!m_file)
        return false;
    switch (m_reader) {
    case Reader::bytes:
        return read_byte_char_(out);
    case Reader::utf16:
        return read_utf16_char_(out);
    case Reader::utf8:
        return read_utf8_char_(out);
    }
    return false;
}

// Fills the element from scratch on each pass. Its section is the path before the tag takes
// effect: for b inside a, the start has the section "a" and the end has "a/b".
bool XMLParser::next_element(XMLElement* element) {
    for (;;) {
        element->kind = XMLElement::kind_none;
        element->section = m_section;
        element->value.clear();
        element->instruction.clear();
        element->attributes.clear();

        bool in_quotes = false;
        bool pending_space = false;
        bool got_end_quote = false;
        bool reading_attributes = false;
        bool reading_value = false;
        std::wstring name;
        std::wstring value;
        std::wstring last_name;

        auto complete_attribute = [&] {
            element->attributes[xml_decode_string(name)] = xml_decode_string(value);
            name.clear();
            value.clear();
            last_name.clear();
        };

        for (bool done = false; !done;) {
            wchar_t c;
            if (!next_char_(&c)) {
                // The input may end only between elements. Whitespace leaves the kind at none, so
                // blank space at the end of the file is no error, while unfinished text or an
                // unclosed tag is.
                if (element->kind != XMLElement::kind_none)
                    fail(L"Unexpected End of File");
                return false;
            }
            if (c == L'\n')
                ++m_line;

            if (element->kind == XMLElement::kind_comment) {
                element->instruction += c;
                if (c == L'>' && ends_with_(element->instruction, L"-->")) {
                    element->instruction.resize(element->instruction.size() - 3);
                    break;
                }
                continue;
            }
            if (element->kind == XMLElement::kind_instruction) {
                // Characters go to the name until the first whitespace, then to the body, which
                // keeps that whitespace. The end is looked for in whichever string is growing, so
                // an instruction without a body ends too.
                std::wstring& target = element->instruction.empty() && !is_space_(c)
                                           ? element->value
                                           : element->instruction;
                target += c;
                if (c == L'>' && ends_with_(target, L"?>")) {
                    target.resize(target.size() - 2);
                    break;
                }
                continue;
            }

            bool take = false;
            // A quote is kept only in text; in a tag it just delimits. While quotes are open,
            // brackets, slashes and spaces count as ordinary characters.
            if (c == L'"') {
                in_quotes = !in_quotes;
                if (element->kind == XMLElement::kind_none ||
                    element->kind == XMLElement::kind_text)
                    take = true;
                if (!in_quotes)
                    got_end_quote = true;
            } else if (in_quotes) {
                take = true;
            } else if (c == L'<') {
                if (element->kind == XMLElement::kind_text) {
                    m_push_back.push_back(c);
                    break;
                }
                if (element->kind != XMLElement::kind_none) {
                    fail(L"Unexpected '<'");
                    return false;
                }
                element->kind = XMLElement::kind_start;
            } else if (c == L'>') {
                if (element->kind == XMLElement::kind_start) {
                    bool closes_itself = false;
                    // A slash set off by a space was gathered as an attribute name. It is dropped
                    // here so that it is not stored as an attribute.
                    if (name == L"/") {
                        closes_itself = true;
                        name.clear();
                        value.clear();
                    } else {
                        // Finishes the attribute still being read. Its decoded name is kept
                        // because completing clears the raw one and the map is keyed by decoded
                        // names. With b="c"/ the slash after the quote landed in the value, so the
                        // stored "c/" is cut back to "c" below.
                        if (!name.empty()) {
                            std::wstring decoded = xml_decode_string(name);
                            complete_attribute();
                            last_name = decoded;
                        }
                        if (!last_name.empty()) {
                            std::wstring& stored = element->attributes[last_name];
                            if (!stored.empty() && stored.back() == L'/') {
                                stored = xml_decode_string(stored.substr(0, stored.size() - 1));
                                closes_itself = true;
                            }
                        } else if (!element->value.empty() && element->value.back() == L'/') {
                            element->value.pop_back();
                            closes_itself = true;
                        }
                    }
                    // The end tag is queued in reverse so that popping yields it in reading order,
                    // and the next call delivers it through the usual matching. The name goes back
                    // undecoded, as m_open_tags holds it.
                    if (closes_itself) {
                        std::wstring end_tag = L"</" + element->value + L">";
                        m_push_back.insert(m_push_back.end(), end_tag.rbegin(), end_tag.rend());
                    }
                    // The length is saved before the path grows, so the end tag can restore it
                    // without searching for a slash. With the path "a" and the tag b, 1 is stored
                    // and the path becomes "a/b".
                    m_open_tags.emplace_back(element->value, m_section.size());
                    if (!m_section.empty())
                        m_section += L'/';
                    m_section += element->value;
                } else if (element->kind == XMLElement::kind_end) {
                    if (m_open_tags.empty()) {
                        fail(L"Unexpected End");
                        return false;
                    }
                    const auto& [open_name, section_before] = m_open_tags.back();
                    if (open_name != element->value) {
                        fail(L"End '" + element->value + L"' Doesn't Match Start '" + open_name +
                             L"'");
                        return false;
                    }
                    // Both bound names refer into the last entry, so the path is cut before that
                    // entry is removed.
                    m_section.resize(section_before);
                    m_open_tags.pop_back();
                } else {
                    fail(L"Unexpected '>'");
                    return false;
                }
                done = true;
                continue;
            } else if (c == L'/' && element->kind == XMLElement::kind_start &&
                       element->value.empty()) {
                element->kind = XMLElement::kind_end;
            } else if (c == L'?' && element->kind == XMLElement::kind_start &&
                       element->value.empty()) {
                element->kind = XMLElement::kind_instruction;
            } else if (is_space_(c)) {
                // Whitespace is only noted here and acted on when a further character is taken.
                // Blanks around a text vanish that way, and a run between two words becomes one
                // space.
                if (!element->value.empty())
                    pending_space = true;
                if (element->kind == XMLElement::kind_start && element->value == L"!--")
                    element->kind = XMLElement::kind_comment;
            } else if (c <= 0x20) {
                fail(L"Illegal Character");
                return false;
            } else {
                take = true;
            }
            if (!take)
                continue;

            if (element->kind == XMLElement::kind_none)
                element->kind = XMLElement::kind_text;
            if (element->kind == XMLElement::kind_start) {
                if (pending_space) {
                    pending_space = false;
                    // The first space after the tag name starts the attributes. A later one ends
                    // an attribute unless its equals sign or value is still to come, so b = "c"
                    // stays one attribute. got_end_quote tells an empty quoted value from one that
                    // has not begun.
                    if (!reading_attributes) {
                        reading_attributes = true;
                        reading_value = false;
                    } else if ((!reading_value && c != L'=') ||
                               (reading_value && (!value.empty() || got_end_quote))) {
                        complete_attribute();
                        reading_value = false;
                    }
                }
                if (reading_attributes) {
                    if (c == L'=' && !in_quotes) {
                        reading_value = true;
                        got_end_quote = false;
                    } else {
                        (reading_value ? value : name) += c;
                    }
                } else {
                    element->value += c;
                }
            } else {
                if (pending_space) {
                    pending_space = false;
                    element->value += L' ';
                }
                element->value += c;
            }
        }

        if (!name.empty())
            complete_attribute();
        // Decoding waits until the element has been split, so a bracket or quote that it yields
        // cannot act as markup.
        element->value = xml_decode_string(element->value);
        if (element->kind == XMLElement::kind_start) {
            note_name_(element->value);
            for (const auto& attribute : element->attributes)
                note_name_(attribute.first);
        }
        // Skipping starts a new pass, which clears the element, so the caller sees just what
        // follows the comment.
        if (element->kind == XMLElement::kind_comment && !m_allow_comments)
            continue;
        return true;
    }
}

} // namespace Lumo
