// The scenes of the rain, the cyclic strip and the torch-lit picture, each over its object of
// "demo_fx": "rain" (60 frames of 1/30 s, the mask's outline faint under the drops), "cyclic"
// (40 frames of 0.1 s, one full cycle of the strip) and "torch" (the torch light moved across the
// room in 30 steps, with 3-D acceleration on).
#include "Core/images/ShadowImagesCache.h"
#include "common/torch_game.h"
#include "framework/app/LumoAppBase.h"
#include "framework/display/directdraw/DDInterface.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "framework/graphics/images/MemoryImage.h"
#include "fx_frames/stage.h"
#include "gui/drawers/images/PresentationDrawerCyclic.h"
#include "gui/drawers/images/PresentationDrawerImageByMask.h"
#include "gui/drawers/presentation_functions.h"
#include "gui/drawers/rain/PresentationDrawerRain.h"
#include "gui/drawers/rain/RainDrawer.h"
#include "gui/level/GameDesktop.h"
#include "gui/level/drawing/GameInterface.h"
#include "gui/renderers/objects/ObjDrawer.h"
#include "gui/renderers/objects/ObjRenderer.h"
#include "logic/objdata/ObjsDataManager.h"
#include "zorva/text/BasicStrDup.h"

#include <algorithm>
#include <memory>
#include <string>

namespace fx_frames {

namespace {

namespace gui = zorva::game::gui;
using Box = zorva::math::Box2<int>;
using Point = zorva::math::Point2<float>;

std::shared_ptr<Lumo::MemoryImage> memory_picture_(const std::string& path) {
    const std::unique_ptr<ImageLib::Image> file = ImageLib::read_png(path);
    if (!file)
        fail("cannot read " + path);
    auto picture = std::make_shared<Lumo::MemoryImage>();
    picture->Create(file->m_width, file->m_height);
    std::copy(file->m_bits.get(), file->m_bits.get() + file->pixel_count(), picture->GetBits());
    picture->bits_changed();
    return picture;
}

// Where a mask's visible part meets its clear part, a faint grey; clear everywhere else.
std::shared_ptr<Lumo::MemoryImage> outline_of_(const Lumo::MemoryImage& mask) {
    const int width = mask.get_width(), height = mask.get_height();
    const std::uint32_t* bits = const_cast<Lumo::MemoryImage&>(mask).GetBits();
    auto outline = std::make_shared<Lumo::MemoryImage>();
    outline->Create(width, height);
    std::uint32_t* out = outline->GetBits();
    auto visible = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < width && y < height && bits[y * width + x] >> 24 != 0;
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool here = visible(x, y);
            const bool edge = here != visible(x - 1, y) || here != visible(x + 1, y) ||
                              here != visible(x, y - 1) || here != visible(x, y + 1);
            out[y * width + x] = here && edge ? 0xFF505A64u : 0u;
        }
    outline->bits_changed();
    return outline;
}

template <class Drawer>
Drawer& current_of_(const Stage& stage, const std::string& name) {
    gui::PresentationDrawer* drawer =
        gui::current_drawer(stage.obj_renderer(name).presentation_view());
    auto* kind = dynamic_cast<Drawer*>(drawer);
    if (!kind)
        fail("the object \"" + name + "\" shows no presentation of its kind");
    return *kind;
}

// The brightest channel inside the box of a frame.
int brightest_(const ImageLib::Image& frame, const Box& box) {
    int brightest = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) {
            const std::uint32_t pixel =
                frame.m_bits[static_cast<std::size_t>(y) * frame.m_width + x];
            brightest =
                std::max({brightest, static_cast<int>(pixel >> 16 & 0xFFu),
                          static_cast<int>(pixel >> 8 & 0xFFu), static_cast<int>(pixel & 0xFFu)});
        }
    return brightest;
}

// The display's 3-D flag set for the scope.
class Accelerated {
public:
    Accelerated() : m_kept(Lumo::g_app->m_display->m_is_3d) {
        Lumo::g_app->m_display->m_is_3d = true;
    }
    ~Accelerated() { Lumo::g_app->m_display->m_is_3d = m_kept; }
    Accelerated(const Accelerated&) = delete;
    Accelerated& operator=(const Accelerated&) = delete;

private:
    bool m_kept;
};

} // namespace

