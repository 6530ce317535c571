#include "zorva/errors/throw_hook.h"
#include "zorva/log/LogChannel.h"

#include "platform/core/process.h"

#include <exception>

int WinMain(win::HINSTANCE, win::HINSTANCE, win::LPSTR, int) {
    // Every kind of the master and default tables off until the level file raises them.
    zorva::set_log_levels(7, static_cast<std::int32_t>(0x80000001u));
    try {
        try {
        } catch (const std::exception& error) {
            zorva::report_exception(error, 0, nullptr, nullptr);
            return 0;
        }
    } catch (const std::exception& error) {
        zorva::report_exception(error, 0, nullptr, nullptr);
        return 0;
    }
    return 0;
}
