// A level with a compound object to assemble: the "clock" (a face of 60 by 60 with three parts,
// hands, pendulum and weight) in the middle of the scene and, lying elsewhere, the three objects
// whose click sets a part into it. Its compound-complete element draws its parts as items of the
// folder "data/items/clock". The field's ring and box stay for the level's task list.
#pragma once

#include "gui/drawers/item_files.h"
#include "gui/level/desktop_fixture.h"

#include "gui/level/GameDesktop.h"
#include "gui/renderers/task_elements/CompoundObjItemsRenderer.h"
#include "logic/game/game/Game.h"
#include "logic/marking/LevelMarkingData.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/objects/placement/Place.h"
#include "logic/tasks/elements/TaskElementCompoundComplete.h"
#include "logic/tasks/lists/TaskList.h"
#include "logic/tasks/lists/TaskListTitles.h"
#include "logic/tasks/managers/TaskElementCompoundCompleteManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace gui_test {

// Where the clock level puts its objects.
inline constexpr FieldPlace k_clock_places[] = {
    {"ring", 300.0f, 300.0f},  {"box", 600.0f, 200.0f},      {"clock", 500.0f, 400.0f},
    {"hands", 100.0f, 650.0f}, {"pendulum", 250.0f, 650.0f}, {"weight", 400.0f, 650.0f},
};
inline constexpr const char* k_clock_parts[] = {"hands", "pendulum", "weight"};

class CompoundLevelTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        set_common_skin("<task><TaskElementCompoundComplete " + m_invisible_effect + ">" +
                            m_item_params + "</TaskElementCompoundComplete></task>",
                        m_menu_nodes);
        put_png("clock.png", 60, 60, 0xFF806040u);
        for (const char* part : k_clock_parts) {
            put_png(std::string("clock_") + part + ".png", 10, 10, 0xFF20C020u);
            put_png(std::string(part) + ".png", 20, 20, 0xFF2020C0u);
        }
        std::string objects =
            std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n") + k_field_objects +
            "  <obj3><name value=\"clock\"/><presentation id=\"clock\" file_name=\"clock.png\" "
            "out_type=\"compound\"><compound_out_data>"
            "<part_0 file_name=\"clock_hands.png\" shift=\"25;10\"/>"
            "<part_1 file_name=\"clock_pendulum.png\" shift=\"25;40\"/>"
            "<part_2 file_name=\"clock_weight.png\" shift=\"45;40\"/>"
            "</compound_out_data></presentation></obj3>\n";
        int index = 4;
        int part_index = 0;
        for (const char* part : k_clock_parts) {
            const std::string tag = "obj" + std::to_string(index);
            objects += "  <" + tag + "><name value=\"" + part + "\"/><state_0><presentation id=\"" +
                       part + "\" file_name=\"" + part +
                       ".png\"/><reactions><reaction_0><event type=\"click\"/>"
                       "<action type=\"compound_set_part\" compound_obj_name=\"clock\" "
                       "part_index=\"" +
                       std::to_string(part_index) + "\" " + m_set_part_attributes +
                       "/></reaction_0></reactions></state_0></" + tag + ">\n";
            ++index;
            ++part_index;
        }
        objects += "</root>\n";
        m_sandbox->write_file((program() / "data/Logic/Objects/Static.xml").string(), objects);
        put_item_folder(program() / "data/items/clock", {}, {{40, 0, 0}, {40, 0, 0}, {1, 1, 1}});
        put_clock_level("clock", {});
        put_clock_level("clock_no_pendulum", {"pendulum"});
    }

    // The clock level under the name, without the objects named.
    void put_clock_level(const std::string& name, const std::vector<std::string>& left_out) const {
        const std::filesystem::path levels = program() / "data/logic/levels";
        std::ifstream in(levels / "field.xml");
        const std::string xml((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
        m_sandbox->write_file((levels / (name + ".xml")).string(), xml);
        m_sandbox->write_file((levels / (name + "_objs.xml")).string(), "<root/>\n");
        std::vector<FieldPlace> places;
        for (const FieldPlace& field : k_clock_places)
            if (std::find(left_out.begin(), left_out.end(), field.name) == left_out.end())
                places.push_back(field);
        put_marking(levels / (name + ".dat"), places);
    }
    void put_png(const std::string& name, int width, int height, std::uint32_t colour) const {
        ASSERT_TRUE(
            write_solid_picture(program() / "data/Gui/Objects" / name, width, height, colour));
    }

    // The demo started and the clock level pushed (or the level named).
    zorva::game::gui::GameDesktop& clock_level(const std::string& name = "clock") {
        start();
        zorva::game::gui::testing::forget_compound_item_params();
        zorva::game::gui::GameDesktop& desktop = pushed_level("0;0", name);
        return desktop;
    }
    std::shared_ptr<zorva::game::logic::MaterialObj> obj(zorva::game::gui::GameDesktop& desktop,
                                                         const char* name) const {
        return desktop.game().find_obj(zorva::BasicStrDup(name));
    }
    // The clock's element in the level's task list, with its manager.
    std::shared_ptr<zorva::game::logic::TaskElementCompoundComplete>
    clock_element(zorva::game::gui::GameDesktop& desktop, const char* presentation = "clock") {
        auto element = std::make_shared<zorva::game::logic::TaskElementCompoundComplete>();
        element->presentation_data_id = zorva::BasicStrDup(presentation);
        element->draw_items = true;
        element->item_0_angle = 0.0f;
        element->items_dangle = 2.0f;
        if (auto list = std::dynamic_pointer_cast<zorva::game::logic::TaskListTitles>(
                desktop.game().task_list()))
            list->add_element(element);
        m_manager = std::make_shared<zorva::game::logic::TaskElementCompoundCompleteManager>();
        m_manager->set_task_element(element);
        desktop.game().add_obj(m_manager);
        return element;
    }
    // An items renderer for the element, in the desktop's list (empty when it finished at once).
    std::shared_ptr<zorva::game::gui::CompoundObjItemsRenderer>
    items_renderer(zorva::game::gui::GameDesktop& desktop,
                   const std::shared_ptr<zorva::game::logic::TaskElementBase>& element) {
        auto renderer =
            std::make_shared<zorva::game::gui::CompoundObjItemsRenderer>(desktop, element);
        desktop.add_renderer(renderer);
        for (const auto& listed : desktop.renderers())
            if (listed == renderer)
                return renderer;
        return nullptr;
    }
    // Steps of the screen system for about the seconds.

    std::string m_item_params = "<item_draw_params item_graphics_dir=\"data/items/clock\" "
                                "size_fit=\"16;16\"/>";
    std::string m_invisible_effect;
    std::string m_menu_nodes;
    std::string m_set_part_attributes;
    std::shared_ptr<zorva::game::logic::TaskElementCompoundCompleteManager> m_manager;
};

} // namespace gui_test
