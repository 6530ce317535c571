// The property file: a binary object stream of named property sets, loaded by a manager whose
// holders then read their values.
#include "fuzz_target.h"

#include "zorva/properties/Properties.h"
#include "zorva/properties/Property.h"
#include "zorva/properties/PropertyHolder.h"
#include "zorva/properties/PropertyManager.h"

#include <exception>
#include <string>
#include <vector>

namespace {

using zorva::properties::PropertyHolder;
using zorva::properties::PropertyManager;

// A relative path with a backslash: the managers save and open it under the current folder, while
// the target writes the input as "props/common.dat". The two spellings must go on naming one file.
const char* const k_path = "props\\common.dat";

std::vector<std::string> property_file_seeds_() {
    // The managers save relative to the current folder: the private folder must be made first.
    const std::string saved = lumo_fuzz::scratch_folder() + "/props/common.dat";
    std::vector<std::string> seeds;
    {
        PropertyManager manager;
        PropertyHolder skin(&manager, "skin");
        skin.get_value("font", "arial", {});
        skin.get_value("size", "12", {});
        // Bytes above 0x7F, so the seed holds a value outside ASCII.
        PropertyHolder(&manager, "hidden").get_value("x", "\xE9\xE8", {});
        manager.create_properties("empty");
        manager.save(k_path);
        manager.set_modified(false);
    }
    // Both managers save to one path, so these bytes have to be taken before the second save
    // replaces them.
    seeds.push_back(lumo_fuzz::read_native_file(saved));
    {
        PropertyManager manager;
        manager.save(k_path);
    }
    seeds.push_back(lumo_fuzz::read_native_file(saved));
    return seeds;
}

} // namespace

LUMO_FUZZ_TARGET(property_file, property_file_seeds_) {
    lumo_fuzz::write_scratch_file("props/common.dat", input);
    {
        PropertyManager manager;
        manager.set_read_only(true);
        // A throw from open() ends the load only: the sets the manager holds by then are still
        // walked below.
        try {
            manager.open(k_path);
        } catch (const std::exception&) {
        }
        // The names are copied out first, so no loop is walking the manager's own containers while
        // holders are made on it and read values. A set "skin" with "font" and "size" gives one
        // entry with two names.
        std::vector<std::pair<std::string, std::vector<std::string>>> names;
        for (const auto& [name, properties] : manager.all_properties()) {
            names.emplace_back(name, std::vector<std::string>());
            for (const auto* property : properties->property_list())
                names.back().second.push_back(property->name());
        }
        for (const auto& [name, values] : names) {
            // A set without properties still gets its holder, with no reads after it.
            PropertyHolder holder(&manager, name);
            for (const std::string& value : values)
                holder.get_value(value, "", {});
        }
    }
    lumo_fuzz::reset_process_state();
}
