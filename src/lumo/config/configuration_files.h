// The configuration files of the application and the start-up pass over them. The application
// computes the names once from its config name and runs load_configuration once in its
// initialisation; it saves the user configuration again at shutdown.
#pragma once

#include <string>

namespace zorva::lumo {

struct ConfigurationFiles {
    // The executable's folder, "config\", the name and ".cfg.xml"; "_zorva.cfg.xml" when the
    // executable's path is unknown.
    std::string application_file;
    // The same with "_user" after the name: the user file's fallback.
    std::string default_user_file;
    // "config/", the name, "_user.cfg.xml" in the product folder; the name falls back to the
    // executable's name without extension, then to "config".
    std::string user_file;
    // The application file as shipped, which the program never writes: the executable's folder,
    // "data\config\", the name and ".cfg.xml". An application file that is missing or damaged
    // is rebuilt from it before the declared defaults fill in the rest.
    std::string seeded_file;
};

ConfigurationFiles configuration_files(const std::string& config_name);

// Loads the application configuration and syncs its registered values, writing the file when a
// key was added; loads the user configuration (its fallback when that cannot be opened) and
// writes it to the user file. A file that cannot be opened is logged; its values keep their
// defaults. A damaged file keeps what it held before the damage, and is kept as
// "<file>.broken" before it is written anew; a damaged application file says so in one line on
// the error output, and what it lost comes from the seeded file.
void load_configuration(const ConfigurationFiles& files);
// Creates the user file's folders and writes the user configuration there.
void save_user_configuration(const ConfigurationFiles& files);

} // namespace zorva::lumo
