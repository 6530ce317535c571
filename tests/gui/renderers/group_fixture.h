// The field level with a group element around its box: three members, the ring and the bar by
// image and a rope by title, each held back by a gate of its own until the test opens it. Its
// panel's slots are items of the folder "data/items/group", the rope's title is drawn with the
// fixtures' one-glyph font, and the ring's title is the text the picture slot's tooltip shows.
#pragma once

#include "gui/drawers/item_files.h"
#include "gui/level/desktop_fixture.h"

#include "gui/drawers/a3d/ObjItemDrawer.h"
#include "gui/level/GameDesktop.h"
#include "gui/renderers/task_elements/TaskElementGroupElementsRenderer.h"
#include "logic/game/game/Game.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/tasks/conditions/ConditionByTaskElements.h"
#include "logic/tasks/elements/TaskElementGroupElements.h"
#include "logic/tasks/elements/TaskElementObjByImage.h"
#include "logic/tasks/elements/TaskElementObjByTitle.h"
#include "logic/tasks/managers/TaskElementGroupElementsManager.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

namespace gui_test {

// Holds a member back while closed.
class TestGate : public zorva::game::logic::ConditionByTaskElements {
public:
    explicit TestGate(std::shared_ptr<bool> open) : m_open(std::move(open)) {}
    bool satisfied(const zorva::game::logic::ConditionByTaskElements_CheckingData&) const override {
        return *m_open;
    }

private:
    std::shared_ptr<bool> m_open;
};

class GroupLevelTest : public DesktopTest {
protected:
    using Point = zorva::math::Point2<float>;

    void SetUp() override {
        DesktopTest::SetUp();
        set_common_skin("<task><TaskElementGroupElements" + m_group_attributes + ">" +
                            m_group_params + "</TaskElementGroupElements></task>",
                        m_menu_nodes);
        put_item_folder(program() / "data/items/group", m_missing_item_files,
                        {{40, 0, 0}, {40, 0, 0}, {1, 1, 1}});
        put_plus_font("group_font");
        // The ring's title as the tooltip finds it, the rope's as its slot draws it.
        insert_after(program() / "data/en.xml", "<objs>",
                     "<objs><ring>Ring</ring></objs><rope>++++++++++++++++</rope>");
        insert_after(program() / "data/skin_en.xml", "<game>",
                     "<task><TaskElementGroupElements><content_text_draw_params>"
                     "<variant_0><text_params font_id=\"group_font\" color=\"255;255;255\"/>"
                     "</variant_0><variant_1><text_params font_id=\"group_font\" "
                     "color=\"255;255;255\"/></variant_1></content_text_draw_params>"
                     "</TaskElementGroupElements></task>");
        for (auto& gate : m_gates)
            gate = std::make_shared<bool>(true);
    }
    void insert_after(const std::filesystem::path& file, const std::string& tag,
                      const std::string& nodes) const {
        std::string text = m_sandbox->read_file(file.string());
        const std::size_t at = text.find(tag);
        ASSERT_NE(at, std::string::npos) << file;
        text.insert(at + tag.size(), nodes);
        m_sandbox->write_file(file.string(), text);
    }

    // The demo started and the field pushed, its group element in play.
    zorva::game::gui::GameDesktop& group_level() {
        start();
        zorva::game::gui::testing::forget_group_item_params();
        zorva::game::gui::GameDesktop& desktop = pushed_level("0;0");
        m_element = std::make_shared<zorva::game::logic::TaskElementGroupElements>();
        m_element->base_obj_data_id = zorva::BasicStrDup("box");
        m_element->items_placement_by_angle = {true, 0.0f, 2.0f};
        for (const char* presentation : {"ring", "bar"}) {
            auto by_image = std::make_shared<zorva::game::logic::TaskElementObjByImage>();
            by_image->presentation_data_id = zorva::BasicStrDup(presentation);
            by_image->representation_type = 3;
            m_element->elements.push_back(by_image);
        }
        auto by_title = std::make_shared<zorva::game::logic::TaskElementObjByTitle>();
        by_title->title_key = "rope";
        m_element->elements.push_back(by_title);
        for (std::size_t i = 0; i < m_element->elements.size(); ++i)
            m_element->elements[i]->availability_conditions.push_back(
                std::make_shared<TestGate>(m_gates[i]));
        m_manager = std::make_shared<zorva::game::logic::TaskElementGroupElementsManager>();
        m_manager->set_task_element(m_element);
        desktop.game().add_obj(m_manager);
        return desktop;
    }
    // The desktop's group renderer; empty when it has none.
    std::shared_ptr<zorva::game::gui::TaskElementGroupElementsRenderer>
    group_renderer(zorva::game::gui::GameDesktop& desktop) const {
        for (const auto& renderer : desktop.renderers())
            if (auto group =
                    std::dynamic_pointer_cast<zorva::game::gui::TaskElementGroupElementsRenderer>(
                        renderer))
                return group;
        return nullptr;
    }
    // The manager of the member, while it is in play.
    std::shared_ptr<zorva::game::logic::TaskElementManagerBase> member(std::size_t index) const {
        return m_manager->elements_managers().at(index).manager.lock();
    }
    // A whole pixel the slot is found at, with room below it: nearest its middle row and left
    // edge (clear of the ring's hole); else any pixel of it (a title's glyph); else its middle.
    static Point slot_point(const zorva::game::gui::TaskElementGroupElementsRenderer& renderer,
                            int slot) {
        const auto box = renderer.panel().item(slot)->box();
        const float middle = std::floor((box.top + box.bottom) / 2);
        for (float dy = 0; dy < (box.bottom - box.top) / 2; dy += 1)
            for (const float y : {middle + dy, middle - dy})
                for (float x = std::floor(box.left) + 1; x < box.right - 1; x += 1)
                    if (renderer.panel().item_at({x + 1, y}) == slot &&
                        renderer.panel().item_at({x, y}) == slot &&
                        renderer.panel().item_at({x, y + 3}) == slot)
                        return {x, y};
        for (float y = std::floor(box.top); y < box.bottom; y += 1)
            for (float x = std::floor(box.left); x < box.right; x += 1)
                if (renderer.panel().item_at({x, y}) == slot)
                    return {x, y};
        return slot_middle(renderer, slot);
    }

    std::string m_group_attributes;
    std::string m_group_params =
        "<content_image_draw_params item_graphics_dir=\"data/items/group\" "
        "size_fit=\"16;16\"/><content_text_draw_params>"
        "<variant_0 item_graphics_dir=\"data/items/group\" "
        "size_fit=\"16;16\"/><variant_1 "
        "item_graphics_dir=\"data/items/group\" size_fit=\"64;32\"/>"
        "</content_text_draw_params>";
    std::string m_menu_nodes;
    std::set<std::string> m_missing_item_files;
    std::array<std::shared_ptr<bool>, 3> m_gates;
    std::shared_ptr<zorva::game::logic::TaskElementGroupElements> m_element;
    std::shared_ptr<zorva::game::logic::TaskElementGroupElementsManager> m_manager;
};

} // namespace gui_test
