// Lessons over a level's desktop, for fixtures that play a level (the demo's road, the desktop's
// small field): each lesson is attached to a manager of its own over the level's desktop and
// asked for its tooltips as the manager asks it; the level's own tutor stays off so that no
// overlay comes between.
#pragma once

#include "gui/tutor/tutor_fixture.h"

#include "gui/level/interface/Interface.h"
#include "gui/tasks/TaskElementInterface.h"
#include "gui/tasks/TaskListInterface.h"
#include "logic/game/game/Game.h"
#include "zorva/math/Point2.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace gui_test {

template <class Level>
class LessonsTest : public Level {
protected:
    void TearDown() override {
        m_managers.clear();
        Level::TearDown();
    }
    // The desktop of the level played.
    virtual zorva::game::gui::GameDesktop& lesson_desktop() const = 0;

    template <class Lesson, class... Arguments>
    std::shared_ptr<Lesson> attached(Arguments... arguments) {
        auto lesson = std::make_shared<Lesson>(arguments...);
        m_managers.push_back(std::make_unique<zorva::game::TutorManager>(
            &this->controller(), lesson_desktop(), zorva::game::TutorLessons{lesson}));
        return lesson;
    }
    static zorva::game::TooltipList asked(zorva::game::TutorLesson& lesson) {
        zorva::game::TooltipList out;
        lesson.take_tooltips(out);
        return out;
    }
    void play_until(float game_time) const {
        const float now = lesson_desktop().game_time();
        if (game_time > now)
            game().add_game_time(game_time - now);
    }
    zorva::game::logic::Game& game() const { return lesson_desktop().game(); }
    zorva::game::gui::Interface& hud() const { return *lesson_desktop().interface(); }
    // The first entry of the task-list panel fully shown, in steps of the level. The level's
    // clock runs on this thread, a step at a time; the bound only stops a fade that never ends.
    void settle_first_entry() {
        for (int i = 0; i < 400 && hud().task_element_alpha(0) != 255; ++i)
            this->run_one_step();
        ASSERT_EQ(hud().task_element_alpha(0), 255);
    }
    // The middle of the panel's entry for the element, as the lessons point at it.
    zorva::math::Point2<int> entry_centre(int element_index) const {
        const std::shared_ptr<zorva::game::gui::TaskElementInterface> view =
            hud().task_list()->element_by_index(element_index);
        EXPECT_TRUE(view) << element_index;
        if (!view)
            return {};
        const auto cell = hud().task_list()->cell_size(*view);
        return {static_cast<int>(view->position().x + cell.width * 0.5f),
                static_cast<int>(view->position().y + cell.height * 0.5f)};
    }
    std::shared_ptr<zorva::game::core::CampaignPlayer> player() const {
        return zorva::game::campaign_player_of(*this->session().player());
    }
    // The first occurrence of the text in the program's copy of the file replaced, before the
    // start.
    void replace_in_program_file(const std::string& relative, const std::string& text,
                                 const std::string& replacement) const {
        const std::string file = (this->program() / relative).string();
        std::string content = this->m_sandbox->read_file(file);
        const std::size_t at = content.find(text);
        ASSERT_NE(at, std::string::npos) << text << " in " << relative;
        content.replace(at, text.size(), replacement);
        this->m_sandbox->write_file(file, content);
    }

    std::vector<std::unique_ptr<zorva::game::TutorManager>> m_managers;
};

} // namespace gui_test
