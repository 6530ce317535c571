// The application's XML property file: loaded by a manager, saved over itself and loaded by a
// second manager, which must find every set and value the first read, save those whose names no
// writer may put out; a file that did not load whole must be kept, byte for byte, as ".broken".
#include "fuzz_target.h"

#include "lumo/properties/LumoPropertyManager.h"
#include "lumo/xml/XmlNodeReader.h"
#include "lumo/xml/xml_text.h"
#include "zorva/properties/Properties.h"
#include "zorva/properties/Property.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using zorva::lumo::LumoPropertyManager;
namespace xml = zorva::lumo::xml;

using Sets = std::map<std::string, std::map<std::string, std::string>>;

// The sets with their values; with `writable`, only what a writer puts out, as it puts it.
Sets sets_(const LumoPropertyManager& manager, bool writable) {
    Sets sets;
    for (const auto& [name, set] : manager.all_properties()) {
        const std::vector<std::string> parts = xml::split_at_slashes(name);
        if (writable && !std::all_of(parts.begin(), parts.end(), xml::is_writable_name))
            continue;
        std::map<std::string, std::string> values;
        for (const zorva::properties::Property* property : set->property_list()) {
            if (writable && !xml::is_writable_name(property->name()))
                continue;
            std::string value = property->value();
            if (writable)
                std::erase(value, '\x1A');
            values[property->name()] = value;
        }
        if (!values.empty())
            sets[name] = values;
    }
    return sets;
}

void put_(LumoPropertyManager& manager, const std::string& name,
          const std::map<std::string, std::string>& values) {
    zorva::properties::Properties* set = manager.create_properties(name);
    for (const auto& [property, value] : values)
        set->add_property(std::make_shared<zorva::properties::Property>(property, value));
}

std::vector<std::string> property_xml_seeds_() {
    const std::string path = lumo_fuzz::scratch_folder() + "/seed_props.xml";
    {
        LumoPropertyManager manager;
        put_(manager, "main_menu/title", {{"position", "100; 50"}, {"color", "255; 255; 255"}});
        put_(manager, "main_menu/play", {{"position", "300; 400"}, {"text", "\"A&B\" <x>\n"}});
        put_(manager, "levels/level.00001", {{"file", "a.xml"}});
        put_(manager, "levels/level.00002", {{"file", "b.xml"}});
        put_(manager, "logo.png", {{"alpha", "\xC0\xED"}});
        manager.save(path.c_str());
        manager.set_modified(false);
    }
    return {lumo_fuzz::read_native_file(path)};
}

} // namespace

LUMO_FUZZ_TARGET(property_xml, property_xml_seeds_) {
    const std::string path = lumo_fuzz::write_scratch_file("fuzz_props.xml", input);
    const bool whole = xml::XmlNodeReader(path).complete();
    {
        LumoPropertyManager manager;
        manager.open(path.c_str());
        const Sets written = sets_(manager, true);
        manager.save(path.c_str());
        if (!whole)
            lumo_fuzz::expect(lumo_fuzz::read_native_file(path + ".broken") == input,
                              "a damaged file is kept as it was");
        LumoPropertyManager again;
        again.open(path.c_str());
        lumo_fuzz::expect(xml::XmlNodeReader(path).complete(), "a saved file loads whole");
        lumo_fuzz::expect(sets_(again, false) == written, "a saved file gives the sets back");
    }
    lumo_fuzz::reset_process_state();
}