void rain_scene(Stage& stage) {
    gui::ObjRenderer& rain = stage.obj_renderer("fx_rain");
    const auto outline = outline_of_(*memory_picture_("data/fx/rain_mask.png"));
    stage.run(60, 1.0f / 30, {}, [&](Lumo::Graphics& g) {
        g.draw_image(outline.get(), 0, 0);
        rain.draw(g);
    });
    const auto& drawer = current_of_<gui::PresentationDrawerRain>(stage, "fx_rain");
    if (!drawer.rain() || drawer.rain()->drops().empty())
        fail("no drop fell");
    // The splashes on the floor band, and nothing below it: every drop lands where the mask
    // lets it.
    const ImageLib::Image& last = *stage.frames().back();
    if (brightest_(last, {0, 718, k_screen_width, 744}) < 120)
        fail("no splash on the floor");
    if (brightest_(last, {0, 746, k_screen_width, k_screen_height}) > 0)
        fail("rain below the floor");
}

void cyclic_scene(Stage& stage) {
    gui::ObjRenderer& clouds = stage.obj_renderer("fx_clouds");
    stage.set_frame_box({332, 20, 692, 156});
    stage.run(40, 0.1f, {}, [&](Lumo::Graphics& g) { clouds.draw(g); });
    const auto& drawer = current_of_<gui::PresentationDrawerCyclic>(stage, "fx_clouds");
    if (!drawer.image())
        fail("the cloud strip did not load");
    if (drawer.phase() > 0.01f && drawer.phase() < 0.99f)
        fail("the strip did not come round in one cycle");
}

void torch_scene(Stage& stage) {
    Accelerated accelerated;
    gui::GameDesktop& desktop = stage.desktop();
    const auto presentation =
        desktop.objs_data_manager()->presentation_data(zorva::BasicStrDup("fx_torch_room"));
    if (!presentation)
        fail("no presentation \"fx_torch_room\"");
    lumo_tools::TorchGame<gui::GameInterfaceByGameDesktop> game(
        memory_picture_("data/fx/torch_light.png"), desktop);
    const auto drawer = std::dynamic_pointer_cast<gui::PresentationDrawerImageByMask>(
        gui::make_presentation_drawer(game, presentation, {}, {}, &desktop.images_cache(), true));
    if (!drawer)
        fail("the torch-lit room has no masked drawer");
    // The room where its place puts it, the torch passing from its left to its right.
    const Point room(512, 600);
    const Box room_box(464, 568, 560, 632);
    const Box frame_box(384, 520, 640, 680);
    stage.set_frame_box(frame_box);
    auto draw = [&](Lumo::Graphics& g) {
        g.set_color(Lumo::Color(60, 60, 70, 255));
        g.draw_rect(room_box.left - 1, room_box.top - 1, 98, 66);
        drawer->draw(g, room);
    };
    {
        // The first draw: from then on the drawer lights its mesh.
        Lumo::MemoryImage scratch;
        scratch.Create(k_screen_width, k_screen_height);
        Lumo::Graphics g(&scratch);
        drawer->draw(g, room);
    }
    stage.run(
        30, 1.0f / 30,
        [&](int step) {
            game.at = {static_cast<float>(room_box.left - 160 + step * (96 + 160) / 29), 520};
            drawer->update(game, 1.0f / 30, &desktop.images_cache());
        },
        draw);
    // The torch over the key halfway: the key shines there, and not at the start.
    const auto& frames = stage.frames();
    const int left = room_box.left - frame_box.left;
    const int top = room_box.top - frame_box.top;
    const Box key_in_frame(left + 30, top + 26, left + 64, top + 40);
    if (brightest_(*frames[14], key_in_frame) < 120)
        fail("the key does not show inside the torch light");
    if (brightest_(*frames[0], key_in_frame) > 0)
        fail("the key shows without the torch");
}

} // namespace fx_frames
