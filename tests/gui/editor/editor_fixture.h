// The level editor on the test field with "debug/@cheating" on and edit mode entered, and the
// editor's marks drawn over a white screen.
#pragma once

#include "gui/level/desktop_fixture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/editor/EditorInterface.h"
#include "gui/level/screen/LevelPathInfo.h"
#include "gui/screen_data/ScreenDataLoader.h"
#include "logic/game/game/Game.h"
#include "logic/objects/placement/Place.h"
#include "lumo/input/Input.h"
#include "lumo/input/events.h"
#include "platform/win32/keys.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace gui_test {

class EditorTest : public DesktopTest {
protected:
    void TearDown() override {
        set_config("debug/@cheating", "false");
        DesktopTest::TearDown();
    }

    // The field (or the level of that name) in edit mode, its places the editor's.
    zorva::game::gui::EditorInterface& editing(const std::string& level = "field") {
        start();
        set_config("debug/@cheating", "true");
        m_desktop = &pushed_level("0;0", level);
        EXPECT_TRUE(m_desktop->editor());
        press(win::VK_F4);
        EXPECT_EQ(m_desktop->game().marking_mode(), 1);
        return *m_desktop->editor();
    }
    bool press(int key) const {
        zorva::lumo::Input input;
        return m_desktop->handle(zorva::lumo::KeyPressEvent(input, key, false));
    }
    // F4 out of edit mode, the level of that name opened in the same desktop, as the dialog's
    // list of levels opens one, and F4 into edit mode there; null when the level has no editor.
    zorva::game::gui::EditorInterface* editing_opened(const std::string& level) {
        set_config("debug/@fast_level_loading", "true");
        press(win::VK_F4);
        m_desktop->change_level(zorva::game::gui::LevelPathInfo(zorva::BasicStrDup("0;2"), level));
        step();
        zorva::game::screen_data_loader()->start_next();
        EXPECT_TRUE(step_until([&] { return m_desktop->level_started(); }));
        if (!m_desktop->editor())
            return nullptr;
        press(win::VK_F4);
        EXPECT_EQ(m_desktop->game().marking_mode(), 1);
        return m_desktop->editor();
    }
    zorva::game::logic::Place& place_of(zorva::game::gui::EditorInterface& editor,
                                        const std::string& name) const {
        for (zorva::game::logic::Place& place : editor.places().places())
            if (place.m_obj_creation_data.obj_name.str() == name)
                return place;
        ADD_FAILURE() << name;
        return editor.places().places().front();
    }
    void select(zorva::game::gui::EditorInterface& editor, const std::string& name) const {
        auto& places = editor.places().places();
        for (auto it = places.begin(); it != places.end(); ++it)
            if (&*it == &place_of(editor, name))
                editor.select_place(it);
    }
    // The editor's marks over a white screen.
    std::shared_ptr<Lumo::MemoryImage> drawn(zorva::game::gui::EditorInterface& editor) const {
        const auto size = m_desktop->dimensions();
        auto image = std::make_shared<Lumo::MemoryImage>();
        image->Create(size.width, size.height);
        Lumo::Graphics g(image.get());
        g.set_color(Lumo::Color(255, 255, 255, 255));
        g.fill_rect(0, 0, size.width, size.height);
        editor.draw(g);
        return image;
    }
    static std::uint32_t pixel(const std::shared_ptr<Lumo::MemoryImage>& image, int x, int y) {
        return image->GetBits()[y * image->get_width() + x] & 0xFFFFFFu;
    }

    zorva::game::gui::GameDesktop* m_desktop = nullptr;
};

} // namespace gui_test
