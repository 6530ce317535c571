// The level scene's drawing speed: the demo level, set up on the headless backend over a copy of
// the repository's data in a sandbox, with 300 extra object renderers (its six objects repeated)
// drawn through the desktop's draw_scene into a 1024 by 768 memory image, beside SDL2's software
// blitter blitting the same pictures at the same places with alpha onto a surface of that size;
// ours and the peer's frames alternated, 200 each, median and worst milliseconds. A last line
// gives the sort and bookkeeping of the renderer list alone, the draws clipped to nothing. A
// developer tool; the tests never run it. Fails (status 1) when the level cannot be set up or a
// frame drew nothing. Usage: level_scene_bench [frames, default 200]
#include "Core/campaign/CampaignBase.h"
#include "Core/campaign/Chapters.h"
#include "Core/campaign/LevelActionDescriptor.h"
#include "Core/session/Session.h"
#include "common/game_start.h"
#include "common/sandbox_data.h"
#include "common/timed_runs.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/app/GameApp.h"
#include "gui/app/game_functions.h"
#include "gui/level/GameDesktop.h"
#include "gui/level/screen/LevelPathInfo.h"
#include "gui/renderers/objects/ObjRenderer.h"
#include "gui/screen_data/GameScreenData.h"
#include "gui/screens/ScreenSystem.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objects/material/MaterialObj.h"
#include "platform/testing/Sandbox.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;

constexpr int k_width = 1024;
constexpr int k_height = 768;
constexpr int k_repeats = 50; // of the six objects: 300 extra renderers

[[noreturn]] void fail(const std::string& why) {
    throw std::runtime_error(why);
}

// The level of the campaign's first game action.
std::shared_ptr<gui::LevelPathInfo> first_game_level() {
    zorva::game::core::Session* session = zorva::game::current_session();
    zorva::game::core::CampaignBase* campaign = session ? session->campaign() : nullptr;
    if (!campaign || campaign->level_ids().empty())
        fail("no campaign level");
    const zorva::BasicStrDup id = campaign->level_ids().front();
    const zorva::game::core::LevelActionList& actions = campaign->level_actions(id);
    const unsigned index = zorva::game::core::first_game_action_index(actions);
    if (index >= actions.size())
        fail("no game action in the first level");
    auto game = std::dynamic_pointer_cast<const zorva::game::core::LevelActionData_Game>(
        actions[index].data);
    if (!game)
        fail("the first level's game action has no level file");
    return std::make_shared<gui::LevelPathInfo>(zorva::game::core::LevelActionID(id, index),
                                                game->fname);
}

// One picture of the scene for the peer: the object's picture and where the scene draws it.
struct PeerPicture {
    SDL_Surface* surface = nullptr;
    SDL_Rect place{};
};

SDL_Surface* surface_of(const ImageLib::Image& image) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, image.m_width, image.m_height, 32,
                                                          SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return nullptr;
    SDL_LockSurface(surface);
    for (int y = 0; y < image.m_height; ++y)
        std::memcpy(static_cast<char*>(surface->pixels) + y * surface->pitch,
                    &image.m_bits[static_cast<std::size_t>(y * image.m_width)],
                    static_cast<std::size_t>(image.m_width) * 4);
    SDL_UnlockSurface(surface);
    SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
    return surface;
}

