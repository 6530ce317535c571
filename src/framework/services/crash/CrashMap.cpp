/*
 * Rewrites the logical addresses in a finished crash report into names. The first "*.map" file in
 * the current folder is parsed once into two tables ordered by segment and offset, one of public
 * symbols and one of source lines. The report is then scanned colon by colon, and an address found
 * in the symbol table is replaced in place. Without a map file, or when it cannot be opened, the
 * report stays as it was.
 */
#include "framework/services/crash/CrashMap.h"

#include "framework/services/crash/CrashCatcher.h"
#include "framework/services/text/format.h"
#include "platform/fs/find_first_file.h"
#include "platform/fs/path_resolver.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <utility>

namespace Lumo {

namespace {

constexpr std::size_t k_line_room = 4096; // lines of up to 4095 characters
constexpr std::uint32_t k_map_undecorate_flags = 0x388;
constexpr std::size_t k_address_width = 13; // "SSSS:OOOOOOOO"

using Key = std::pair<std::uint32_t, std::uint32_t>; // segment, offset

struct SourceLine {
    std::string file;
    int line = 0;
};

// The length test comes first: a field cut short by the end of the text counts as no match, and
// substr() is not asked for a start beyond the end.
bool hex_field_(const std::string& line, std::size_t at, std::size_t length, std::uint32_t& out) {
    return at + length <= line.size() && crash_parse_hex(line.substr(at, length), out);
}

// The first entry not below the key, or the one before it when that one is not an exact offset
// hit; only an entry of the same segment counts, and never one that starts above the address
// (below the table's first entry nothing holds it).
template <class Value>
const std::pair<const Key, Value>* lookup_(const std::map<Key, Value>& table, const Key& key) {
    auto it = table.lower_bound(key);
    if (it == table.end())
        return nullptr;
    // With entries at 0001:00001000 and 0001:00001200, the key 0001:00001010 first finds 1200; the
    // step back gives 1000, which holds the address at +0x10.
    if (it != table.begin() && it->first.second != key.second)
        --it;
    if (it->first.first != key.first || it->first.second > key.second)
        return nullptr;
    return &*it;
}

void read_map_(std::FILE* file, std::map<Key, std::string>& symbols,
               std::map<Key, SourceLine>& lines) {
    std::string source;
    char buffer[k_line_room];
    while (std::fgets(buffer, sizeof buffer, file)) {
        std::string line = buffer;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        // A public symbol line has its segment in columns 1 to 4, the colon in column 5, the
        // offset in columns 6 to 13 and the name from column 21 to the next blank. A later entry
        // for the same address replaces the earlier one.
        if (line.size() > 5 && line[5] == ':') {
            std::uint32_t segment = 0;
            std::uint32_t offset = 0;
            if (line.size() > 22 && hex_field_(line, 1, 4, segment) &&
                hex_field_(line, 6, 8, offset) && line[20] == ' ') {
                std::size_t blank = line.find(' ', 21);
                if (blank != std::string::npos)
                    symbols[{segment, offset}] = line.substr(21, blank - 21);
            }
            continue;
        }
        if (line.rfind("Line numbers", 0) == 0) {
            std::size_t open = line.find('(');
            // "Line numbers for a.obj(C:\a.cpp) segment .text" gives "C:\a.cpp". The last closing
            // parenthesis is used, so a path may hold parentheses itself.
            std::size_t start = open == std::string::npos ? 0 : open + 1;
            std::size_t close = line.rfind(')');
            source =
                line.substr(start, close == std::string::npos || close < start ? std::string::npos
                                                                               : close - start);
            continue;
        }
        if (source.empty() || line.size() != 80)
            continue;
        // Four entries of 20 characters fill the line: the number in six, a blank, the segment in
        // four, a colon and the offset in eight. An entry whose fields are not hexadecimal is
        // skipped alone.
        for (std::size_t entry = 0; entry < 80; entry += 20) {
            std::uint32_t segment = 0;
            std::uint32_t offset = 0;
            if (!hex_field_(line, entry + 7, 4, segment) ||
                !hex_field_(line, entry + 12, 8, offset))
                continue;
            int number = 0;
            std::sscanf(line.substr(entry, 6).c_str(), "%d", &number);
            lines[{segment, offset}] = SourceLine{source, number};
        }
    }
}

std::string first_map_file_() {
    win::WIN32_FIND_DATAA found;
    win::HANDLE search = win::FindFirstFileA("*.map", &found);
    if (search == win::INVALID_HANDLE_VALUE)
        return {};
    std::string name = found.cFileName;
    win::FindClose(search);
    return name;
}

} // namespace

bool crash_parse_hex(const std::string& text, std::uint32_t& value) {
    value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        // "1F" gives 1 * 16 + 15 = 31. Beyond eight digits the upper ones are shifted out, so
        // callers pass fields of eight at most.
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return true;
}

void crash_map_file_lines(std::string& report) {
    std::string map_name = first_map_file_();
    if (map_name.empty())
        return;
    std::FILE* file = std::fopen(win::resolve_path(map_name).c_str(), "r");
    if (!file)
        return;
    std::map<Key, std::string> symbols;
    std::map<Key, SourceLine> lines;
    read_map_(file, symbols, lines);
    std::fclose(file);

    for (std::size_t p = report.find(':'); p != std::string::npos; p = report.find(':', p + 1)) {
        std::uint32_t segment = 0;
        std::uint32_t offset = 0;
        // A colon with fewer than four characters before it is refused first, since p - 4 would
        // wrap around. Colons in register lines or paths fail the digit tests.
        if (p < 4 || !hex_field_(report, p - 4, 4, segment) ||
            !hex_field_(report, p + 1, 8, offset))
            continue;
        Key key{segment, offset};
        const auto* symbol = lookup_(symbols, key);
        if (!symbol)
            continue;
        std::string text;
        if (!crash_undecorate(symbol->second, k_map_undecorate_flags, 4096, &text))
            text = symbol->second;
        std::uint32_t displacement = offset - symbol->first.second;
        if (displacement != 0)
            text += format_string("+0x%X", displacement);
        // The source line is extra: an address with a symbol but no line entry still gets its
        // name.
        if (const auto* line = lookup_(lines, key))
            text += format_string("\r\n    %s line %d +0x%X", line->second.file.c_str(),
                                  line->second.line, offset - line->first.second);
        report.replace(p - 4, k_address_width, text);
        // The scan goes on after the replacement, whose names may hold colons of their own.
        p = p - 4 + text.size() - 1;
    }
}

} // namespace Lumo
