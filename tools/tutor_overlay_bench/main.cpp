// The tutor overlay's speed over the demo's main menu, 1024 x 768 on the headless backend over a
// copy of the repository's data: the overlay made with three 256 x 256 regions (dark layer with
// the regions cut out; or the colour and grey copies of the screen below with the regions blended
// back into colour) and its per-frame draw into the display's screen image with the widget
// manager's settings, as a frame of the game draws it (through the renderer, 3D being the demo's
// default), beside SDL2's one-pass blit of a 1024 x 768 picture between two 32-bit surfaces, the
// floor of any pass over the pixels. Making the grey overlay draws the screen below into the back
// buffer first, the game's own frame, whose cost is the scene's: it is timed apart, and the
// overlay's own work (the capture, the colour and grey copies, the regions) should stay within 4
// blits, a frame's draw (at activation, and half way to grey) within 2. The first frame after the
// overlay came up also makes its layers into textures: made and drawn once is timed apart. The
// cases run in alternating rounds, each figure the least of its rounds, as figures on a shared
// machine are noisy. A developer tool; the tests never run it. Fails (status 1) when the game
// cannot start, a presented frame shows that the dark overlay drew nothing or the grey overlay has
// no grey copy of the frame or does not fade. Usage: tutor_overlay_bench [seconds per case, default
// 1] [dark|grey]; without a mode each mode runs in a child process, as the skin keeps the first
// value it reads.
#include "common/game_start.h"
#include "common/sandbox_data.h"
#include "common/timed_runs.h"
#include "framework/app/LumoAppBase.h"
#include "framework/display/directdraw/DDImage.h"
#include "framework/display/directdraw/DDInterface.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/app/GameApp.h"
#include "gui/app/game_functions.h"
#include "gui/screens/BasicScreen.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/tutor/EmptyScreen.h"
#include "gui/tutor/TutorManager.h"
#include "gui/tutor/TutorTooltip.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "platform/ddraw/desktop.h"
#include "platform/testing/Sandbox.h"
#include "zorva/math/Box2.h"

#include <SDL.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;

constexpr int k_width = 1024;
constexpr int k_height = 768;
constexpr int k_region = 256;

[[noreturn]] void fail(const std::string& why) {
    throw std::runtime_error(why);
}

// A round region, opaque inside and fading to nothing at its rim.
std::shared_ptr<Lumo::MemoryImage> region_image() {
    auto image = std::make_shared<Lumo::MemoryImage>();
    image->Create(k_region, k_region);
    std::uint32_t* bits = image->GetBits();
    for (int y = 0; y < k_region; ++y)
        for (int x = 0; x < k_region; ++x) {
            const float d =
                std::hypot(x - k_region / 2.0f, y - k_region / 2.0f) / (k_region / 2.0f);
            const auto a = static_cast<std::uint32_t>(d < 0.7f   ? 255.0f
                                                      : d < 1.0f ? (1.0f - d) / 0.3f * 255.0f
                                                                 : 0.0f);
            bits[y * k_region + x] = a << 24 | 0xFFFFFFu;
        }
    image->bits_changed();
    return image;
}

// The overlay's node in the copy's common skin, before the start: the skin keeps the first value
// it reads, so each mode runs in a process of its own.
void set_overlay_mode(const std::filesystem::path& skin_file, bool fading) {
    if (!fading)
        return;
    std::ifstream in(skin_file);
    std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const std::size_t root = xml.rfind("</menu>");
    if (root == std::string::npos)
        fail("no menu node in " + skin_file.string());
    xml.insert(root, "<empty_screen fading_screen_below_type=\"fading_to_black_and_white\">"
                     "<fading_to_black_and_white time=\"1.0\"/></empty_screen>");
    std::ofstream(skin_file) << xml;
}

constexpr int k_rounds = 5;

// Milliseconds a run: the least of the rounds.
struct Figures {
    double make = 0;
    double scene = 0; // the screen below drawn into the back buffer, as the grey overlay does
    double draw = 0;
    double fading = 0; // the grey overlay's draw half way through its fade
    double first = 0;  // made and drawn once: the layers become textures on the first draw
    double blit = 0;
    std::size_t colour_off = 0; // pixels of the colour copy unlike the presented menu
};

void keep_least(double& kept, const lumo_tools::TimedRuns& runs) {
    const double ms = runs.ms_per_run();
    if (kept == 0 || ms < kept)
        kept = ms;
}

// The overlay whose step the bench takes, as the screen system takes it each step of the game; the
// overlay is never pushed, so the step only fades it.
class SteppedOverlay : public gui::EmptyScreen {
public:
    using gui::EmptyScreen::EmptyScreen;
    void step() { on_calculate(); }
};

