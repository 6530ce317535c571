#include "framework/app/FrameworkStatics.h"

#include "framework/app/overlay_state.h"
#include "framework/display/ImageLinkCache.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/fonts/ImageFont.h"
#include "framework/services/crash/CrashCatcher.h"
#include "framework/services/crash/CrashWindows.h"
#include "framework/services/sound/DSoundManager.h"
#include "framework/services/system/LiveConstants.h"
#include "framework/services/timing/perf.h"
#include "framework/services/values/LeakTracker.h"
#include "framework/services/values/MersenneTwister.h"

#include <array>
#include <cstdlib>
#include <vector>

namespace Lumo {

namespace {

std::array<FrameworkStatic, 19> g_table;

// The hook told of each object's end. Exit handlers registered right after an object was made
// run after everything made later has gone and before that object goes, so one handler per
// object, each taking the last name, reports the ends in the order the run time destroys them.
FrameworkStaticsHook g_hook = nullptr;
std::vector<const char*> g_made;

void report_end_() {
    if (g_made.empty())
        return;
    const char* name = g_made.back();
    g_made.pop_back();
    if (g_hook)
        g_hook(name, false);
}

} // namespace

std::span<const FrameworkStatic> framework_statics(const GameStatics& game) {
    g_table = {{
        {"unhandled-exception filter", game.install_crash_filter},
        {"image-link registry", [] { image_link_cache(); }},
        {"overlay timer", [] { overlay_timer(); }},
        {"overlay colours", [] { overlay_colours(); }},
        {"display error text", nullptr},
        {"default destination image", [] { shared_empty_image(); }},
        {"image-font lock and render records", [] { make_image_font_drawing_state(); }},
        {"user data sub-path and user data folder", nullptr},
        {"crash report fields", [] { crash_state(); }},
        {"crash report transfer", [] { crash_report_transfer(); }},
        {"crash window texts", nullptr},
        {"profiler sections", [] { make_perf_sections(); }},
        {"leak tracker", [] { LeakTracker::instance(); }},
        {"random generator", [] { shared_random(); }},
        {"application-data folder", nullptr},
        {"live-tweakable constants", [] { LiveConstants::named_integers(); }},
        {"dialog button texts", nullptr},
        {"default archive interface", game.make_default_archive},
        {"sound manager lock", [] { sound_lock(); }},
    }};
    return g_table;
}

FrameworkStatics::FrameworkStatics(const GameStatics& game, FrameworkStaticsHook hook) {
    g_hook = hook;
    for (const FrameworkStatic& entry : framework_statics(game)) {
        if (entry.make)
            entry.make();
        if (!hook)
            continue;
        hook(entry.name, true);
        g_made.push_back(entry.name);
        std::atexit(report_end_);
    }
}

} // namespace Lumo
