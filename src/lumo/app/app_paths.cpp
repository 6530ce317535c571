/*
 * Works out the program's folders once and builds file paths from them. Every path function goes
 * through one lazily filled record, so whichever is called first fixes the folders for the rest of
 * the run. The edit permission is separate: it rests on three configuration switches that are off
 * by default.
 */
#include "lumo/app/app_paths.h"

#include "lumo/config/ConfigValue.h"
#include "lumo/gui/skin_settings.h"
#include "zorva/io/paths/paths.h"
#include "zorva/log/LogChannel.h"

namespace zorva::lumo {

namespace {

LogChannel g_path_log("LumoWrapper.PathManager", 4, 0);
ConfigValueReadOnly<bool> g_paths_cheating("debug/@cheating", false);
ConfigValueReadOnly<bool> g_paths_create_texts("debug/@create_path_in_language_xml", false);
ConfigValueReadOnly<bool> g_paths_edit_texts("debug/@can_edit_text", false);

struct Paths {
    bool computed = false;
    std::string postfix;
    std::string process; // ends with its separator
    std::string user;    // ends with "/"
    std::string product; // ends with "/"; empty without a postfix
};

Paths& paths_() {
    static Paths k_paths;
    return k_paths;
}

const Paths& computed_paths_() {
    Paths& paths = paths_();
    if (paths.computed)
        return paths;
    // The flag goes up before the strings are filled, so the first call has to finish before
    // another thread asks for a path.
    paths.computed = true;
    PathBuffer buffer;
    std::string module = get_module_path(buffer) ? buffer.str() : std::string();
    std::size_t separator = module.find_last_of("\\/");
    // The separator is kept, so names can be appended directly. Without a module path this stays
    // empty and names come out relative.
    paths.process =
        separator == std::string::npos ? std::string() : module.substr(0, separator + 1);
    paths.user = (get_app_data_folder(buffer) ? buffer.str() : std::string()) + "/";
    if (!paths.postfix.empty()) {
        paths.product = paths.user + paths.postfix;
        if (paths.product.back() != '/')
            paths.product += '/';
        create_directories(paths.product);
    }
    g_path_log.message("Postfix: ") << paths.postfix << std::endl;
    g_path_log.message("Process path: ") << paths.process << std::endl;
    g_path_log.message("System's user path: ") << paths.user << std::endl;
    g_path_log.message("System's product path: ") << paths.product << std::endl;
    return paths;
}

std::string lower_ascii_(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

} // namespace

void set_path_postfix(const std::string& postfix) {
    if (!paths_().computed)
        paths_().postfix = postfix;
    computed_paths_();
}

std::string product_file_path(const std::string& name) {
    const Paths& paths = computed_paths_();
    return (paths.product.empty() ? paths.process : paths.product) + name;
}

std::string resource_local_path(const std::string& path) {
    const Paths& paths = computed_paths_();
    const std::string lower = lower_ascii_(path);
    std::size_t found = lower.find("data");
    // A path that starts with "data" is taken as relative. Otherwise the search resumes behind the
    // last "data" of the process folder, which relies on the path beginning with that folder: with
    // "C:/data/game/" it resumes at index 7 and finds the "data" at 13 in
    // "C:/data/game/data/a.ogg".
    if (found != 0) {
        std::size_t in_process = paths.process.rfind("data");
        if (in_process != std::string::npos)
            found = lower.find("data", in_process + 4);
    }
    if (found == std::string::npos)
        return path;
    // With the language "en", "Data/Sounds/A.ogg" becomes "data/en/sounds/a.ogg".
    return "data/" + skin_language() + lower.substr(found + 4);
}

bool data_edits_allowed() {
    return g_paths_cheating.value() || g_paths_create_texts.value() || g_paths_edit_texts.value();
}

namespace testing {

void reset_paths() {
    paths_() = Paths{};
}

} // namespace testing

} // namespace zorva::lumo
