/*
 * Runs the real game and steers it from inside: play_steps sets a tick observer, then calls
 * WinMain, which returns when the game ends. On its ticks the observer works on one step at a
 * time, first waiting for the screen, then settling, then taking and checking the picture, then
 * sending the input. The first failure stops the steps and asks the game to exit, and it becomes
 * the returned text.
 */
#include "record_demo_play/screen_steps.h"

#include "record_demo_play/demo_play.h"

#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "framework/services/archive/PakInterface.h"
#include "gui/app/GameApp.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/story/ComicsScreen.h"
#include "platform/core/process.h"
#include "platform/testing/ScriptedInput.h"

namespace demo_play {

namespace fs = std::filesystem;
namespace gui = zorva::game::gui;
using zorva::game::GameApp;

bool write_frame(const win::PresentedFrame& frame, const fs::path& path) {
    if (frame.width <= 0 || frame.height <= 0)
        return false;
    auto image = ImageLib::Image::create(frame.width, frame.height);
    if (!image)
        return false;
    // The alpha byte is forced to 255, so 0x00123456 is stored as 0xFF123456. The pixels must not
    // outnumber width * height, the size the image was made with.
    for (std::size_t i = 0; i < frame.pixels.size(); ++i)
        image->m_bits[i] = frame.pixels[i] | 0xFF000000u;
    return ImageLib::write_png(path.string(), *image);
}

namespace {

bool comic_on_top_(GameApp& app) {
    gui::ScreenSystem* screens = app.game_screen_system();
    return screens && dynamic_cast<gui::ComicsScreen*>(screens->top_screen()) != nullptr;
}

} // namespace

std::string play_steps(const std::vector<Step>& steps, const fs::path& out) {
    LoadingWait loading;
    ComicPressThrough comic;
    std::size_t at = 0;
    int waited = 0;
    int ready_for = -1; // updates since the step's screen came; -1 before
    std::string failure;
    Frames frames;
    zorva::game::testing::set_tick_observer([&](GameApp& app) {
        loading.on_tick(app);
        // A new game's opening comic is read through, whatever step waits behind it; its
        // reading is no part of that step's wait.
        if (at >= steps.size() || !failure.empty() || comic.on_tick(app) || comic_on_top_(app))
            return;
        const Step& step = steps[at];
        // Readiness is latched: once the screen has come, ready is not asked again for this step.
        if (ready_for < 0 && step.ready(app))
            ready_for = 0;
        // The count is compared before it goes up: settle 0 acts on the very tick the screen is
        // ready, settle 3 on the third tick after it. Ticks spent settling also count towards
        // k_step_limit.
        if (ready_for >= 0 && ready_for++ == step.settle) {
            if (!step.picture.empty()) {
                const win::PresentedFrame frame = win::presented_frame();
                if (!write_frame(frame, out / step.picture))
                    failure = "cannot write " + (out / step.picture).string();
                else if (step.check)
                    if (const std::string wrong = step.check(app, frame, frames); !wrong.empty())
                        failure = step.picture + ": " + wrong;
                // Stored after the check, so a check finds only the earlier steps' pictures in the
                // map.
                frames[step.picture] = frame;
            }
            win::testing::ScriptedInput input(app.m_hwnd);
            if (failure.empty())
                step.then(app, input);
            ++at;
            waited = 0;
            ready_for = -1;
        } else if (++waited > k_step_limit) {
            // What the screen showed instead, to look at.
            const fs::path shown = out / "never_came.png";
            failure =
                step.waiting_for + " never came" +
                (write_frame(win::presented_frame(), shown) ? "; the screen: " + shown.string()
                                                            : "");
        }
        // Reached once at most for a failure, since later ticks return at the top while the text
        // is set.
        if (!failure.empty())
            app.do_exit(false);
    });
    int result = 1;
    {
        PakInterface archive; // the process's archive interface, as the game makes it
        result = WinMain(win::GetModuleHandleA(nullptr), nullptr, nullptr, win::SW_SHOWNORMAL);
    }
    // The observer holds references to this function's locals, so it is taken off before they go.
    zorva::game::testing::set_tick_observer({});
    if (failure.empty() && at < steps.size())
        failure = "the game ended while waiting for " + steps[at].waiting_for;
    if (failure.empty() && result != 0)
        failure = "the game ended with status " + std::to_string(result);
    return failure;
}

} // namespace demo_play
