// The screens' world: the controls' world with both skins, a logical screen of 320 by 240, the
// application layer's screen system over the application's widget manager, and screens that
// write down what the stack, their control and their effect tell them.
#pragma once

#include "lumo/controls/control_fixture.h"

#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "framework/widgets/WidgetManager.h"
#include "lumo/controls/StaticControls.h"
#include "lumo/effects/ScreenEffect.h"
#include "lumo/gui/BasicScreen.h"
#include "lumo/gui/ScreenSystem.h"
#include "lumo/gui/skin_settings.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lumo_test {

using Log = std::vector<std::string>;

// Runs for as many calculates as it is given, writing down each call.
class LogEffect : public zorva::lumo::PushScreenEffect {
public:
    LogEffect(zorva::lumo::BasicScreen* screen, Log* log, int runs)
        : PushScreenEffect(screen), m_log(log), m_runs(runs) {}
    void start() override { m_log->push_back("effect start"); }
    void stop() override { m_log->push_back("effect stop"); }
    bool calculate() override {
        m_log->push_back("effect calculate");
        return m_runs-- > 0;
    }
    void update(float) override { m_log->push_back("effect update"); }
    void draw(Lumo::Graphics&) override { m_log->push_back("effect draw"); }

    Log* m_log;
    int m_runs;
};

class LogScreen : public zorva::lumo::BasicScreen {
public:
    LogScreen(zorva::lumo::ScreenSystem& system, const std::string& skin_path, Log* log)
        : BasicScreen(system, skin_path), m_log(log) {}

    void on_back() override { m_log->push_back("back"); }
    void on_forward() override { m_log->push_back("forward"); }
    void on_any_input() override { m_log->push_back("any input"); }
    void on_screen_control_draw(Lumo::Graphics&) override { m_log->push_back("control draw"); }
    void on_mouse_move(int x, int y) override {
        m_log->push_back("mouse " + std::to_string(x) + "," + std::to_string(y));
    }
    zorva::lumo::ScreenEffect* show_effect() override { return m_effect.get(); }
    void on_show_effect_finished() override { m_log->push_back("effect finished"); }

    Log* m_log;
    std::unique_ptr<zorva::lumo::ScreenEffect> m_effect; // none unless a test gives one
};

class ScreenTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        zorva::lumo::set_screen_size(320, 240);
        m_app->m_width = 320;
        m_app->m_height = 240;
        m_screens = std::make_unique<zorva::lumo::ScreenSystem>(m_widgets, m_resources.get());
    }
    void TearDown() override {
        m_screens->pop_all_screens();
        m_screens->calculate();
        m_screens.reset();
        ControlTest::TearDown();
    }

    // Both skins over these files.
    void skins(const std::string& skin_xml, const std::string& common_xml = "<menu/>") {
        put("common_skin.xml", common_xml);
        skin_with(skin_xml);
        common_skin();
    }
    void step() { m_screens->calculate(); }
    // The top-level widgets' controls of a type, back to front.
    template <class T>
    std::vector<T*> top_level() const {
        std::vector<T*> found;
        for (Lumo::Widget* widget : m_widgets->m_widgets)
            if (auto* control = dynamic_cast<zorva::lumo::Control_Impl_*>(widget))
                if (auto* typed = dynamic_cast<T*>(control->owner()))
                    found.push_back(typed);
        return found;
    }
    // A PNG whose pixels the function gives (0xAARRGGBB).
    void write_image(const std::string& relative, int width, int height,
                     const std::function<std::uint32_t(int, int)>& colour) const {
        std::filesystem::create_directories(std::filesystem::path(native(relative)).parent_path());
        auto image = ImageLib::Image::create(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image->m_bits[static_cast<std::size_t>(y * width + x)] = colour(x, y);
        ImageLib::write_png(native(relative), *image);
    }
    // One colour per quarter, for backgrounds that show where they landed.
    void write_quarters(const std::string& relative, int width, int height,
                        const std::uint32_t (&colours)[4]) const {
        write_image(relative, width, height, [&](int x, int y) {
            return colours[(y >= height / 2) * 2 + (x >= width / 2)];
        });
    }

    std::unique_ptr<zorva::lumo::ScreenSystem> m_screens;
    Log m_log;
};

} // namespace lumo_test
