#include "lumo/config/configuration_files.h"

#include "lumo/app/app_paths.h"
#include "lumo/config/ConfigStore.h"
#include "platform/fs/path_resolver.h"
#include "zorva/io/paths/paths.h"
#include "zorva/log/LogChannel.h"

#include <cstdio>

namespace zorva::lumo {

namespace {

constexpr const char* k_unknown_module_file = "_zorva.cfg.xml";

// The folder of the executable (with its separator), the folder (default "config\"), the name
// and the tail, in a path buffer of 260 characters; the fallback name when the path is unknown or
// does not fit.
std::string beside_module_(const std::string& module, const std::string& name,
                           const char* folder = "config\\") {
    std::size_t separator = module.find_last_of("\\/");
    if (module.empty() || separator == std::string::npos)
        return k_unknown_module_file;
    PathBuffer path;
    if (!path.assign(std::string_view(module).substr(0, separator + 1)) || !path.append(folder) ||
        !path.append(name) || !path.append(".cfg.xml"))
        return k_unknown_module_file;
    return path.str();
}

// What the application file lacks, from the shipped file; every entry of a key the file holds
// stays as it is. True when an entry was added.
bool take_seeded_(ConfigStore& application, const std::string& seeded_file) {
    ConfigStore seeded;
    if (seeded_file == k_unknown_module_file || !seeded.load(seeded_file))
        return false;
    bool added = false;
    for (const auto& [section, entries] : seeded.sections())
        for (const ConfigEntry& entry : entries) {
            const std::string key = section + "/@" + entry.name;
            if (!application.exists(key)) {
                application.add(key, entry.value.text());
                added = true;
            }
        }
    return added;
}

} // namespace

ConfigurationFiles configuration_files(const std::string& config_name) {
    PathBuffer buffer;
    std::string module = get_module_path(buffer) ? buffer.str() : std::string();
    std::string user_name = config_name;
    if (user_name.empty())
        user_name = std::string(split_path(module).name);
    if (user_name.empty())
        user_name = "config";
    return {beside_module_(module, config_name), beside_module_(module, config_name + "_user"),
            product_file_path("config/" + user_name + "_user.cfg.xml"),
            beside_module_(module, config_name, "data\\config\\")};
}

void load_configuration(const ConfigurationFiles& files) {
    ConfigStore& application = app_config();
    bool rebuilt = false;
    if (!application.load(files.application_file)) {
        if (application.damaged()) {
            const std::string damaged = win::resolve_path(files.application_file);
            std::fprintf(stderr,
                         "The configuration %s could not be read whole: it is kept as %s.broken "
                         "and made anew from %s.\n",
                         damaged.c_str(), damaged.c_str(),
                         win::resolve_path(files.seeded_file).c_str());
        } else
            log_error.message("Cannot load application configuration file") << std::endl;
        rebuilt = take_seeded_(application, files.seeded_file) || application.damaged();
    }
    if (application.sync_values() || rebuilt) {
        create_directories(files.application_file);
        application.save(files.application_file);
    }
    // A damaged user file keeps what it held before the damage: the default file would take the
    // player's other settings too.
    ConfigStore& user = user_config();
    if (!user.load(files.user_file) && !user.damaged() && !user.load(files.default_user_file) &&
        !user.damaged())
        log_error.message("Cannot load user configuration file") << std::endl;
    user.sync_values();
    save_user_configuration(files);
}

void save_user_configuration(const ConfigurationFiles& files) {
    create_directories(files.user_file);
    user_config().save(files.user_file);
}

} // namespace zorva::lumo