// The menu drawn into the display's screen image with the widget manager's settings, then, when
// asked, the overlay over it, and the frame presented: the presented pixels.
std::vector<std::uint32_t> presented(Lumo::DDImage& screen, gui::BasicScreen& menu,
                                     gui::EmptyScreen* overlay, bool accelerated) {
    const bool locked = screen.lock_surface();
    {
        Lumo::Graphics g(&screen);
        g.set_fast_stretch(!accelerated);
        g.set_linear_blend(accelerated);
        menu.control().draw_into(g, 0, 0);
        if (overlay)
            overlay->on_screen_control_draw(g);
    }
    if (locked)
        screen.unlock_surface();
    if (!Lumo::g_app->m_display->redraw())
        fail("the frame was not presented");
    return win::presented_frame().pixels;
}

Figures time_overlay(gui::ScreenSystem& screens, gui::BasicScreen& menu,
                     zorva::game::TutorManager& manager,
                     const std::shared_ptr<Lumo::MemoryImage>& region, double seconds,
                     int expected_mode, const std::function<void()>& peer) {
    std::vector<std::shared_ptr<gui::TutorTooltip>> tooltips;
    for (int i = 0; i < 3; ++i) {
        tooltips.push_back(gui::make_tooltip_in_box(
            L"A lesson", zorva::math::Box2<int>(0, 0, k_width, k_height), 0));
        tooltips.back()->set_region({{100 + 300 * i, 200 + 100 * i}, region});
    }
    // Into the display's screen image with the widget manager's settings, as a frame of the game
    // draws the overlay: through the renderer when 3D is on, else onto the locked surface.
    Lumo::LumoAppBase& app = *Lumo::g_app;
    Lumo::DDImage* screen = app.m_display ? app.m_display->get_screen_image() : nullptr;
    if (!screen)
        fail("the display has no screen image");
    const bool accelerated = app.is_3d_accelerated();
    std::shared_ptr<SteppedOverlay> overlay;
    const double slice = seconds / k_rounds;
    Figures figures;
    for (int round = 0; round < k_rounds; ++round) {
        keep_least(figures.make, lumo_tools::time_runs(slice, [&] {
                       overlay.reset();
                       overlay = std::make_shared<SteppedOverlay>(screens, manager, 150);
                       for (const auto& tooltip : tooltips)
                           overlay->add_tooltip(tooltip);
                   }));
        if (overlay->mode() != expected_mode)
            fail("the overlay is in mode " + std::to_string(overlay->mode()));
        if (expected_mode == 1)
            keep_least(figures.scene, lumo_tools::time_runs(slice, [&] {
                           Lumo::Graphics g(screen);
                           menu.control().draw_into(g, 0, 0);
                       }));
        const auto draw = [&] {
            const bool locked = screen->lock_surface();
            {
                Lumo::Graphics g(screen);
                g.set_fast_stretch(!accelerated);
                g.set_linear_blend(accelerated);
                overlay->on_screen_control_draw(g);
            }
            if (locked)
                screen->unlock_surface();
        };
        keep_least(figures.draw, lumo_tools::time_runs(slice, draw));
        if (expected_mode == 1) {
            // Half way to grey: both copies drawn, the grey one at about half its alpha.
            for (int step = 0; step < 16; ++step)
                overlay->step();
            if (overlay->fade_alpha() <= 0.0f || overlay->fade_alpha() >= 255.0f)
                fail("the overlay did not fade");
            keep_least(figures.fading, lumo_tools::time_runs(slice, draw));
        }
        // The frame after the overlay came up uploads its layers; later frames draw them.
        keep_least(figures.first, lumo_tools::time_runs(slice, [&] {
                       overlay.reset();
                       overlay = std::make_shared<SteppedOverlay>(screens, manager, 150);
                       for (const auto& tooltip : tooltips)
                           overlay->add_tooltip(tooltip);
                       draw();
                   }));
        keep_least(figures.blit, lumo_tools::time_runs(slice, peer));
    }
    // The timed draw reaches the frame: mode 0 darkens the menu beside the regions; mode 1 at
    // activation lays the colour copy over it, the frame as drawn, whose grey copy differs.
    const std::vector<std::uint32_t> menu_only = presented(*screen, menu, nullptr, accelerated);
    const std::vector<std::uint32_t> with_overlay =
        presented(*screen, menu, overlay.get(), accelerated);
    const std::size_t at = 10 * k_width + 10;
    if (menu_only.size() <= at || with_overlay.size() != menu_only.size())
        fail("no frame of the window's size was presented");
    if (expected_mode == 0 && with_overlay[at] == menu_only[at])
        fail("the overlay drew nothing");
    if (expected_mode == 1) {
        const Lumo::MemoryImage* colour = overlay->colour_layer();
        const Lumo::MemoryImage* grey_copy = overlay->grey_layer();
        if (!colour || !grey_copy || !colour->m_bits || !grey_copy->m_bits ||
            colour->pixel_count() != menu_only.size())
            fail("the overlay has no colour and grey copies of the window's size");
        std::size_t off = 0;
        for (std::size_t i = 0; i < menu_only.size(); ++i)
            off += (colour->m_bits[i] | 0xFF000000u) != menu_only[i] ? 1 : 0;
        figures.colour_off = off;
        if (grey_copy->m_bits[at] == colour->m_bits[at])
            fail("the grey copy is the colour copy");
    }
    overlay.reset();
    return figures;
}

