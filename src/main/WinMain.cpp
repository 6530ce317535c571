#include "gui/app/GameApp.h"

#include "lumo/app/app_paths.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/properties/PropertyWindow.h"
#include "lumo/properties/property_managers.h"
#include "zorva/errors/throw_hook.h"
#include "zorva/log/LogChannel.h"

#include "platform/core/process.h"
#include "platform/fs/files.h"
#include "platform/fs/folders.h"
#include "platform/sys/memory.h"
#include "platform/win32/cursor.h"
#include "platform/win32/window.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int k_failed = -1;

// The program's files lie beside the executable, wherever it was started from.
void enter_program_folder_() {
    char path[win::MAX_PATH] = {};
    const win::DWORD length = win::GetModuleFileNameA(nullptr, path, win::MAX_PATH);
    if (length == 0 || length >= win::MAX_PATH)
        return;
    const std::string program(path, length);
    const std::size_t separator = program.find_last_of("/\\");
    if (separator != std::string::npos)
        win::SetCurrentDirectoryA(program.substr(0, separator).c_str());
}

void set_window_icons_(win::HWND window) {
    win::HICON icon = win::LoadIconW(nullptr, win::MAKEINTRESOURCEW(win::k_main_icon_id));
    if (!window || !icon)
        return;
    win::SetClassLongPtrW(window, win::GCLP_HICON, reinterpret_cast<win::LONG_PTR>(icon));
    win::SetClassLongPtrW(window, win::GCLP_HICONSM, reinterpret_cast<win::LONG_PTR>(icon));
}

// The text spots' holders of the language manager are made while the game runs and are not
// part of the language's property file.
void remove_text_spot_holders_() {
    zorva::lumo::LumoPropertyManager* manager = zorva::lumo::lang_property_manager();
    if (!manager || !zorva::lumo::skin_common_exists())
        return;
    const std::string prefix =
        zorva::lumo::skin_common().string_value("menu/textspotprop_path", "value", "");
    if (prefix.empty())
        return;
    std::vector<std::string> names;
    for (const auto& [name, set] : manager->all_properties())
        if (name.rfind(prefix, 0) == 0)
            names.push_back(name);
    for (const std::string& name : names)
        if (manager->find_properties(name))
            manager->remove_properties(name);
}

} // namespace

// A failure is reported to the player by the error box and still ends the process with a
// failure status, so that whoever started it (a launcher, a script) sees it failed.
int WinMain(win::HINSTANCE, win::HINSTANCE, win::LPSTR, int) {
    // Every kind of the master and default tables off until the level file raises them.
    zorva::set_log_levels(7, static_cast<std::int32_t>(0x80000001u));
    enter_program_folder_();
    std::unique_ptr<zorva::game::GameApp> app;
    try {
        app = std::make_unique<zorva::game::GameApp>();
        app->init();
        set_window_icons_(app->m_hwnd);
        app->make_window();
        if (app->m_hwnd)
            win::SetWindowTextW(app->m_hwnd, zorva::lumo::skin().text("menu/window_name").c_str());
        app->start();
    } catch (const zorva::game::StartRefused& refused) {
        std::fprintf(stderr, "%s\n", refused.what());
        app.reset();
        return k_failed;
    } catch (const std::exception& error) {
        zorva::report_exception(error, 0, nullptr, nullptr);
        // The application's destructor ends its threads before it takes anything away.
        app.reset();
        return k_failed;
    }
    // The shutdown is reported the same way: nothing leaves the entry point unseen.
    try {
        zorva::lumo::property_window().clear_selection();
        // Texts a translator still has to write were created while the program ran; a player's
        // game leaves the installed language file as it was.
        if (zorva::lumo::data_edits_allowed())
            zorva::lumo::skin().save_texts();
        remove_text_spot_holders_();
        app.reset();
    } catch (const std::exception& error) {
        zorva::report_exception(error, 0, nullptr, nullptr);
        app.reset();
        return k_failed;
    }
    return 0;
}
