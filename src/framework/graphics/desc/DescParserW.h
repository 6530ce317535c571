// The reader of font descriptor files: cuts a file into commands, each command into words and
// nested lists, and hands every command to handle_command, which the font data implements. Also
// gives the command interpreter its argument conversions, with defined names resolved.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Lumo {

class DataElement;
class ListDataElement;
class SingleDataElementW;

class DescParserW {
public:
    DescParserW();

    // Stores the text as the error; false.
    virtual bool error(const std::wstring& text);
    // The last error's text; empty while there was none.
    const std::wstring& error_text() const { return m_error; }
    // The value defined under the name (any case), or null.
    virtual DataElement* find_define(const std::wstring& name);
    // Runs one command: the command name first, then its arguments.
    virtual bool handle_command(ListDataElement& command) = 0;
    virtual ~DescParserW();

    // Reads and runs the whole file; false when it cannot be opened or a command fails.
    bool load_file(const std::string& path);
    bool parse_line(const std::wstring& text);
    // Appends the words and lists of the text from the position (a local 0 when null).
    bool tokenize(const std::wstring& text, ListDataElement& out, bool inside_list,
                  std::int32_t* position);
    // A copy of the list with quoted words unquoted and names replaced by their values.
    bool dereference(const ListDataElement& source, ListDataElement& out);
    static bool is_literal(const std::wstring& word);
    static std::wstring unquote(const std::wstring& word);
    static std::wstring element_to_text(const DataElement* element);

    bool get_text(const DataElement* element, std::wstring& out);
    bool get_text_list(const DataElement* element, std::vector<std::wstring>& out);
    bool get_list(const DataElement* element, ListDataElement& out);
    bool get_int_list(const DataElement* element, std::vector<std::int32_t>& out);
    bool get_double_list(const DataElement* element, std::vector<double>& out);

protected:
    std::uint32_t m_command_separation = 1; // 1: a ";" outside quotes ends a command
    std::wstring m_error;                   // the last error's text
    std::int32_t m_current_line = 0; // line where the running command began; 0 outside a file
    std::wstring m_current_command;  // the command being collected
    // Upper-case names to their values; the values are deleted by the derived class.
    std::map<std::wstring, DataElement*> m_defines;
};

} // namespace Lumo
