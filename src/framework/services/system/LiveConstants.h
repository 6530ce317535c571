// Live constants, a developer tool: values marked in the source carry site records in the
// program's data that name their file and line; the reload key re-reads the files in use,
// parses each marked value's new literal and stores it in the value's record, from which the
// running program takes it. The application's debug key runs reparse.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace Lumo {

class LiveConstants {
public:
    struct ValueRecord {
        std::int32_t overridden = 0; // 1 once a reload stored a value
        std::int32_t integer = 0;
        double real = 0;
        std::string text;
    };

    // A site's bytes: the state (nonzero until registered), the value record's address
    // (pointer-sized, unaligned), the marker, then "path<separator>number,line" and a 0 byte.
    static constexpr std::size_t k_address_offset = 1;
    static constexpr std::size_t k_marker_offset = 1 + sizeof(void*);
    static constexpr std::size_t k_text_offset = k_marker_offset + 10;

    // The first use of a marked value: its file is in use from now on.
    static ValueRecord* register_file(std::uint8_t* site);
    static ValueRecord* patch_site(std::uint8_t* site);
    // True when an in-use file changed since the last reload; problems and the no-change case
    // are shown in message boxes and give false.
    static bool reparse();

    // The file key, number and line of a site text; false when it has no valid key.
    static bool split_site_text(const std::string& text, std::string* key, int* number, int* line);
    // Literal parsers over the text after "(".
    static bool parse_string(const char* text, std::string* value);
    static bool parse_integer(const char* text, std::int32_t* value);
    static bool parse_real(const char* text, double* value);
    // Names a value may be written as; nothing adds to it in this program.
    static std::map<std::string, std::int32_t>& named_integers();
    // Drops the tables and the last change time, as at the start of a run (tests).
    static void clear_tables();

private:
    static void scan_program_image_();
};

} // namespace Lumo
