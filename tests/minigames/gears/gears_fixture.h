// The gear-chain game's world for its tests: the images cache's sandbox and skin with the axis
// pictures in place, the recording sound manager, a mouse the test moves, and settings with a
// round tooth geometry: l0 = d = π, so a kind's base radius is its teeth count and, with the
// tooth height 4, its outer radius four more.
#pragma once

#include "lib/images_fixture.h"

#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"

#include "minigames/Gears/Gear.h"
#include "minigames/Gears/Gears.h"
#include "minigames/Gears/GearsSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace gears_test {

using zorva::gears::Gear;
using zorva::gears::Gears;
using zorva::gears::GearsSettings;
using Point = zorva::math::Point2<float>;

inline constexpr float k_pi = 3.1415927f;

class GearsTest : public lib_test::ImagesTest {
protected:
    void SetUp() override {
        ImagesTest::SetUp();
        put_png("data/gears/axis.png");
        put_png("data/gears/axis_busy.png");
        for (const char* sound :
             {"element_catch_attached", "element_catch_free", "element_release_attaching",
              "element_release_free", "gears_connected", "gears_rotation"})
            put_sound(std::string("data/sound/game/gears/") + sound + ".wav");
    }

    // Kinds by teeth count, each with its count of free gears; no points, no ends.
    std::shared_ptr<GearsSettings>
    settings(const std::vector<std::pair<unsigned, unsigned>>& kinds) {
        auto s = std::make_shared<GearsSettings>();
        s->gears_images_dir = "data/gears";
        s->h = 4;
        s->l0 = k_pi;
        s->l1 = 2;
        s->d = k_pi;
        for (const auto& [teeth, count] : kinds) {
            s->kinds.push_back({"gear" + std::to_string(teeth), teeth});
            s->kind_counts.push_back(count);
        }
        s->game_field = {100, 100, 500, 500};
        s->attach_distance = 30;
        s->initial_speed = 0.5f;
        s->speed_max = 4;
        s->acceleration = 8;
        s->back_acceleration = 6;
        s->alpha_min = 64;
        s->set_callbacks([this] { return zorva::math::Point2<int>(m_mouse_x, m_mouse_y); },
                         [this] { ++m_actions_20; }, {});
        return s;
    }

    void mouse(float x, float y) {
        m_mouse_x = static_cast<int>(x);
        m_mouse_y = static_cast<int>(y);
    }
    void mouse(const Point& at) { mouse(at.x, at.y); }

    // Steps of dt until the condition holds, at most that many.
    template <class Condition>
    static int steps_until(Gears& game, Condition condition, int most, float dt = 0.02f) {
        for (int step = 0; step < most; ++step) {
            if (condition())
                return step;
            game.update(dt);
        }
        return condition() ? most : -1;
    }

    // Picks the gear up where it stands, carries it to the point and lets it go.
    void drag(Gears& game, Gear& gear, const Point& to) {
        mouse(gear.position());
        game.update(0.02f);
        game.select_press();
        mouse(to);
        game.update(0.02f);
        game.select_release();
    }

    static bool on_gear(const GearsSettings& s, unsigned kind, float x, float y) {
        return zorva::gears::on_gear_shape(s, kind, {x, y});
    }

    // The kind's picture below the images folder: the gear opaque in the colour on clear
    // pixels, of the size of a generated shadow.
    void put_gear_picture(const GearsSettings& s, unsigned kind, std::uint32_t colour) const {
        const int side = 2 * static_cast<int>(s.outer_radius(kind)) + 2;
        auto image = ImageLib::Image::create(side, side);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                image->m_bits[static_cast<std::size_t>(y * side + x)] =
                    on_gear(s, kind, static_cast<float>(x) + 0.5f - static_cast<float>(side) / 2,
                            static_cast<float>(y) + 0.5f - static_cast<float>(side) / 2)
                        ? colour
                        : 0u;
        put_picture(s.gears_images_dir + "/" + s.kinds[kind].image + ".png", *image);
    }
    void put_picture(const std::string& relative, ImageLib::Image& image) const {
        const std::string path = native(relative);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(ImageLib::write_png(path, image));
    }

    int m_mouse_x = 0, m_mouse_y = 0;
    int m_actions_20 = 0;
};

} // namespace gears_test
