/*
 * Reloads marked values from edited sources into the running program. register_file ties a site to
 * a heap record and flags its source file as in use. The first reparse also searches the program's
 * image for markers and fills a table of sites by file key and value number; later ones reuse that
 * table. A reparse then reads the files in use, pairs marked parentheses with sites line by line
 * and stores the parsed literals in the sites' records. The table and the last change time are
 * shared without a lock, so calls must come one at a time.
 */
#include "framework/services/system/LiveConstants.h"

#include "framework/services/files/files.h"
#include "framework/services/text/format.h"
#include "platform/fs/path_resolver.h"
#include "platform/sys/memory.h"
#include "platform/win32/message_box.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

namespace Lumo {

namespace {

// The length leaves out the terminator. k_text_offset in the header adds the same 10, so a marker
// of another length means changing both.
constexpr char k_marker[] = "LUMOMODVAL";
constexpr std::size_t k_marker_length = 10;
constexpr std::size_t k_line_room = 8192; // lines of up to 8191 characters

struct SiteEntry {
    std::uint8_t* site = nullptr;
    int line = 0;
};

// register_file sets in_use and scan_block_ fills sites, in either order, so each may create the
// entry. The map's order by number lets scan_file_ walk the sites with one forward cursor.
struct FileRecord {
    bool in_use = false;
    std::map<int, SiteEntry> sites; // by the value's number
};

// Built at first use and never destroyed, so a value used while other static objects are built or
// torn down still finds it.
std::map<std::string, FileRecord>& file_table_() {
    static auto* table = new std::map<std::string, FileRecord>;
    return *table;
}

// 0 makes the next reparse scan the image; after that this holds the newest date seen, starting
// from the program file's.
std::int64_t g_last_change_time = 0;

std::string site_text_(const std::uint8_t* site) {
    return reinterpret_cast<const char*>(site + LiveConstants::k_text_offset);
}

bool is_letter_(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

bool is_digit_(char c) {
    return c >= '0' && c <= '9';
}

void show_(const std::string& text, const char* title, win::UINT icon) {
    win::MessageBoxA(nullptr, text.c_str(), title, icon);
}

// The format must take a string and then an int. The constant false lets callers report and give
// up in one return.
bool fail_(const char* format, const std::string& key, int line) {
    show_(format_string(format, key.c_str(), line), "MODVAL ERROR", win::MB_ICONERROR);
    return false;
}

// The image is read as raw bytes, padding between globals included, which the address
// sanitizer would take for overflows.
__attribute__((no_sanitize("address"))) bool marker_at_(const std::uint8_t* at) {
    for (std::size_t i = 0; i < k_marker_length; ++i)
        if (at[i] != static_cast<std::uint8_t>(k_marker[i]))
            return false;
    return true;
}

__attribute__((no_sanitize("address"))) std::string text_at_(const std::uint8_t* at,
                                                             const std::uint8_t* end) {
    std::string text;
    for (; at < end && *at; ++at)
        text += static_cast<char>(*at);
    // A text that reaches the end without a 0 byte comes back empty, which split_site_text
    // rejects.
    return at < end ? text : std::string();
}

// Records the block's sites; true when it held one.
__attribute__((no_sanitize("address"))) bool scan_block_(std::uint8_t* begin, std::uint8_t* end) {
    bool found = false;
    if (end - begin < static_cast<std::ptrdiff_t>(LiveConstants::k_text_offset))
        return false;
    // Starting k_marker_offset in keeps the computed site inside the block, and the bound leaves
    // at least one byte for the text after the marker.
    for (std::uint8_t* at = begin + LiveConstants::k_marker_offset; at + k_marker_length < end;
         ++at) {
        if (*at != static_cast<std::uint8_t>(k_marker[0]) || !marker_at_(at))
            continue;
        std::string key;
        int number = 0;
        int line = 0;
        // The marker's bytes can occur elsewhere, as in k_marker itself, so a hit counts only when
        // a well-formed site text follows.
        if (!LiveConstants::split_site_text(text_at_(at + k_marker_length, end), &key, &number,
                                            &line))
            continue;
        std::uint8_t* site = at - LiveConstants::k_marker_offset;
        file_table_()[key].sites[number] = SiteEntry{site, line};
        found = true;
    }
    return found;
}

// Scanning state carried from one line to the next.
struct LineScan {
    bool in_string = false;       // a literal continued by a final backslash
    bool in_line_comment = false; // a line comment continued by a final backslash
    bool in_block_comment = false;
};

bool ends_in_backslash_(const std::string& line) {
    return !line.empty() && line.back() == '\\';
}

// The end of a literal opened before from, or npos.
std::size_t closing_quote_(const std::string& line, std::size_t from) {
    for (std::size_t j = from; j < line.size(); ++j) {
        if (line[j] == '\\') {
            // Skips the escaped character, so an escaped quote does not close the literal; a final
            // backslash takes j past the end and gives npos.
            ++j;
            continue;
        }
        if (line[j] == '"')
            return j;
    }
    return std::string::npos;
}

// Accepts M( and M1( to M9( unless a letter stands right before the M: "x = M2(5)" counts,
// "FROM(5)" does not.
bool marker_before_(const std::string& line, std::size_t paren) {
    if (paren >= 2 && line[paren - 1] == 'M')
        return !is_letter_(line[paren - 2]);
    if (paren >= 2 && line[paren - 1] >= '1' && line[paren - 1] <= '9' && line[paren - 2] == 'M')
        return paren == 2 || !is_letter_(line[paren - 3]);
    return false;
}

bool store_value_(const std::string& key, int line_number, const char* literal,
                  std::uint8_t* site) {
    std::string text;
    std::int32_t integer = 0;
    double real = 0;
    // The order matters: "7)" would also pass as a real, so integers come first. A parser that
    // fails leaves 0 or an empty text, so "2.5)" stores integer 0, real 2.5 and no text.
    if (!LiveConstants::parse_string(literal, &text) &&
        !LiveConstants::parse_integer(literal, &integer) &&
        !LiveConstants::parse_real(literal, &real))
        return fail_("ERROR in %s on line %d.  Parsing Error.", key, line_number);
    LiveConstants::ValueRecord* record = nullptr;
    // A nonzero state byte means the site has no record yet. Otherwise the address field holds
    // one, and registering again would replace it.
    if (site[0] != 0) {
        record = LiveConstants::register_file(site);
    } else {
        std::memcpy(&record, site + LiveConstants::k_address_offset, sizeof record);
    }
    record->integer = integer;
    record->real = real;
    record->text = text;
    record->overridden = 1;
    return true;
}

bool scan_file_(const std::string& key, FileRecord& file, std::FILE* stream) {
    LineScan scan;
    // Relies on source lines rising with the value numbers: the cursor only moves forward.
    auto cursor = file.sites.begin();
    char buffer[k_line_room];
    int line_number = 0;
    while (std::fgets(buffer, sizeof buffer, stream)) {
        ++line_number;
        std::string line = buffer;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        std::size_t i = 0;
        if (scan.in_line_comment) {
            scan.in_line_comment = ends_in_backslash_(line);
            continue;
        }
        if (scan.in_block_comment) {
            std::size_t end = line.find("*/");
            if (end == std::string::npos)
                continue;
            scan.in_block_comment = false;
            i = end + 2;
        }
        if (scan.in_string) {
            std::size_t end = closing_quote_(line, 0);
            if (end == std::string::npos) {
                if (!ends_in_backslash_(line))
                    return fail_("ERROR in %s on line %d: Error parsing quotes", key, line_number);
                continue;
            }
            scan.in_string = false;
            i = end + 1;
        }
        // Reset for each line, so a slash ending one line and a star beginning the next do not
        // open a comment.
        char previous = 0;
        for (; i < line.size(); ++i) {
            char c = line[i];
            if (c == '"') {
                std::size_t end = closing_quote_(line, i + 1);
                if (end == std::string::npos) {
                    if (!ends_in_backslash_(line))
                        return fail_("ERROR in %s on line %d: Error parsing quotes", key,
                                     line_number);
                    scan.in_string = true;
                    break;
                }
                i = end;
                previous = 0;
                continue;
            }
            if (c == '/' && previous == '/') {
                scan.in_line_comment = ends_in_backslash_(line);
                break;
            }
            if (c == '*' && previous == '/') {
                // Starts after the star, so the star that opens the comment cannot also close it.
                std::size_t end = line.find("*/", i + 1);
                if (end == std::string::npos) {
                    scan.in_block_comment = true;
                    break;
                }
                i = end + 1;
                previous = 0;
                continue;
            }
            if (c == '(' && marker_before_(line, i)) {
                while (cursor != file.sites.end() && cursor->second.line < line_number)
                    ++cursor;
                if (cursor != file.sites.end() && cursor->second.line == line_number) {
                    std::uint8_t* site = cursor->second.site;
                    ++cursor;
                    if (!store_value_(key, line_number, line.c_str() + i + 1, site))
                        return false;
                }
            }
            previous = c;
        }
    }
    // Text left open at the end of the file fails the reparse, though values stored up to here
    // stay stored.
    if (scan.in_string)
        return fail_("ERROR in %s on line %d: Error parsing quotes", key, line_number);
    if (scan.in_line_comment)
        return fail_("ERROR in %s on line %d: Error parsing c++ comment", key, line_number);
    if (scan.in_block_comment)
        return fail_("ERROR in %s on line %d: Error parsing c comment", key, line_number);
    return true;
}

} // namespace

// This flag is how reparse knows which files to read. A site text that does not split still gets a
// record but flags no file.
LiveConstants::ValueRecord* LiveConstants::register_file(std::uint8_t* site) {
    std::string key;
    int number = 0;
    int line = 0;
    if (split_site_text(site_text_(site), &key, &number, &line))
        file_table_()[key].in_use = true;
    return patch_site(site);
}

LiveConstants::ValueRecord* LiveConstants::patch_site(std::uint8_t* site) {
    // The site lies in writable data, so no page protection changes for the write. Records live
    // to the end of the process; the list keeps them reachable, as a site's unaligned address
    // field is no pointer to a leak checker.
    static auto* records = new std::vector<ValueRecord*>;
    auto* record = new ValueRecord;
    records->push_back(record);
    // The 0 tells store_value_ that the address field is valid, so both writes belong together.
    site[0] = 0;
    std::memcpy(site + k_address_offset, &record, sizeof record);
    return record;
}

bool LiveConstants::split_site_text(const std::string& text, std::string* key, int* number,
                                    int* line) {
    std::size_t at = text.size();
    auto digits_back = [&] {
        std::size_t end = at;
        while (at > 0 && is_digit_(text[at - 1]))
            --at;
        return at < end;
    };
    if (!digits_back() || at == 0 || text[at - 1] != ',')
        return false;
    --at;
    if (!digits_back() || at == 0)
        return false;
    if (std::sscanf(text.c_str() + at, "%d,%d", number, line) != 2)
        return false;
    *key = text.substr(0, at);
    return true;
}

bool LiveConstants::parse_string(const char* text, std::string* value) {
    if (text[0] != '"')
        return false;
    std::string out;
    for (std::size_t i = 1;; ++i) {
        char c = text[i];
        if (c == 0)
            return false;
        if (c == '"')
            break;
        if (c == '\\') {
            // A 0 after the backslash falls to the default case, so the scan does not run past the
            // terminator.
            switch (text[++i]) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            default:
                return false;
            }
            continue;
        }
        out += c;
    }
    *value = out;
    return true;
}

bool LiveConstants::parse_integer(const char* text, std::int32_t* value) {
    *value = 0;
    if (is_letter_(text[0]) || text[0] == '_') {
        std::size_t length = 0;
        while (is_letter_(text[length]) || is_digit_(text[length]) || text[length] == '_')
            ++length;
        auto found = named_integers().find(std::string(text, length));
        if (found == named_integers().end())
            return false;
        *value = found->second;
        return true;
    }
    std::size_t i = 0;
    bool negative = text[0] == '-';
    if (negative)
        ++i;
    // Unsigned, so large values wrap: "0xFFFFFFFF)" gives -1.
    std::uint32_t magnitude = 0;
    bool hex = false;
    for (;; ++i) {
        char c = text[i];
        // The x counts at index 1 only: "0x1F)" gives 31, while "-0x10)" stops at its x and fails.
        if (i == 1 && (c == 'x' || c == 'X') && magnitude == 0 && !hex) {
            hex = true;
            continue;
        }
        int digit = -1;
        if (is_digit_(c))
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            break;
        magnitude = magnitude * (hex ? 16u : 10u) + static_cast<std::uint32_t>(digit);
    }
    // Requiring the parenthesis right after the digits leaves "2.5)" to parse_real and refuses
    // expressions such as "2+3)".
    if (text[i] != ')')
        return false;
    *value = static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
    return true;
}

bool LiveConstants::parse_real(const char* text, double* value) {
    *value = 0;
    std::size_t i = 0;
    bool negative = text[0] == '-';
    if (negative)
        ++i;
    double number = 0;
    for (; is_digit_(text[i]); ++i)
        number = number * 10 + (text[i] - '0');
    // For "-1.5f)" the whole digits give 1, the fraction adds 5 * 0.1, the f is stepped over and
    // the sign makes it -1.5. Exponents are not read, so "1e5)" fails.
    if (text[i] == '.') {
        double scale = 0.1;
        for (++i; is_digit_(text[i]); ++i, scale *= 0.1)
            number += (text[i] - '0') * scale;
    }
    if (text[i] == 'f')
        ++i;
    if (text[i] != ')')
        return false;
    *value = negative ? -number : number;
    return true;
}

std::map<std::string, std::int32_t>& LiveConstants::named_integers() {
    static std::map<std::string, std::int32_t> names;
    return names;
}

// Sites already registered keep their records and their 0 state byte; the zeroed time makes the
// next reparse scan the image again.
void LiveConstants::clear_tables() {
    file_table_().clear();
    g_last_change_time = 0;
}

void LiveConstants::scan_program_image_() {
    // Only the program's own loaded segments: blocks of directly following committed regions.
    auto* base = reinterpret_cast<std::uint8_t*>(win::program_module_base());
    if (!base)
        return;
    auto ours = [base](const win::MEMORY_BASIC_INFORMATION& info) {
        return info.State == win::MEM_COMMIT && info.Type == win::MEM_IMAGE &&
               info.AllocationBase == base;
    };
    std::uint8_t* block_start = nullptr;
    std::uint8_t* block_end = nullptr;
    // Scans the pending block and forgets it; with none pending it gives false.
    auto scan_block = [&] {
        bool found = block_start && scan_block_(block_start, block_end);
        block_start = block_end = nullptr;
        return found;
    };
    for (std::uint8_t* at = base;;) {
        win::MEMORY_BASIC_INFORMATION info;
        if (!win::VirtualQuery(at, &info, sizeof info) || info.RegionSize == 0)
            break;
        auto* region = static_cast<std::uint8_t*>(info.BaseAddress);
        if (ours(info) && info.Protect != win::PAGE_NOACCESS) {
            if (block_end != region && scan_block())
                return;
            // Touching regions are joined, since a site may lie across two of them. The walk ends
            // at the first block that held a site.
            if (!block_start)
                block_start = region;
            block_end = region + info.RegionSize;
        } else if (ours(info) || info.State == win::MEM_FREE) {
            // An unreadable segment or a gap: the block ends; the program may go on after it.
            if (scan_block())
                return;
            // A free gap is crossed only when the region right after it still belongs to the
            // program.
            win::MEMORY_BASIC_INFORMATION next;
            if (!ours(info) &&
                (!win::VirtualQuery(region + info.RegionSize, &next, sizeof next) || !ours(next)))
                break;
        } else {
            break;
        }
        at = region + info.RegionSize;
    }
    scan_block();
}

bool LiveConstants::reparse() {
    // The program file's own date is the first baseline, so a source saved after the build counts
    // as changed.
    if (g_last_change_time == 0) {
        char path[4096] = {};
        win::GetModuleFileNameA(nullptr, path, sizeof path);
        g_last_change_time = get_file_date(path);
        scan_program_image_();
    }
    bool changed = false;
    std::string parsed;
    for (auto& [key, file] : file_table_()) {
        if (!file.in_use)
            continue;
        std::int64_t date = get_file_date(key);
        // The baseline rises as files are visited: from 80, files dated 100 and 90 raise it to
        // 100, and changed stays set.
        if (date > g_last_change_time) {
            g_last_change_time = date;
            changed = true;
        }
        if (!parsed.empty())
            parsed += "\r\n  ";
        parsed += key;
        // Files are parsed whatever their date, so values are stored even when the call ends in
        // the no-change warning.
        std::FILE* stream = std::fopen(win::resolve_path(key).c_str(), "r");
        if (!stream) {
            show_("ERROR: Unable to open " + key + " for reparsing.", "MODVAL ERROR!",
                  win::MB_ICONERROR);
            return false;
        }
        bool ok = scan_file_(key, file, stream);
        std::fclose(stream);
        if (!ok)
            return false;
    }
    if (changed)
        return true;
    show_("WARNING: No file changes detected.  Files parsed: \r\n  " +
              (parsed.empty() ? std::string("none") : parsed),
          "MODVAL WARNING!", win::MB_ICONWARNING);
    return false;
}

} // namespace Lumo
