// The descriptor reader: commands cut into words and lists, names defined and resolved, and
// every argument converted the ways the font commands convert theirs.
#include "fuzz_target.h"

#include "framework/graphics/desc/DataElement.h"
#include "framework/graphics/desc/defining_parser.h"

#include <string>
#include <vector>

namespace {

// "Define name value" keeps the value (lists resolved); every other command's arguments go
// through each conversion.
class ConvertingParser : public lumo_test::DefiningParser {
public:
    bool handle_command(Lumo::ListDataElement& command) override {
        const std::wstring& name =
            static_cast<Lumo::SingleDataElementW*>(command.m_values[0])->m_value;
        if (is_define_(command))
            return define_(command);
        for (std::size_t i = 1; i < command.m_values.size(); ++i) {
            const Lumo::DataElement* value = command.m_values[i];
            std::wstring text;
            std::vector<std::wstring> texts;
            Lumo::ListDataElement list;
            std::vector<std::int32_t> ints;
            std::vector<double> doubles;
            get_text(value, text);
            get_text_list(value, texts);
            get_list(value, list);
            get_int_list(value, ints);
            get_double_list(value, doubles);
            element_to_text(value);
        }
        return name != L"Fail";
    }
};

std::vector<std::string> descriptor_seeds_() {
    return {
        "Define Size 12;\nDefine Pair (1 2);\n# a comment\nCreateLayer Main;\n"
        "LayerSetImageMap Main ('a' 'b') ((0 0 Size 3) Pair);\nLayerSetColorMult Main (1.0 0.5 "
        "-0.25 1);\n",
        std::string("\xFF\xFE"
                    "D\0e\0f\0i\0n\0e\0 \0x\0 \0(\0)\0;\0",
                    26),
        "Command 'quoted ; text' \"double\" (nested (lists (deep))) -7 +3 0x10;",
    };
}

} // namespace

LUMO_FUZZ_TARGET(descriptor, descriptor_seeds_) {
    const std::string path = lumo_fuzz::write_scratch_file("fuzz.txt", input);
    {
        ConvertingParser parser;
        parser.load_file(path);
    }
    lumo_fuzz::reset_process_state();
}
