// Names for the crash report's logical addresses from a linker map file in the current folder:
// each "SSSS:OOOOOOOO" becomes the public symbol that holds it, its displacement and, when the
// map lists line numbers, the source file and line. Run by the crash catcher after the report
// is complete, only while the image-help binding is available.
#pragma once

#include <cstdint>
#include <string>

namespace Lumo {

void crash_map_file_lines(std::string& report);
// Every character a hexadecimal digit; an empty text gives true and 0.
bool crash_parse_hex(const std::string& text, std::uint32_t& value);

} // namespace Lumo
