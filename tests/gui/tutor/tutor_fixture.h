// The tutor's world: the started demo with a player, a stand-in owner screen pushed over the main
// menu, lessons whose conditions a test switches, and the skin nodes of the tutor's tooltips and
// overlay.
#pragma once

#include "gui/level/desktop_fixture.h"

#include "Core/profiles/CampaignPlayer.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/screens/SessionControllerBase.h"
#include "gui/tutor/EmptyScreen.h"
#include "gui/tutor/TutorLesson.h"
#include "gui/tutor/TutorManager.h"
#include "gui/tutor/TutorTooltip.h"
#include "zorva/math/Box2.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace gui_test {

// Due while the test says so; its one tooltip is a box in close mode 0 unless it yields none.
class SwitchedLesson : public zorva::game::TutorLesson {
public:
    SwitchedLesson(int id, std::wstring text) : TutorLesson(id), m_text(std::move(text)) {}

    void start() override { ++m_started; }
    void tooltips(zorva::game::TooltipList& out) override {
        ++m_asked;
        if (m_due && m_yields)
            out.push_back(zorva::game::gui::make_tooltip_in_box(
                m_text, zorva::math::Box2<int>(0, 0, 640, 480), 0));
    }

    bool m_due = false;
    bool m_yields = true;
    int m_asked = 0;
    int m_started = 0;

private:
    std::wstring m_text;
};

// The tooltip frames and texts, the overlay's node; a few texts of the lessons. The pointer
// frame's as the demo gives it, for the fixtures whose common skin stands in for the demo's: a
// frame without borders and paddings has its text at its very edges.
inline const char* const k_tutor_common_skin =
    "<tutor tooltip_fader_alpha=\"150\" teach_time_interval_min=\"10\">"
    "<tooltip><border left=\"4\" top=\"4\" right=\"4\" bottom=\"4\"/>"
    "<padding left=\"10\" top=\"6\" right=\"10\" bottom=\"6\"/></tooltip>"
    "<tooltip_with_pointer><border left=\"8\" top=\"8\" right=\"8\" bottom=\"8\"/>"
    "<padding left=\"10\" top=\"6\" right=\"10\" bottom=\"6\"/></tooltip_with_pointer>"
    "</tutor>";
// The overlay that darkens, and the one that fades to black and white in a second.
inline const char* const k_dark_overlay = "<empty_screen/>";
inline const char* const k_fading_overlay =
    "<empty_screen fading_screen_below_type=\"fading_to_black_and_white\">"
    "<fading_to_black_and_white time=\"1.0\"/></empty_screen>";
inline const char* const k_tutor_texts =
    "<tutor><TutorLesson_TrophyRoom>The trophies you won stand here.</TutorLesson_TrophyRoom>"
    "</tutor><Tutor><TutorLesson_PickLock_warning_depth>Not so deep!"
    "</TutorLesson_PickLock_warning_depth></Tutor>";

class TutorTest : public LevelScreensTest {
protected:
    TutorTest() { m_tutor_on = true; }
    void TearDown() override {
        m_manager.reset();
        m_owner.reset();
        LevelScreensTest::TearDown();
    }

    // Started with the tutor's skin, the owner screen on top.
    void start_with_owner(const char* overlay_node = k_dark_overlay) {
        add_to_common_skin(std::string(k_tutor_common_skin) + overlay_node);
        add_first_to_texts(k_tutor_texts);
        const std::filesystem::path sounds = program() / "data/sound/game";
        std::filesystem::copy_file(sounds / "fairy_appear.wav", sounds / "lesson.wav",
                                   std::filesystem::copy_options::overwrite_existing);
        start();
        // Modal, so that the main menu's picture stays in view beneath it; the size of the
        // window, from a node the demo's properties give.
        m_owner = noted("owner", "menu/game-pause");
        controller().push_modal_screen(m_owner);
        settle();
        ASSERT_EQ(screens().top_screen(), m_owner.get());
    }
    void manage(zorva::game::TutorLessons lessons) {
        m_manager = std::make_unique<zorva::game::TutorManager>(&controller(), *m_owner,
                                                                std::move(lessons));
    }
    // One step for the overlay's own check, then the commands it queued.
    void step_and_settle() const {
        run_one_step();
        settle();
    }
    zorva::game::gui::EmptyScreen* overlay() const {
        return dynamic_cast<zorva::game::gui::EmptyScreen*>(screens().top_screen());
    }
    std::shared_ptr<zorva::game::core::CampaignPlayer> player() const {
        return zorva::game::campaign_player_of(*session().player());
    }

    std::shared_ptr<NotedScreen> m_owner;
    std::unique_ptr<zorva::game::TutorManager> m_manager;
};

} // namespace gui_test
