#include "common/sandbox_data.h"

#include "platform/fs/folders.h"

namespace lumo_tools {

void enter_data_copy(const std::filesystem::path& program_folder,
                     const std::filesystem::path& data_folder) {
    namespace fs = std::filesystem;
    fs::copy(data_folder, program_folder / "data", fs::copy_options::recursive);
    fs::create_directories(program_folder / "config");
    fs::rename(program_folder / "data/config/config.cfg.xml",
               program_folder / "config/config.cfg.xml");
    win::SetCurrentDirectoryA(program_folder.string().c_str());
}

} // namespace lumo_tools
