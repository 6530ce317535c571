// A descriptor parser for the tests and the fuzz target whose "Define name value" command stores
// the value (a list with its names resolved), as the font data's does; the parsers derived from
// it handle the other commands.
#pragma once

#include "framework/graphics/desc/DataElement.h"
#include "framework/graphics/desc/DescParserW.h"
#include "platform/core/ascii.h"

#include <string>

namespace lumo_test {

class DefiningParser : public Lumo::DescParserW {
public:
    ~DefiningParser() override {
        for (auto& define : m_defines)
            delete define.second;
    }

protected:
    // "Define" followed by a name and a value.
    static bool is_define_(const Lumo::ListDataElement& command) {
        return command.m_values.size() == 3 && !command.m_values[1]->m_is_list &&
               static_cast<const Lumo::SingleDataElementW*>(command.m_values[0])->m_value ==
                   L"Define";
    }
    // Stores the value under the upper-cased name; false when a list cannot be resolved.
    bool define_(const Lumo::ListDataElement& command) {
        const std::wstring key = win::ascii_upper(
            static_cast<const Lumo::SingleDataElementW*>(command.m_values[1])->m_value);
        Lumo::DataElement* value = command.m_values[2];
        if (value->m_is_list) {
            auto* list = new Lumo::ListDataElement;
            if (!dereference(*static_cast<Lumo::ListDataElement*>(value), *list)) {
                delete list;
                return false;
            }
            value = list;
        } else {
            value = value->duplicate();
        }
        delete m_defines[key];
        m_defines[key] = value;
        return true;
    }
};

} // namespace lumo_test
