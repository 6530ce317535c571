// The XML reader: a file read element by element to its end or its first error, in both of the
// modes its callers choose.
#include "fuzz_target.h"

#include "framework/services/xml/XMLParser.h"

#include <string>
#include <vector>

namespace {

std::vector<std::string> xml_seeds_() {
    return {
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<skin name=\"main\">\r\n"
        "  <!-- a comment -->\r\n  <font face='arial' size=12 bold/>\r\n  text &amp; more\r\n"
        "</skin>\r\n",
        "\xEF\xBB\xBF<a><b x=\"\xC3\xA9\">\xD0\x96</b></a>",
        std::string("\xFF\xFE<\0a\0/\0>\0", 10),
    };
}

} // namespace

LUMO_FUZZ_TARGET(xml, xml_seeds_) {
    const std::string path = lumo_fuzz::write_scratch_file("fuzz.xml", input);
    for (int mode = 0; mode < 2; ++mode) {
        Lumo::XMLParser parser;
        parser.set_allow_comments(mode == 1);
        parser.set_force_utf8(mode == 1);
        if (!parser.open_file(path))
            continue;
        Lumo::XMLElement element;
        while (parser.next_element(&element)) {
        }
        parser.get_error_text();
    }
    lumo_fuzz::reset_process_state();
}
