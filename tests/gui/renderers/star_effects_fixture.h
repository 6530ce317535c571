// The field level with what the star effects of a take, an opening and a trophy need: the
// language skin's four star pictures (16 by 16 squares, the inside star a colour of its own), a
// brush picture and a stroke file under data/fx/brush, and the common skin's brush take effect. A
// test may give the common skin's "menu/game" more nodes before SetUp ends by naming them in
// extra_game_nodes.
#pragma once

#include "gui/level/desktop_fixture.h"

#include "framework/graphics/images/MemoryImage.h"
#include "gui/drawers/presentation_functions.h"
#include "gui/renderers/objects/ObjDrawer.h"
#include "gui/renderers/objects/ObjRenderer.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/payloads.h"
#include "logic/game/game/Game.h"
#include "logic/objects/material/MaterialObj.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace gui_test {

inline constexpr std::uint32_t k_star_colour = 0xFFFFE080u;   // white-gold
inline constexpr std::uint32_t k_inside_colour = 0xFF80E0FFu; // the inside star's
inline constexpr char k_brush_skin_path[] = "menu/game/take_obj_effects/TakeObjEffectBrush";

class StarEffectsTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        // The pictures the language skin's star ids name, plain squares here.
        for (const char* id :
             {"effect_take_obj", "effect_tip_star", "effect_open_obj__star_moving"})
            put_square("data/fx/" + std::string(id) + ".png", 16, k_star_colour);
        put_square("data/fx/effect_open_obj__star_inside.png", 16, k_inside_colour);
        put_square("data/fx/brush/brush.png", 8, 0xFF806040u);
        m_sandbox->write_file((program() / "data/fx/brush/brush_data.dat").string(), "");
        set_common_skin(brush_skin_nodes() +
                            "<ObjDisappearanceBasicRenderer "
                            "shadow_disappearance_time=\"" +
                            shadow_time() + "\"/>" + extra_game_nodes(),
                        extra_menu_nodes());
        start();
        m_level = &pushed_level("0;0");
        // The level's own parts (the task list's elements among them) answer whether it may
        // end before this listener, which sets their answers aside: what level_may_end sees is
        // what the effects made later answer.
        forget_earlier_answers();
    }

    // More nodes of the common skin's "menu/game".
    virtual std::string extra_game_nodes() const { return ""; }
    // More nodes of the common skin's "menu".
    virtual std::string extra_menu_nodes() const { return ""; }
    // The seconds a taken object's shadow takes to fade.
    virtual std::string shadow_time() const { return "1.0"; }
    // The brush take effect: the outline fades in at 255 a second up to 255, a band of 3 pixels
    // of yellow at full alpha throughout.
    static std::string brush_skin_nodes(const std::string& brush_attributes =
                                            " playing_time=\"1.0\" data_path=\"data/fx/brush\" "
                                            "brush_shift_from_center=\"-8;-8\"",
                                        const std::string& alpha_dst = "255") {
        return "<take_obj_effects><TakeObjEffectBrush" + brush_attributes +
               "><contour_appearance_params alpha_dst=\"" + alpha_dst +
               "\" alpha_speed=\"255\"/><contour_params color=\"255;255;0\" width=\"3\" "
               "alpha_0=\"255\" alpha_1=\"255\" smooth=\"false\"/></TakeObjEffectBrush>"
               "</take_obj_effects>";
    }

    void put_square(const std::string& relative, int side, std::uint32_t colour) const {
        ASSERT_TRUE(write_solid_picture(program() / relative, side, side, colour));
    }

    // The renderer of the field's object of that name.
    std::shared_ptr<zorva::game::gui::ObjRenderer> renderer_of(const std::string& name) const {
        for (const auto& renderer : m_level->renderers())
            if (auto obj = std::dynamic_pointer_cast<zorva::game::logic::MaterialObj>(
                    renderer->obj().lock());
                obj && obj->obj_data_id().str() == name)
                return std::dynamic_pointer_cast<zorva::game::gui::ObjRenderer>(renderer);
        return nullptr;
    }
    std::shared_ptr<zorva::game::logic::MaterialObj> obj_of(const std::string& name) const {
        return std::dynamic_pointer_cast<zorva::game::logic::MaterialObj>(
            renderer_of(name)->obj().lock());
    }
    // A solid picture of the colour, w by h.
    static std::shared_ptr<Lumo::MemoryImage> solid(int w, int h, std::uint32_t colour) {
        auto image = std::make_shared<Lumo::MemoryImage>();
        image->Create(w, h);
        for (std::size_t i = 0; i < static_cast<std::size_t>(w * h); ++i)
            image->GetBits()[i] = colour;
        image->bits_changed();
        return image;
    }

    zorva::game::gui::GameDesktop* m_level = nullptr;
};

} // namespace gui_test
