/*
 * Lays out a program folder from a copy of the data, and edits one configuration attribute as
 * plain text, without parsing the XML. enter_data_copy lets filesystem errors throw and changes
 * the working directory of the whole process, so relative paths resolve differently after it.
 */
#include "common/sandbox_data.h"

#include "platform/fs/folders.h"

#include <fstream>
#include <iterator>
#include <string>

namespace lumo_tools {

void enter_data_copy(const std::filesystem::path& program_folder,
                     const std::filesystem::path& data_folder) {
    namespace fs = std::filesystem;
    fs::copy(data_folder, program_folder / "data", fs::copy_options::recursive);
    fs::create_directories(program_folder / "config");
    // The rename needs the target folder to exist already; it leaves no configuration file under
    // data.
    fs::rename(program_folder / "data/config/config.cfg.xml",
               program_folder / "config/config.cfg.xml");
    win::SetCurrentDirectoryA(program_folder.string().c_str());
}

bool set_acceleration_3d(const std::filesystem::path& config_file, bool on) {
    std::ifstream in(config_file, std::ios::binary);
    std::string config{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    in.close();
    const std::string key = "acceleration_3d=\"";
    const std::size_t at = config.find(key);
    // A missing key carries npos through, so one test covers both a missing key and a missing
    // closing quote, before anything is written.
    const std::size_t end = at == std::string::npos ? at : config.find('"', at + key.size());
    if (end == std::string::npos)
        return false;
    config.replace(at + key.size(), end - at - key.size(), on ? "true" : "false");
    std::ofstream out(config_file, std::ios::binary | std::ios::trunc);
    out << config;
    out.close();
    return static_cast<bool>(out);
}

} // namespace lumo_tools
