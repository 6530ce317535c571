#include "framework/app/standins.h"

#include <filesystem>

namespace Lumo::standin {

namespace {
std::string disk_path_(const char* path) {
    std::string out = path ? path : "";
    for (char& c : out)
        if (c == '\\')
            c = '/';
    return out;
}
} // namespace

PakFile* pak_fopen(const char* path, const char* mode) {
    return std::fopen(disk_path_(path).c_str(), mode);
}
std::size_t pak_fread(void* out, std::size_t size, std::size_t count, PakFile* file) {
    return std::fread(out, size, count, file);
}
int pak_fseek(PakFile* file, long offset, int origin) {
    return std::fseek(file, offset, origin);
}
long pak_ftell(PakFile* file) {
    return std::ftell(file);
}
int pak_fclose(PakFile* file) {
    return std::fclose(file);
}

std::string module_file_name() {
    std::error_code ignored;
    return std::filesystem::read_symlink("/proc/self/exe", ignored).string();
}

std::vector<std::string> list_files(const std::string& folder, const std::string& prefix,
                                    const std::string& suffix) {
    auto fold = [](std::string text) {
        for (char& c : text)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        return text;
    };
    std::vector<std::string> names;
    std::error_code error;
    std::string dir = folder.empty() ? std::string(".") : disk_path_(folder.c_str());
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
        std::string name = entry.path().filename().string();
        std::string upper = fold(name);
        if (upper.size() >= prefix.size() + suffix.size() &&
            upper.compare(0, prefix.size(), fold(prefix)) == 0 &&
            upper.compare(upper.size() - suffix.size(), suffix.size(), fold(suffix)) == 0)
            names.push_back(name);
    }
    return names;
}

bool delete_file(const std::string& path) {
    std::error_code error;
    return std::filesystem::remove(disk_path_(path.c_str()), error);
}

} // namespace Lumo::standin
