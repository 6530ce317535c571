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
const char* const k_values[] = {"", "Volume", "Is3D", "ScreenMode", "Text"};

std::vector<std::string> seeds_() {
    std::vector<std::string> seeds;
    const std::string path = lumo_fuzz::scratch_folder() + "/seed_registry.txt";
    win::set_registry_file(path);
    win::clear_registry();
    win::HKEY key = nullptr;
    if (win::RegCreateKeyExA(win::HKEY_CURRENT_USER, "SOFTWARE\\Maker\\Game", 0, nullptr, 0,
                             win::KEY_ALL_ACCESS, nullptr, &key, nullptr) == win::ERROR_SUCCESS) {
        const win::DWORD volume = 85;
        win::RegSetValueExA(key, "Volume", 0, win::REG_DWORD,
                            reinterpret_cast<const win::BYTE*>(&volume), sizeof volume);
        const char text[] = "a=b[c]%\xE9";
        win::RegSetValueExA(key, "Text", 0, win::REG_SZ, reinterpret_cast<const win::BYTE*>(text),
                            sizeof text);
        win::RegCloseKey(key);
    }
    win::set_registry_file("");
    seeds.push_back(lumo_fuzz::read_native_file(path));
    seeds.push_back("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Maker]\nIs3D=4:01000000\n=1:41\n");
    return seeds;
}

} // namespace

LUMO_FUZZ_TARGET(registry_file, seeds_) {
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
                win::DWORD size = sizeof data;
                win::RegQueryValueExA(key, name, nullptr, &type, data, &size);
            }
            win::RegCloseKey(key);
        }
    }
    win::HKEY key = nullptr;
    if (win::RegCreateKeyExA(win::HKEY_CURRENT_USER, "SOFTWARE\\Maker\\Game", 0, nullptr, 0,
                             win::KEY_ALL_ACCESS, nullptr, &key, nullptr) == win::ERROR_SUCCESS) {
        const win::DWORD value = 1;
        win::RegSetValueExA(key, "Written", 0, win::REG_DWORD,
                            reinterpret_cast<const win::BYTE*>(&value), sizeof value);
        win::RegCloseKey(key);
    }
    lumo_fuzz::reset_process_state();
}
