// The item panel's row: a panel of 13 items of the demo's item folder, each with a picture of
// its own on "CONTENT", updated (positions refreshed, the mouse over none) and drawn into a
// 1024 by 768 memory image per frame; beside it the floor it adds to, 13 plain a3d renders of
// the same animations placed where the items are, updated and drawn with no state machine and
// no texture change. Ours and the floor's frames alternated, 200 each by default, median and worst
// milliseconds. The application runs over a copy of the repository's data in a sandbox. Fails
// (status 1) when the data has no items or a frame drew nothing.
#include "common/timed_runs.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "fx_bench/bench_common.h"
#include "gui/drawers/a3d/ObjItemDrawer.h"
#include "lib/images/ImagesCache.h"
#include "lumo/a3d/Animation.h"
#include "lumo/a3d/render/AnimationRender.h"
#include "lumo/gui/skin_settings.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using zorva::game::gui::ObjItemsDrawer;

constexpr int k_items = 13;
constexpr std::int32_t k_frame_width = 1024;
constexpr std::int32_t k_frame_height = 768;
constexpr float k_item_dt = 1.0f / 60.0f;
constexpr const char* k_items_dir = "data/fx/items";

} // namespace

void item_panel_rows(int frames) {
    fx_bench::SandboxedApp app;
    if (!zorva::lumo::skin_exists())
        fx_bench::fail("the application has no skin");
    {
        zorva::game::lib::ImagesCache cache;
        ObjItemsDrawer panel(cache);
        panel.set_position({512, 384});
        panel.set_rotation_layout(0.0f, 6.2831855f / k_items);
        std::vector<std::shared_ptr<Lumo::MemoryImage>> pictures;
        for (int i = 0; i < k_items; ++i) {
            auto picture = std::make_shared<Lumo::MemoryImage>();
            picture->Create(24, 24);
            std::fill(picture->GetBits(), picture->GetBits() + 24 * 24,
                      0xFF000000u | static_cast<std::uint32_t>(0x101010 * (i + 2)));
            picture->bits_changed();
            pictures.push_back(picture);
            panel.add_item({[picture] { return picture; }, k_items_dir}, true);
        }
        if (!panel.item(0)->state_render(0))
            fx_bench::fail(std::string("no item animations in ") + k_items_dir +
                           " (run make_fx_demo data)");
        // Past the appearance: every item steady in "active".
        for (int i = 0; i < 60; ++i)
            panel.update({0, 0}, k_item_dt);

        // The floor: one plain render per item of its animation, where the item is drawn.
        std::vector<std::unique_ptr<zorva::lumo::a3d::AnimationRender>> plain;
        for (int i = 0; i < k_items; ++i) {
            auto render = std::make_unique<zorva::lumo::a3d::AnimationRender>();
            render->set_animation(panel.item(i)->state_render(0)->animation());
            render->set_position_point(panel.item_position(i));
            plain.push_back(std::move(render));
        }

        Lumo::MemoryImage frame;
        frame.Create(k_frame_width, k_frame_height);
        std::vector<double> ours;
        std::vector<double> floor;
        for (int n = 0; n < frames; ++n) {
            frame.clear();
            {
                Lumo::Graphics g(&frame);
                lumo_tools::Stopwatch watch;
                panel.update({0, 0}, k_item_dt);
                panel.draw(g);
                ours.push_back(watch.lap_ms());
            }
            if (n == 0 &&
                !fx_bench::any_alpha(frame.GetBits(), std::size_t(k_frame_width) * k_frame_height))
                fx_bench::fail("the panel drew nothing");
            frame.clear();
            {
                Lumo::Graphics g(&frame);
                lumo_tools::Stopwatch watch;
                for (const auto& render : plain) {
                    render->update(k_item_dt);
                    render->draw(g);
                }
                floor.push_back(watch.lap_ms());
            }
            if (n == 0 &&
                !fx_bench::any_alpha(frame.GetBits(), std::size_t(k_frame_width) * k_frame_height))
                fx_bench::fail("the plain renders drew nothing");
        }
        const lumo_tools::Spread a = lumo_tools::spread(ours);
        const lumo_tools::Spread b = lumo_tools::spread(floor);
        std::printf("item panel: %d items of %s, %d frames of %d x %d (ms)\n", k_items, k_items_dir,
                    frames, k_frame_width, k_frame_height);
        fx_bench::print_row("panel update and draw", a);
        fx_bench::print_row("plain a3d renders of the same animations (floor)", b);
        fx_bench::print_ratio("floor", a, b, "at most 1.3");
    }
}