int run(double seconds, bool grey) {
    win::testing::Sandbox sandbox;
    lumo_tools::enter_data_copy(sandbox.program_folder(), LUMO_DATA_DIR);
    set_overlay_mode(std::filesystem::path(sandbox.program_folder()) / "data/common_skin.xml",
                     grey);
    if (!lumo_tools::seed_returning_player(sandbox, "Tester"))
        fail("cannot seed the player \"Tester\" in the sandbox");

    auto app = std::make_unique<zorva::game::GameApp>();
    app->init();
    lumo_tools::run_to_main_menu(*app);
    gui::ScreenSystem& screens = *app->game_screen_system();
    auto* menu = dynamic_cast<gui::BasicScreen*>(screens.top_screen());
    if (!menu)
        fail("no screen on top");
    // The room's kind of owner, with no lessons: only the overlay is timed.
    auto manager = std::make_unique<zorva::game::TutorManager>(screens.session_controller().get(),
                                                               *menu, zorva::game::TutorLessons{});
    std::shared_ptr<Lumo::MemoryImage> region = region_image();

    SDL_Surface* from =
        SDL_CreateRGBSurfaceWithFormat(0, k_width, k_height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* to =
        SDL_CreateRGBSurfaceWithFormat(0, k_width, k_height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!from || !to)
        fail(std::string("SDL: ") + SDL_GetError());
    SDL_FillRect(from, nullptr, 0x80406080u);
    SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE);
    const Figures ours = time_overlay(screens, *menu, *manager, region, seconds, grey ? 1 : 0,
                                      [&] { SDL_BlitSurface(from, nullptr, to, nullptr); });
    SDL_FreeSurface(from);
    SDL_FreeSurface(to);

    const double peer = ours.blit;
    std::printf("tutor overlay, %s, %d x %d, three regions of %d x %d (ms per run)\n",
                grey ? "faded to grey" : "darkened", k_width, k_height, k_region, k_region);
    std::printf("  %-36s %8.3f\n", "SDL2 one-pass blit (peer)", peer);
    if (grey) {
        const double own = ours.make - ours.scene;
        std::printf("  %-36s %8.3f  %5.2f blits\n", "screen below drawn (the game's frame)",
                    ours.scene, ours.scene / peer);
        std::printf("  %-36s %8.3f  %5.2f blits (at most 4)\n", "overlay made, its own work", own,
                    own / peer);
        std::printf("  %-36s %8.3f  %5.2f blits\n", "overlay made, with the screen below",
                    ours.make, ours.make / peer);
    } else {
        std::printf("  %-36s %8.3f  %5.2f blits\n", "overlay made", ours.make, ours.make / peer);
    }
    const double first = ours.first - ours.scene;
    std::printf("  %-36s %8.3f  %5.2f blits\n",
                grey ? "made and first drawn, its own work" : "overlay made and first drawn", first,
                first / peer);
    std::printf("  %-36s %8.3f  %5.2f blits (at most 2)\n",
                grey ? "overlay drawn, at activation" : "overlay drawn", ours.draw,
                ours.draw / peer);
    if (grey)
        std::printf("  %-36s %8.3f  %5.2f blits (at most 2)\n", "overlay drawn, half faded",
                    ours.fading, ours.fading / peer);
    if (grey)
        std::printf("  colour copy: %zu pixels unlike the presented menu\n", ours.colour_off);
    std::fflush(stdout);
    // The pictures and the manager go before the application that made their display.
    region.reset();
    manager.reset();
    app.reset();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    setenv("LUMO_PLATFORM", "headless", 1);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 1.0;
    // Without a mode, each mode in a child run of this program.
    if (argc <= 2) {
        const std::string self = std::string("\"") + argv[0] + "\" " + std::to_string(seconds);
        const int dark = std::system((self + " dark").c_str());
        const int grey = std::system((self + " grey").c_str());
        return dark == 0 && grey == 0 ? 0 : 1;
    }
    const std::string mode = argv[2];
    if (mode != "dark" && mode != "grey") {
        std::fprintf(stderr, "usage: tutor_overlay_bench [seconds per case] [dark|grey]\n");
        return 2;
    }
    try {
        return run(seconds, mode == "grey");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tutor_overlay_bench: %s\n", error.what());
        return 1;
    }
}
