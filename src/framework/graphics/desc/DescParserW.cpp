/*
 * Turns descriptor text into commands and their arguments. load_file strips comments and gathers
 * characters up to an unquoted ";", then parse_line has tokenize build a list of words and nested
 * lists and passes it to handle_command. Words keep their quotes through this stage; dereference
 * and get_text remove them later and put values in place of defined names. A failing step returns
 * false up the chain, and load_file stops at the first one.
 */
#include "framework/graphics/desc/DescParserW.h"

#include "framework/graphics/desc/DataElement.h"
#include "framework/services/archive/pak.h"
#include "framework/services/text/numbers.h"
#include "framework/services/text/strings.h"

#include <memory>

namespace Lumo {

namespace {

std::wstring dereference_error_(const std::wstring& name) {
    return L"Unable to Dereference \"" + name + L"\"";
}

} // namespace

DescParserW::DescParserW() = default;

DescParserW::~DescParserW() = default;

// Returning false lets a failing step report and give up in one statement. An override must return
// false too, since callers pass the result on as their own.
bool DescParserW::error(const std::wstring& text) {
    m_error = text;
    return false;
}

// The name is upper-cased first, so a key stored in another case would never be found. The value
// still belongs to m_defines; callers duplicate it before keeping it.
DataElement* DescParserW::find_define(const std::wstring& name) {
    auto found = m_defines.find(wstring_to_upper(name));
    return found == m_defines.end() ? nullptr : found->second;
}

bool DescParserW::load_file(const std::string& path) {
    m_error.clear();
    m_current_line = 0;
    std::int32_t line_counter = 0;

    PakFileHandle* file = pak_fopen(path.c_str(), "rb");
    if (!file)
        return false;
    unsigned char bom[2] = {};
    bool utf16 = false;
    bool big_endian = false;
    // FF FE marks little-endian and FE FF big-endian 16-bit text. Without a mark the two bytes
    // belong to the text, so the file is rewound and read byte by byte.
    if (pak_fread(bom, 1, 2, file) == 2 &&
        ((bom[0] == 0xFF && bom[1] == 0xFE) || (bom[0] == 0xFE && bom[1] == 0xFF))) {
        utf16 = true;
        big_endian = bom[0] == 0xFE;
    } else {
        pak_fseek(file, 0, 0);
    }

    bool ended = false;
    auto next_char = [&](wchar_t* out) {
        if (ended)
            return false;
        if (utf16) {
            std::uint16_t unit = pak_fgetwc(file);
            if (big_endian)
                unit = static_cast<std::uint16_t>((unit >> 8) | (unit << 8));
            if (unit == 0xFFFF) {
                ended = true;
                return false;
            }
            *out = unit;
            return true;
        }
        int c = pak_fgetc(file);
        if (c < 0) {
            ended = true;
            return false;
        }
        *out = static_cast<wchar_t>(c & 0xFF);
        return true;
    };

    bool failed = false;
    while (!ended && !pak_feof(file)) {
        bool in_comment = false;
        bool line_start = true;
        bool in_single = false;
        bool in_double = false;
        bool backslash = false;
        wchar_t c;
        while (next_char(&c)) {
            if (c == L'\r')
                continue;
            if (c == L'\n')
                ++line_counter;
            // Indentation and blank lines are dropped, even inside a command that spans several
            // lines. A "#" starts a comment only as the first other character of a line or after a
            // separator.
            if (line_start) {
                if (c == L' ' || c == L'\t' || c == L'\n')
                    continue;
                line_start = false;
                if (c == L'#') {
                    in_comment = true;
                    continue;
                }
            }
            // A line break does not end a command; it is added to it, and tokenize treats it as a
            // separator outside quotes.
            if (c == L'\n') {
                line_start = true;
                if (in_comment) {
                    in_comment = false;
                    continue;
                }
            } else if (in_comment) {
                continue;
            }
            // Held back for one character so that a quote after it does not close the string, then
            // put back because tokenize has to make the same decision.
            if ((in_single || in_double) && c == L'\\' && !backslash) {
                backslash = true;
                continue;
            }
            if (c == L'\'' && !in_double && !backslash)
                in_single = !in_single;
            else if (c == L'"' && !in_single && !backslash)
                in_double = !in_double;
            else if (c == L';' && !in_single && !in_double && (m_command_separation & 1))
                break;
            if (backslash) {
                m_current_command += L'\\';
                backslash = false;
            }
            if (m_current_command.empty())
                m_current_line = line_counter + 1;
            m_current_command += c;
        }
        // Text after the last ";" runs as well. A failure leaves the loop, not the method, so that
        // the file is still closed.
        if (!m_current_command.empty() && !parse_line(m_current_command)) {
            failed = true;
            break;
        }
        m_current_command.clear();
    }
    m_current_command.clear();
    m_current_line = 0;
    pak_fclose(file);
    return !failed;
}

// Text without words succeeds and runs nothing, so stray separators are allowed. The first item
// names the command and therefore cannot be a list.
bool DescParserW::parse_line(const std::wstring& text) {
    ListDataElement command;
    if (!tokenize(text, command, false, nullptr))
        return false;
    if (command.m_values.empty())
        return true;
    if (command.m_values.front()->m_is_list)
        return error(L"Missing Command");
    return handle_command(command);
}

// Each "(" starts a nested call on the same text, and the shared position makes the outer call
// resume after the matching ")". In "a (b, c) d" the inner call begins at index 3 and returns with
// the position at 8.
bool DescParserW::tokenize(const std::wstring& text, ListDataElement& out, bool inside_list,
                           std::int32_t* position) {
    std::int32_t local = 0;
    std::int32_t& at = position ? *position : local;
    bool in_single = false;
    bool in_double = false;
    bool escape = false;
    SingleDataElementW* word = nullptr;

    // The word joins the list as soon as it starts, so it has an owner even when a later error
    // ends the scan.
    auto take = [&](wchar_t c) {
        if (!word) {
            word = new SingleDataElementW;
            out.m_values.push_back(word);
        }
        word->m_value += c;
    };

    for (;;) {
        if (at < 0 || static_cast<std::size_t>(at) >= text.size()) {
            if (in_single)
                return error(L"Unterminated Single Quotes");
            if (in_double)
                return error(L"Unterminated Double Quotes");
            if (inside_list)
                return error(L"Unterminated List");
            return true;
        }
        wchar_t c = text[at++];
        if (escape) {
            take(c);
            escape = false;
            continue;
        }
        // Both quote characters stay in the word, because later steps tell a string from a name by
        // its first character.
        if (c == L'\'' && !in_double)
            in_single = !in_single;
        else if (c == L'"' && !in_single)
            in_double = !in_double;
        if (c == L'\\') {
            escape = true;
        } else if (in_single || in_double) {
            take(c);
        } else if (c == L')') {
            if (inside_list)
                return true;
            return error(L"Unexpected List End");
        } else if (c == L'(') {
            if (word)
                return error(L"Unexpected List Start");
            auto list = std::make_unique<ListDataElement>();
            if (!tokenize(text, *list, true, &at))
                return false;
            out.m_values.push_back(list.release());
        } else if (c == L' ' || c == L'\t' || c == L'\n' || c == L',') {
            word = nullptr;
        } else {
            take(c);
        }
    }
}

// A defined value goes in as a duplicate and is not resolved again; a defined list stays one
// nested item. The result is cleared first, so it must not be the source, and after a failure it
// holds the items done so far.
bool DescParserW::dereference(const ListDataElement& source, ListDataElement& out) {
    out.clear();
    for (const DataElement* element : source.m_values) {
        if (element->m_is_list) {
            auto* list = new ListDataElement;
            out.m_values.push_back(list);
            if (!dereference(*static_cast<const ListDataElement*>(element), *list))
                return false;
            continue;
        }
        const std::wstring& text = static_cast<const SingleDataElementW*>(element)->m_value;
        if (text.empty() || text[0] == L'\'' || text[0] == L'"') {
            out.m_values.push_back(new SingleDataElementW(unquote(text)));
        } else if (is_literal(text)) {
            out.m_values.push_back(new SingleDataElementW(text));
        } else {
            DataElement* value = find_define(text);
            if (!value)
                return error(dereference_error_(text));
            out.m_values.push_back(value->duplicate());
        }
    }
    return true;
}

// The first character alone decides, so "-x" is a literal and dereference copies it without a
// lookup.
bool DescParserW::is_literal(const std::wstring& word) {
    if (word.empty())
        return false;
    wchar_t c = word[0];
    return (c >= L'0' && c <= L'9') || c == L'-' || c == L'+' || c == L'\'' || c == L'"';
}

// Drops quotes of the opening kind, but keeps one that directly follows another: 'it''s' gives
// it's.
std::wstring DescParserW::unquote(const std::wstring& word) {
    if (word.empty() || (word[0] != L'\'' && word[0] != L'"'))
        return word;
    const wchar_t quote = word[0];
    std::wstring out;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (word[i] != quote || (i > 0 && word[i - 1] == quote))
            out += word[i];
    return out;
}

std::wstring DescParserW::element_to_text(const DataElement* element) {
    if (!element->m_is_list)
        return static_cast<const SingleDataElementW*>(element)->m_value;
    std::wstring out = L"(";
    const auto& values = static_cast<const ListDataElement*>(element)->m_values;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            out += L", ";
        out += element_to_text(values[i]);
    }
    return out + L")";
}

