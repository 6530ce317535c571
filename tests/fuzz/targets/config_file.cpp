// The configuration file: loaded, saved over itself and loaded again. The second load must read
// the whole file and give every value the first load read, save those whose names no writer may
// put out; a file the first load found damaged must be kept, byte for byte, as ".broken".
#include "fuzz_target.h"

#include "lumo/config/ConfigStore.h"
#include "lumo/xml/xml_text.h"

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

using zorva::lumo::ConfigStore;
namespace xml = zorva::lumo::xml;

// Section, attribute name, the values of that name in their order.
using Values = std::map<std::string, std::map<std::string, std::vector<std::string>>>;

// The values of the store; with `writable`, only those a writer puts out, as it puts them.
Values values_(const ConfigStore& store, bool writable) {
    Values values;
    for (const auto& [name, entries] : store.sections()) {
        const std::vector<std::string> parts = xml::split_at_slashes(name);
        if (writable && !std::all_of(parts.begin(), parts.end(), xml::is_writable_name))
            continue;
        for (const zorva::lumo::ConfigEntry& entry : entries) {
            if (writable && !xml::is_writable_name(entry.name))
                continue;
            std::string text = entry.value.text();
            if (writable)
                std::erase(text, '\x1A');
            values[name][entry.name].push_back(text);
        }
    }
    return values;
}

// Little-endian bytes.
std::string utf16_(std::u16string_view text) {
    std::string bytes;
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

std::vector<std::string> config_file_seeds_() {
    const std::string path = lumo_fuzz::scratch_folder() + "/seed.cfg.xml";
    ConfigStore store;
    store.add("app/@dt", "0.0320000015");
    store.add("app/@dt_fixed", "true");
    store.add("app/@dt", "again");
    store.add("player/@name", "Ann \"A&B\" <x>\n'q' \xC0\xED");
    store.add("a/b/@deep", "1");
    store.save(path);
    return {lumo_fuzz::read_native_file(path),
            "\xEF\xBB\xBF<settings v=\"3\"><app lang=\"\xD1\x80\xD1\x83\"/><levels><level. "
            "file=a.xml/></levels></settings>",
            utf16_(u"\xFEFF<r><a x=\"\u0416\"/></r>")};
}

} // namespace

LUMO_FUZZ_TARGET(config_file, config_file_seeds_) {
    const std::string path = lumo_fuzz::write_scratch_file("fuzz.cfg.xml", input);
    ConfigStore store;
    const bool whole = store.load(path);
    const Values written = values_(store, true);
    lumo_fuzz::expect(whole || store.damaged(), "a file that opens either loads or is damaged");
    lumo_fuzz::expect(store.save(path), "the store saves over its file");
    if (!whole)
        lumo_fuzz::expect(lumo_fuzz::read_native_file(path + ".broken") == input,
                          "a damaged file is kept as it was");
    ConfigStore again;
    lumo_fuzz::expect(again.load(path), "a saved file loads whole");
    lumo_fuzz::expect(values_(again, false) == written, "a saved file gives the values back");
    lumo_fuzz::reset_process_state();
}
