/*
 * Keeps one process-wide set of the texts already logged and empties it when a call comes from
 * another level than the last.
 */
#include "gui/level/drawing/skin_faults.h"

#include "gui/level/GameDesktop.h"
#include "zorva/log/LogChannel.h"

#include <memory>
#include <set>

namespace zorva::game::gui {

void log_skin_fault_once(GameDesktop& desktop, const std::string& text) {
    // The level's objects manager marks the level: each level makes its own.
    struct Reported {
        std::weak_ptr<void> level;
        bool known = false;
        std::set<std::string> texts;
    };
    static Reported reported;
    const std::weak_ptr<void> level = desktop.objs_data_manager();
    // Comparing owners works even after the old manager has died, and the stored weak pointer
    // keeps its control block from being reused by a new one.
    if (!reported.known || reported.level.owner_before(level) ||
        level.owner_before(reported.level)) {
        reported.level = level;
        reported.known = true;
        reported.texts.clear();
    }
    if (reported.texts.insert(text).second)
        log_error.message("EXPECT: ") << text << std::endl;
}

} // namespace zorva::game::gui
