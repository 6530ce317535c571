// The image drawers' world: the demo application with a common skin that gives the outlines'
// values, pictures made here straight into memory images and handed to the drawers through an
// images cache under the objects images folder, and a game interface whose clock and object
// drawers the test sets. Every picture name is the test's own: failed paths are remembered for
// the whole run.
#pragma once

#include "gui/level/desktop_fixture.h"

#include "framework/display/directdraw/DDInterface.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/drawers/images/PresentationDrawerImage.h"
#include "gui/level/drawing/GameInterface.h"
#include "lib/images/ImagesCache.h"
#include "logic/objdata/presentations/PresentationData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace gui_test {

// The clock and the object drawers as the test sets them.
class SetGameInterface : public zorva::game::gui::GameInterfaceDummy {
public:
    float game_time() const override { return now; }
    zorva::game::gui::ObjDrawer* obj_drawer(const zorva::BasicStrDup& name) const override {
        auto found = drawers.find(name.str());
        return found == drawers.end() ? nullptr : found->second;
    }

    float now = 0;
    std::map<std::string, zorva::game::gui::ObjDrawer*> drawers;
};

class ImageDrawerTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        set_common_skin("<ObjDrawer><contour_params color=\"255;255;255\" width=\"3\" "
                        "alpha0=\"255\" alpha1=\"64\"/></ObjDrawer>");
        start();
    }
    // The pictures go before the application that counts them.
    void TearDown() override {
        m_cache.clear();
        DesktopTest::TearDown();
    }

    // A picture of the colour fill gives each pixel, kept in the cache under the presentation
    // path of the name.
    std::shared_ptr<Lumo::MemoryImage> picture(const std::string& name, int width, int height,
                                               const std::function<std::uint32_t(int, int)>& fill) {
        auto image = std::make_shared<Lumo::MemoryImage>();
        image->Create(width, height);
        std::uint32_t* bits = image->GetBits();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                bits[static_cast<std::size_t>(y * width + x)] = fill(x, y);
        image->bits_changed();
        image->m_file_path = "data\\Gui\\Objects/" + name;
        m_cache.add_image(image);
        return image;
    }
    std::shared_ptr<Lumo::MemoryImage> solid(const std::string& name, int width, int height,
                                             std::uint32_t colour = 0xFFC02020u) {
        return picture(name, width, height, [colour](int, int) { return colour; });
    }
    // A strip of frames one above the other, frame i of colour 0xFF000000 + 0x40 * (i + 1).
    std::shared_ptr<Lumo::MemoryImage> strip(const std::string& name, int width, int height,
                                             int frames) {
        return picture(name, width, height * frames, [height](int, int y) {
            return 0xFF000000u + 0x40u * static_cast<std::uint32_t>(y / height + 1);
        });
    }

    static std::shared_ptr<zorva::game::logic::PresentationData>
    presentation(const std::string& name, std::uint32_t rows = 1,
                 zorva::math::Point2<float> junction = {0, 0}) {
        auto data = std::make_shared<zorva::game::logic::PresentationData>();
        data->id = zorva::BasicStrDup(name);
        data->file_name = name;
        data->num_rows = rows;
        data->junction_point = junction;
        data->animation_looped = false;
        return data;
    }
    // An image drawer of the presentation, its parameters set once.
    std::shared_ptr<zorva::game::gui::PresentationDrawerImage>
    drawer(const std::shared_ptr<zorva::game::logic::PresentationData>& shown,
           const zorva::game::logic::ShapeQuad& params = {}) {
        return std::dynamic_pointer_cast<zorva::game::gui::PresentationDrawerImage>(
            zorva::game::gui::make_presentation_drawer(m_game, shown, params, {}, &m_cache, true));
    }

    SetGameInterface m_game;
    zorva::game::lib::ImagesCache m_cache;
};

// Swaps the display's 3-D flag for the scope.
class Accelerated {
public:
    explicit Accelerated(bool on) : m_kept(display_flag_()) { display_flag_() = on; }
    ~Accelerated() { display_flag_() = m_kept; }
    Accelerated(const Accelerated&) = delete;
    Accelerated& operator=(const Accelerated&) = delete;

private:
    static bool& display_flag_() { return Lumo::g_app->m_display->m_is_3d; }
    bool m_kept;
};

} // namespace gui_test
