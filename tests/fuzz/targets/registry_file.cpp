// The registry file the platform layer keeps the registry in: loaded, every key and value read
// back, one value written, and the file saved again.
#include "fuzz_target.h"

#include "platform/core/last_error.h"
#include "platform/registry/registry.h"

#include <string>
#include <vector>

namespace {

const char* const k_keys[] = {"SOFTWARE", "SOFTWARE\\Maker", "SOFTWARE\\Maker\\Game",
                              "SOFTWARE\\Maker\\Game\\Settings"};
// The empty name asks for a key's unnamed value, the one the second seed writes with nothing
// before its "=".
const char* const k_values[] = {"", "Volume", "Is3D", "ScreenMode", "Text"};

// One value under the game's key, as the application's settings write theirs.
void set_value_(const char* name, win::DWORD type, const std::string& bytes) {
    win::HKEY key = nullptr;
    // Opens the key when it is there already and creates it otherwise, so a second call adds to
    // the same key. On failure there is no handle to close.
    if (win::RegCreateKeyExA(win::HKEY_CURRENT_USER, "SOFTWARE\\Maker\\Game", 0, nullptr, 0,
                             win::KEY_ALL_ACCESS, nullptr, &key, nullptr) != win::ERROR_SUCCESS)
        return;
    win::RegSetValueExA(key, name, 0, type, reinterpret_cast<const win::BYTE*>(bytes.data()),
                        static_cast<win::DWORD>(bytes.size()));
    win::RegCloseKey(key);
}

std::vector<std::string> registry_file_seeds_() {
    std::vector<std::string> seeds;
    const std::string path = lumo_fuzz::scratch_folder() + "/seed_registry.txt";
    win::set_registry_file(path);
    win::clear_registry();
    // The length is given because a plain literal would end at its first zero byte. The four bytes
    // are 0x55, or 85, low byte first.
    set_value_("Volume", win::REG_DWORD, std::string("\x55\x00\x00\x00", 4));
    // Eight characters and the ending zero make nine. The "=", "[" and "]" among them also mark up
    // the file itself, as the next seed shows.
    set_value_("Text", win::REG_SZ, std::string("a=b[c]%\xE9", 9));
    win::set_registry_file("");
    seeds.push_back(lumo_fuzz::read_native_file(path));
    seeds.push_back("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Maker]\nIs3D=4:01000000\n=1:41\n");
    return seeds;
}

} // namespace

LUMO_FUZZ_TARGET(registry_file, registry_file_seeds_) {
    const std::string path = lumo_fuzz::write_scratch_file("registry.txt", input);
    win::set_registry_file(path);
    for (win::HKEY root : {win::HKEY_CURRENT_USER, win::HKEY_LOCAL_MACHINE}) {
        for (const char* sub_key : k_keys) {
            win::HKEY key = nullptr;
            if (win::RegOpenKeyExA(root, sub_key, 0, win::KEY_READ, &key) != win::ERROR_SUCCESS)
                continue;
            for (const char* name : k_values) {
                win::BYTE data[64];
                win::DWORD type = 0;
                // The query takes the buffer's size from here and puts the value's length in its
                // place, so it is set to 64 again for each name.
                win::DWORD size = sizeof data;
                win::RegQueryValueExA(key, name, nullptr, &type, data, &size);
            }
            win::RegCloseKey(key);
        }
    }
    // Written after the reads, so those see only what the input held.
    set_value_("Written", win::REG_DWORD, std::string("\x01\x00\x00\x00", 4));
    lumo_fuzz::reset_process_state();
}
