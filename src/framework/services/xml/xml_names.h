// What counts as an XML name (XML 1.0, fifth edition): a letter, "_" or ":" first, then letters,
// digits, ".", "-", "_", ":" and the combining marks. The parser reads other names leniently; the
// writers of the application layer write only these, so that every name reads back as itself.
#pragma once

#include <string_view>

namespace Lumo {

bool is_xml_name(std::wstring_view name);

} // namespace Lumo
