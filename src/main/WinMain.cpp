#include "main/FirstStartApp.h"

#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "zorva/errors/throw_hook.h"
#include "zorva/log/LogChannel.h"

#include "platform/core/process.h"
#include "platform/fs/files.h"
#include "platform/fs/folders.h"
#include "platform/sys/memory.h"

#include <exception>
#include <memory>
#include <string>

namespace {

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

} // namespace

// A failure is reported to the player by the error box and still ends the process with a
// failure status, so that whoever started it (a launcher, a script) sees it failed.
int WinMain(win::HINSTANCE, win::HINSTANCE, win::LPSTR, int) {
    constexpr int k_failed = 1;
    // Every kind of the master and default tables off until the level file raises them.
    zorva::set_log_levels(7, static_cast<std::int32_t>(0x80000001u));
    try {
        std::unique_ptr<zorva::game::FirstStartApp> app;
        try {
            enter_program_folder_();
            app = std::make_unique<zorva::game::FirstStartApp>();
            app->init();
            app->start();
            // Texts a translator still has to write were created while the program ran.
            zorva::lumo::skin().save_texts();
        } catch (const std::exception& error) {
            zorva::report_exception(error, 0, nullptr, nullptr);
            // The application's destructor ends its threads before it takes anything away.
            return k_failed;
        }
        app.reset();
    } catch (const std::exception& error) {
        zorva::report_exception(error, 0, nullptr, nullptr);
        return k_failed;
    }
    return 0;
}
