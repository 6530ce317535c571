#include "lumo/config/configuration_files.h"

#include "lumo/app/app_paths.h"
#include "lumo/config/ConfigStore.h"
#include "zorva/io/paths/paths.h"
#include "zorva/log/LogChannel.h"

namespace zorva::lumo {

namespace {

constexpr const char* k_unknown_module_file = "_zorva.cfg.xml";

// The folder of the executable (with its separator), "config\", the name and the tail, in a
// path buffer of 260 characters; the fallback name when the path is unknown or does not fit.
std::string beside_module_(const std::string& module, const std::string& name) {
    std::size_t separator = module.find_last_of("\\/");
    if (module.empty() || separator == std::string::npos)
        return k_unknown_module_file;
    PathBuffer path;
    if (!path.assign(std::string_view(module).substr(0, separator + 1)) ||
        !path.append("config\\") || !path.append(name) || !path.append(".cfg.xml"))
        return k_unknown_module_file;
    return path.str();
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
            product_file_path("config/" + user_name + "_user.cfg.xml")};
}

void load_configuration(const ConfigurationFiles& files) {
    ConfigStore& application = app_config();
    if (!application.load(files.application_file) && !application.damaged())
        log_error.message("Cannot load application configuration file") << std::endl;
    if (application.sync_values()) {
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
