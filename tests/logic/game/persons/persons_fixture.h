// The persons in a level game: the language skin with one person's 200 x 300 picture and texts,
// a mission, level descriptions whose persons the game's marking reads, and the dialogs of kinds
// 77 and 78 as the dialog system would see them.
#pragma once

#include "logic/game/game_objs_fixture.h"

#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "logic/game/persons/Person.h"
#include "logic/game/persons/PersonsManager.h"
#include "logic/game/task_elements/title_elements_from_keys.h"
#include "logic/marking/LevelMarkingData.h"
#include "logic/tasks/Mission.h"
#include "logic/tasks/lists/TaskListTitles.h"
#include "lumo/gui/skin_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace persons_test {

using namespace game_objs_test;

inline constexpr char k_anna_image[] = "data/persons/anna.png";

class PersonsTest : public GameObjsTest {
protected:
    void SetUp() override {
        GameObjsTest::SetUp();
        const std::string image = native(k_anna_image);
        std::filesystem::create_directories(std::filesystem::path(image).parent_path());
        ASSERT_TRUE(ImageLib::write_png(image, *ImageLib::Image::create(200, 300)));
        put("skin_en.xml", "<menu/>");
        put("en.xml", "<menu><persons><anna>Help me<complete_task>Thank you</complete_task>"
                      "</anna><bob>Help me too</bob></persons></menu>");
        zorva::lumo::set_skin_language("en");
        zorva::lumo::set_skin_file_path("skin_en.xml");
        zorva::lumo::set_language_text_file_path("en.xml");
        zorva::lumo::create_skin(m_skin->resources());
        m_mission = std::make_shared<logic::Mission>();
        m_mission->set_game(*m_game);
        logic::GameTestAccess::mission(*m_game) = m_mission;
        m_log = zorva::testing::LogCapture();
    }
    void TearDown() override {
        zorva::lumo::destroy_skin();
        GameObjsTest::TearDown();
    }

    // A level description whose persons element holds the body, read by the game's marking.
    void load_persons(const std::string& body) {
        put("level.xml", "<root><level prize=\"0\"><results-default result_default=\"0\" "
                         "result_default_delta=\"0\"/><play_params play_mode=\"by_title\" "
                         "not_everpresent_objects_percentage=\"0\"><necessary_objects num=\"0\" "
                         "output_group=\"0\"/></play_params><persons>" +
                             body + "</persons></level></root>");
        logic::LevelMarkingLoadData data;
        data.level_file_path_without_ext = "level";
        data.objs_data_manager = m_manager.get();
        logic::GameTestAccess::marking(*m_game).load_level_xml(data, "level.xml");
    }
    const std::vector<logic::PersonParams>& persons() {
        return logic::GameTestAccess::marking(*m_game).persons();
    }

    // The image person of the skin: slides at 1000 units per second squared, 4 at most.
    static logic::PersonParams anna() {
        logic::PersonParams params;
        params.image_path = k_anna_image;
        params.lang_xml_path = "menu/persons/anna";
        params.move_params = {1000.0f, 4.0f, 1000.0f};
        params.tooltip_position = {10, 20};
        return params;
    }
    // A by-title list of a cup, which lies in the level, and a key, which does not.
    std::shared_ptr<logic::TaskListTitles> own_list() {
        titled_kind("cup", "cup");
        put_at("cup", 100.0f, 100.0f);
        auto list = std::make_shared<logic::TaskListTitles>();
        list->set_elements(logic::title_elements_from_keys({"cup", "key"}));
        list->set_output_group_size(2);
        return list;
    }
    std::shared_ptr<logic::Person> add_person(const logic::PersonParams& params) {
        auto person = std::make_shared<logic::Person>(params);
        m_game->add_obj(person);
        return person;
    }
    // Steps the object until the condition holds; false after a thousand steps.
    template <class Condition>
    bool step_until(logic::Obj& obj, Condition done, float frame_time = 0.05f) {
        for (int i = 0; i < 1000 && !done(); ++i)
            obj.update(frame_time);
        return done();
    }
    // The dialogs of the kind sent since the mark, by id.
    std::vector<std::string> dialogs_since(int kind, std::size_t mark = 0) const {
        std::vector<std::string> ids;
        for (std::size_t i = mark; i < m_sent.size(); ++i)
            if (m_sent[i].kind == kind)
                if (auto payload = m_sent[i].action->data<logic::GameActionData_StartDialog>())
                    ids.push_back(payload->dialog_id);
        return ids;
    }
    // The completion the last dialog of k_start_dialog carries.
    std::function<void()> last_dialog_completion() const {
        auto payload = last_payload<logic::GameActionData_StartDialog>(77);
        return payload ? payload->on_complete : std::function<void()>();
    }

    std::shared_ptr<logic::Mission> m_mission;
};

} // namespace persons_test