int run(int frames) {
    win::testing::Sandbox sandbox;
    lumo_tools::enter_data_copy(sandbox.program_folder(), LUMO_DATA_DIR);
    if (!lumo_tools::seed_returning_player(sandbox, "Tester"))
        fail("cannot seed the player \"Tester\" in the sandbox");

    auto app = std::make_unique<zorva::game::GameApp>();
    app->init();
    lumo_tools::run_to_main_menu(*app);
    gui::ScreenSystem& screens = *app->game_screen_system();

    // The screen data's drawers hold pictures of the application's display: it goes before the
    // application.
    auto data = std::make_unique<gui::GameScreenData>(&screens, first_game_level());
    data->prepare();
    auto desktop = std::make_unique<gui::GameDesktop>(nullptr, *data);
    desktop->set_position({0, 0});
    desktop->set_dimensions({k_width, k_height});
    desktop->set_up_level(*data);

    // The level's own object renderers, and their objects' pictures for the peer.
    std::vector<std::shared_ptr<zorva::game::logic::MaterialObj>> objects;
    for (const auto& renderer : desktop->renderers())
        if (dynamic_cast<gui::ObjRenderer*>(renderer.get()))
            if (auto obj = std::dynamic_pointer_cast<zorva::game::logic::MaterialObj>(
                    renderer->obj().lock()))
                objects.push_back(obj);
    std::vector<PeerPicture> pictures;
    const auto& presentations = desktop->objs_data_manager();
    for (const auto& obj : objects) {
        const auto presentation = presentations->presentation_data(obj->obj_data_id());
        if (!presentation)
            fail("no presentation of " + obj->obj_data_id().str());
        const std::unique_ptr<ImageLib::Image> image = ImageLib::read_png(
            sandbox.program_folder() + "/data/Gui/Objects/" + obj->obj_data_id().str() + ".png");
        if (!image)
            fail("no picture of " + obj->obj_data_id().str());
        const auto at = obj->position().m_point;
        pictures.push_back({surface_of(*image),
                            {static_cast<int>(at.x - presentation->junction_point.x),
                             static_cast<int>(at.y - presentation->junction_point.y),
                             image->m_width, image->m_height}});
        if (!pictures.back().surface)
            fail(std::string("SDL: ") + SDL_GetError());
    }
    // The six objects' pictures repeated; the background, which fills the frame, is not.
    std::vector<PeerPicture> level_pictures = pictures;
    std::vector<std::size_t> repeated;
    for (std::size_t i = 0; i < level_pictures.size(); ++i)
        if (level_pictures[i].place.w < k_width || level_pictures[i].place.h < k_height)
            repeated.push_back(i);
    if (repeated.size() != 6)
        fail("the level has " + std::to_string(repeated.size()) +
             " objects besides the "
             "background, not 6");
    for (int r = 0; r < k_repeats; ++r)
        for (const std::size_t i : repeated) {
            auto renderer = std::make_shared<gui::ObjRenderer>(*desktop, objects[i]);
            renderer->update(0.0f);
            desktop->add_renderer(renderer);
            pictures.push_back(level_pictures[i]);
        }

    // Made from the application, so gone before it.
    auto image = std::make_unique<Lumo::MemoryImage>();
    image->Create(k_width, k_height);
    SDL_Surface* peer =
        SDL_CreateRGBSurfaceWithFormat(0, k_width, k_height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!peer)
        fail(std::string("SDL: ") + SDL_GetError());

    std::vector<double> ours, theirs, bookkeeping;
    lumo_tools::Stopwatch watch;
    for (int frame = 0; frame < frames; ++frame) {
        {
            Lumo::Graphics g(image.get());
            watch.lap_ms();
            desktop->draw_scene(g, false, false);
            ours.push_back(watch.lap_ms());
        }
        watch.lap_ms();
        for (PeerPicture& picture : pictures) {
            SDL_Rect to = picture.place;
            SDL_BlitSurface(picture.surface, nullptr, peer, &to);
        }
        theirs.push_back(watch.lap_ms());
    }
    // The frame must show the scene: a drawn level leaves no pixel of the image untouched.
    const std::uint32_t* bits = image->GetBits();
    if (!bits || bits[static_cast<std::size_t>(k_height / 2 * k_width + k_width / 2)] == 0)
        fail("the scene drew nothing");
    for (int frame = 0; frame < frames; ++frame) {
        Lumo::Graphics g(image.get());
        g.set_clip_rect(0, 0, 0, 0);
        watch.lap_ms();
        desktop->draw_scene(g, false, false);
        bookkeeping.push_back(watch.lap_ms());
    }

    const lumo_tools::Spread our = lumo_tools::spread(ours);
    const lumo_tools::Spread peer_spread = lumo_tools::spread(theirs);
    const lumo_tools::Spread list = lumo_tools::spread(bookkeeping);
    std::printf("level scene, %zu renderers, %zu pictures for the peer, %d frames of %d x %d "
                "(ms)\n",
                desktop->renderers().size(), pictures.size(), frames, k_width, k_height);
    std::printf("  %-34s median %7.3f  worst %7.3f\n", "draw_scene", our.median, our.worst);
    std::printf("  %-34s median %7.3f  worst %7.3f\n", "SDL2 software blit, alpha (peer)",
                peer_spread.median, peer_spread.worst);
    std::printf("  %-34s median %7.3f  worst %7.3f\n", "list sort and bookkeeping alone",
                list.median, list.worst);
    std::printf("  ours / peer: %.2f (at most 1.5)\n", our.median / peer_spread.median);

    for (PeerPicture& picture : level_pictures)
        SDL_FreeSurface(picture.surface);
    SDL_FreeSurface(peer);
    std::fflush(stdout);
    image.reset();
    desktop.reset();
    data.reset();
    app.reset();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    setenv("LUMO_PLATFORM", "headless", 1);
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    try {
        return run(frames);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "level_scene_bench: %s\n", error.what());
        return 1;
    }
}
