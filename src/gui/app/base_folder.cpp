#include "gui/app/base_folder.h"

#include "framework/services/files/paths.h"

#include <cstddef>

namespace zorva::game {

namespace {

std::string& data_folder_() {
    static std::string folder;
    return folder;
}

// Every "/.." with the folder before it, left to right, never into the root (a drive's "c:");
// a "/.." right above the root only goes. Kept are a "/.." right after a leading "." or "..",
// one after another kept "/..", and one that only begins a longer name. The path ends in "/".
void resolve_parent_folders_(std::string& path) {
    const std::size_t root =
        path.size() >= 3 && path[0] != '/' && path[1] == ':' ? std::size_t{2} : std::size_t{0};
    std::size_t at = path.find("/..");
    while (at != std::string::npos) {
        const std::size_t after = at + 3;
        const bool longer_name = after < path.size() && path[after] != '/';
        const bool after_dot = at == 1 && path[0] == '.';
        const bool after_dots = at == 2 && path[0] == '.' && path[1] == '.';
        const bool after_kept = at >= 3 && path.compare(at - 3, 3, "/..") == 0;
        if (longer_name || after_dot || after_dots || after_kept) {
            at = path.find("/..", at + 1);
            continue;
        }
        if (at <= root) {
            path.erase(at, 3);
        } else if (const std::size_t slash = path.rfind('/', at - 1);
                   slash != std::string::npos && slash >= root) {
            path.erase(slash, after - slash);
            at = slash;
        } else {
            // The first folder of a relative path goes with the "/" after its "..".
            path.erase(root, after + 1 - root);
            at = root;
        }
        at = path.find("/..", at);
    }
}

} // namespace

const std::string& base_folder() {
    return data_folder_();
}

void set_base_folder(const std::string& path) {
    std::string& folder = data_folder_();
    folder = path;
    if (folder.empty())
        return;
    if (folder[0] == '.')
        folder = Lumo::get_current_dir() + "/" + folder;
    for (char& c : folder) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        else if (c == '\\')
            c = '/';
    }
    if (folder.back() != '/')
        folder += '/';
    resolve_parent_folders_(folder);
    if (folder.empty())
        folder = ".";
}

std::string in_base_folder(const std::string& relative) {
    return data_folder_() + relative;
}

} // namespace zorva::game
