// Buttons driven as the player drives them: the cursor events through a screen system's
// dispatch over a 640 by 480 root control, and the sounds the buttons ask for recorded.
#pragma once

#include "lumo/controls/control_fixture.h"
#include "lumo/sound_fixture.h"

#include "framework/graphics/geometry/Rect.h"
#include "lumo/controls/Control.h"
#include "lumo/gui/ScreenSystem.h"
#include "platform/win32/window.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lumo_test {

class ButtonDispatchTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        zorva::lumo::testing::reset_sounds();
        m_app->m_sound_manager = &m_sounds;
        m_widgets->set_mouse_rects(Lumo::Rect(0, 0, 640, 480), Lumo::Rect(0, 0, 640, 480));
    }
    void TearDown() override {
        m_screens.reset();
        zorva::lumo::testing::reset_sounds();
        m_app->m_sound_manager = nullptr;
        ControlTest::TearDown();
    }
    // Once the skin is read: the screen system and its root control in the widget manager.
    void start_dispatch() {
        m_screens = std::make_unique<zorva::lumo::ScreenSystem>(m_widgets, m_resources.get());
        m_root.set_dimensions({640, 480});
        m_widgets->add_widget(m_root.widget());
    }

    void move(int x, int y) {
        m_screens->translate(win::WM_MOUSEMOVE, 0,
                             static_cast<std::int32_t>(win::MAKELPARAM(x, y)));
    }
    void press() { m_screens->translate(win::WM_LBUTTONDOWN, 0, 0); }
    void release() { m_screens->translate(win::WM_LBUTTONUP, 0, 0); }
    void click_at(int x, int y) {
        move(x, y);
        press();
        release();
    }
    // The sound files asked for since the last call, without their folder.
    std::vector<std::string> sounds() {
        std::vector<std::string> names;
        for (const std::string& asked : m_sounds.m_asked)
            names.push_back(asked.substr(asked.find_last_of("\\/") + 1));
        m_sounds.m_asked.clear();
        return names;
    }

    FakeSoundManager m_sounds;
    std::unique_ptr<zorva::lumo::ScreenSystem> m_screens;
    zorva::lumo::Control m_root; // the screen's root control, in the widget manager
};

} // namespace lumo_test
