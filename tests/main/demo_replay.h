// A recorded play replayed by the program itself ("-play") in-process on the headless backend,
// in a sandbox prepared as for the recording, as a new process would start it.
#pragma once

#include "framework/services/archive/PakInterface.h"
#include "framework/services/files/folders.h"
#include "gui/app/GameApp.h"
#include "gui/app/product_files.h"
#include "lumo/app/app_paths.h"
#include "lumo/sound/sound_functions.h"
#include "platform/core/process.h"
#include "record_demo_play/demo_play.h"

#include <functional>
#include <string>

namespace main_test {

// WinMain playing the demo file, what an earlier run in the process left forgotten; each tick
// the wait the recording had, then the look. WinMain's status.
inline int replay_demo(const std::string& demo_file,
                       const std::function<void(zorva::game::GameApp&)>& look) {
    zorva::lumo::testing::reset_sounds();
    zorva::lumo::testing::reset_paths();
    Lumo::reset_user_data_path();
    zorva::game::testing::forget_product_files();
    demo_play::set_demo_arguments(false, demo_file);
    demo_play::start_as_new_process();
    PakInterface archive; // the process's archive interface, as the game makes it
    demo_play::LoadingWait loading;
    zorva::game::testing::set_tick_observer([&](zorva::game::GameApp& app) {
        loading.on_tick(app);
        look(app);
    });
    const int result =
        WinMain(win::GetModuleHandleA(nullptr), nullptr, nullptr, win::SW_SHOWNORMAL);
    zorva::game::testing::set_tick_observer({});
    demo_play::clear_demo_arguments();
    return result;
}

} // namespace main_test