// Unlike in dereference, an undefined name is no error: the word stands for itself. A list returns
// false without an error text.
bool DescParserW::get_text(const DataElement* element, std::wstring& out) {
    out.clear();
    if (element->m_is_list)
        return false;
    const std::wstring& text = static_cast<const SingleDataElementW*>(element)->m_value;
    if (DataElement* value = find_define(text)) {
        if (value->m_is_list)
            return false;
        out = unquote(static_cast<const SingleDataElementW*>(value)->m_value);
    } else {
        out = unquote(text);
    }
    return true;
}

// Takes a list written in place, whose names are resolved here, or the name of a defined list,
// which is copied as stored. An unknown name sets the error; a nested list only returns false.
bool DescParserW::get_text_list(const DataElement* element, std::vector<std::wstring>& out) {
    out.clear();
    ListDataElement list;
    if (element->m_is_list) {
        if (!dereference(*static_cast<const ListDataElement*>(element), list))
            return false;
    } else {
        const std::wstring& name = static_cast<const SingleDataElementW*>(element)->m_value;
        DataElement* value = find_define(name);
        if (!value)
            return error(dereference_error_(name));
        if (!value->m_is_list)
            return false;
        list = *static_cast<const ListDataElement*>(value);
    }
    for (const DataElement* item : list.m_values) {
        if (item->m_is_list) {
            out.clear();
            return false;
        }
        out.push_back(static_cast<const SingleDataElementW*>(item)->m_value);
    }
    return true;
}

bool DescParserW::get_list(const DataElement* element, ListDataElement& out) {
    if (element->m_is_list)
        return dereference(*static_cast<const ListDataElement*>(element), out);
    DataElement* value = find_define(static_cast<const SingleDataElementW*>(element)->m_value);
    if (!value || !value->m_is_list)
        return false;
    out = *static_cast<const ListDataElement*>(value);
    return true;
}

// Stops at the first text that is not a number and leaves the earlier values in the result, so the
// return value must be checked first.
bool DescParserW::get_int_list(const DataElement* element, std::vector<std::int32_t>& out) {
    out.clear();
    std::vector<std::wstring> texts;
    if (!get_text_list(element, texts))
        return false;
    for (const std::wstring& text : texts) {
        std::int32_t value;
        if (!string_to_int(text, value))
            return false;
        out.push_back(value);
    }
    return true;
}

bool DescParserW::get_double_list(const DataElement* element, std::vector<double>& out) {
    out.clear();
    std::vector<std::wstring> texts;
    if (!get_text_list(element, texts))
        return false;
    for (const std::wstring& text : texts) {
        double value;
        if (!string_to_double(text, value))
            return false;
        out.push_back(value);
    }
    return true;
}

} // namespace Lumo
