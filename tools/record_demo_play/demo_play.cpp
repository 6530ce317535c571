#include "record_demo_play/demo_play.h"

#include "common/sandbox_data.h"

#include "Core/profiles/Profile.h"
#include "Core/profiles/ProfilesList.h"
#include "gui/app/GameApp.h"
#include "gui/loading/CommonLoadingScreen.h"
#include "gui/menus/LevelActionRunner.h"
#include "gui/menus/MainMenuScreen.h"
#include "gui/screen_data/GameScreenData.h"
#include "gui/screen_data/ScreenDataLoader.h"
#include "gui/screens/ScreenSystem.h"
#include "platform/core/process.h"
#include "platform/testing/Sandbox.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>
#include <thread>
#include <vector>

namespace demo_play {

namespace fs = std::filesystem;

namespace {

const char k_config[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<!-- The recorded play: in a window, no logo, levels without the loading screen's wait. -->\n"
    "<root>\n"
    "  <user_config_defaults full_screen=\"false\" acceleration_3d=\"false\" "
    "custom_cursors=\"false\"/>\n"
    "  <debug skip_logo=\"true\" fast_level_loading=\"true\"/>\n"
    "</root>\n";

} // namespace

fs::path product_folder(const win::testing::Sandbox& sandbox) {
    return fs::path(sandbox.app_data_folder()) / "Zorvaline/Zorvaline Demo/Demo";
}

bool prepare_sandbox(const win::testing::Sandbox& sandbox, const fs::path& data,
                     std::string& errors) {
    const fs::path program = sandbox.program_folder();
    try {
        lumo_tools::enter_data_copy(program, data);
    } catch (const fs::filesystem_error& error) {
        errors += std::string("cannot copy the data: ") + error.what() + "\n";
        return false;
    }
    std::ofstream config(program / "config/config.cfg.xml", std::ios::binary | std::ios::trunc);
    config << k_config;
    config.close();
    if (!config) {
        errors += "cannot write the configuration\n";
        return false;
    }
    std::error_code error;
    const fs::path profiles = product_folder(sandbox) / "saves/profiles.dat";
    fs::create_directories(profiles.parent_path(), error);
    zorva::game::core::ProfilesList list;
    list.open(profiles.string());
    list.add(std::make_shared<zorva::game::core::Profile>("Tester"));
    if (!list.save()) {
        errors += "cannot write " + profiles.string() + "\n";
        return false;
    }
    return true;
}

void set_demo_arguments(bool record, const std::string& demo_file) {
    std::string program = "game";
    std::string mode = record ? "-record" : "-play";
    std::string file = "-demofile=" + demo_file;
    char* argv[] = {program.data(), mode.data(), file.data()};
    win::set_process_arguments(3, argv);
}

void LoadingWait::on_tick(zorva::game::GameApp& app) {
    zorva::game::gui::ScreenSystem* screens = app.game_screen_system();
    if (!screens || !dynamic_cast<zorva::game::gui::CommonLoadingScreen*>(screens->top_screen())) {
        m_ticks_loading = 0;
        return;
    }
    if (++m_ticks_loading != 3)
        return;
    for (zorva::screens::Screen* screen : screens->screens())
        if (auto* menu = dynamic_cast<zorva::game::gui::MainMenuScreen*>(screen)) {
            zorva::game::gui::LevelActionRunner& runner = menu->runner();
            const std::shared_ptr<zorva::game::gui::ScreenDataBasic> data = runner.last_data();
            if (!data)
                return;
            while (runner.requests().state(data) == zorva::game::gui::ScreenDataLoader::k_preparing)
                std::this_thread::yield();
            return;
        }
}

} // namespace demo_play

namespace demo_play {

PlacePoints read_place_points(const std::filesystem::path& file) {
    PlacePoints read;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        PlacePoint point;
        std::string first;
        words >> first;
        if (first == "#") {
            std::string hole;
            if (words >> hole && hole == "hole" && words >> point.obj >> point.x >> point.y)
                read.holes.push_back(point);
            continue;
        }
        int id = 0;
        std::istringstream numbered(line);
        if (numbered >> id >> point.obj >> point.x >> point.y)
            read.places.push_back(point);
    }
    return read;
}

} // namespace demo_play
