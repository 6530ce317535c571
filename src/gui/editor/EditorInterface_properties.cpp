// The selected place's properties as the dialog edits them: each command copies one field of the
// record into the place, its position in use or one of that position's three shapes. The
// commands with an undo snapshot take it before they look at the selection, so an undo step
// always follows a command; the shape commands change the level directly.
#include "gui/editor/EditorInterface.h"

#include "framework/graphics/drawing/Color.h"
#include "gui/editor/EditorInterface_Impl_.h"
#include "gui/level/GameDesktop.h"
#include "logic/game/game/Game.h"
#include "logic/objects/material/DynamicObj.h"
#include "logic/objects/placement/Place.h"
#include "logic/objects/placement/ShapeQuad.h"

#include <cmath>

namespace zorva::game::gui {

namespace {

// The game's state decides which position is in use, so the reference is fetched anew for each
// command and not kept. Dropping const is sound here because the place itself comes in as mutable.
logic::Position& position_in_use_of(logic::Place& place, const logic::Game& game) {
    // The position in use is one of the place's own positions.
    return const_cast<logic::Position&>(place.position_in_use(game));
}

void set_shape_colour(logic::ShapeQuad& shape, float hue) {
    const Lumo::Color colour = hue_colour(hue);
    shape.m_colorize_color = {colour.m_red, colour.m_green, colour.m_blue};
}

} // namespace

// Turns a hue into an opaque, fully saturated colour. The hue is mapped to b in (0, 6], where each
// unit is one sector in which one channel is full, one is zero and one ramps. Hue 0 gives b = 1
// and pure red; hue 1 gives b = 4 and cyan (0, 255, 255).
Lumo::Color hue_colour(float hue) {
    // NaN would fail every sector test below and reach a float to int conversion that has no
    // defined result, so it ends here as black, as the infinities do.
    if (!std::isfinite(hue))
        return Lumo::Color(0, 0, 0, 255);
    // The wheel repeats every 2; outside (-2, 2] the sectors would give channels beyond a byte.
    if (hue <= -2.0f || hue > 2.0f) {
        // fmod keeps the sign: 5 becomes 1 and -3 becomes -1, and both end as the same cyan.
        hue = std::fmod(hue, 2.0f);
        if (hue <= -2.0f)
            hue += 2.0f;
    }
    float a = -hue;
    if (a < 0.0f)
        a = -hue + 2.0f;
    // Here a lies in [0, 2), so b starts in [1, 7), and the part above 6 wraps round to the first
    // sector. Hue -1.9 gives a = 1.9 and b = 6.7, which becomes 0.7: red 255, blue about 76.
    float b = a * 3.0f + 1.0f;
    if (b > 6.0f)
        b -= 6.0f;
    // The fraction is cut, not rounded: 0.5 gives 127.
    const auto channel = [](float fraction) { return static_cast<int>(fraction * 255.0f); };
    int red = 0;
    int green = 0;
    int blue = 0;
    if (b <= 1.0f) {
        red = 255;
        blue = channel(1.0f - b);
    } else if (b <= 2.0f) {
        red = 255;
        green = channel(b - 1.0f);
    } else if (b <= 3.0f) {
        // Red falls while green stays full. Hue 1.5 gives a = 0.5 and b = 2.5, hence (127, 255,
        // 0).
        red = channel(1.0f - (b - 2.0f));
        green = 255;
    } else if (b <= 4.0f) {
        green = 255;
        blue = channel(b - 3.0f);
    } else if (b <= 5.0f) {
        green = channel(1.0f - (b - 4.0f));
        blue = 255;
    } else {
        red = channel(b - 5.0f);
        blue = 255;
    }
    return Lumo::Color(red, green, blue, 255);
}

// Returned by reference so that the caller can replace the held copy; it is null until a shape has
// been stored.
std::shared_ptr<logic::ShapeQuad>& copied_shape() {
    // One for the process: a shape copied in one level can be pasted in another.
    static std::shared_ptr<logic::ShapeQuad> copy;
    return copy;
}

// Null means that nothing is selected; the snapshot has been taken even then. Callers must write
// through the pointer only after this call, or the undo state would already contain their change.
logic::Position* EditorInterface::snapshot_position_() {
    snapshot_();
    if (m_selected_place == m_places.places().end())
        return nullptr;
    return &position_in_use_of(*m_selected_place, m_desktop->game());
}

// Null depends on the selection alone, not on the index: every index other than 0 and 1 gives the
// third shape. No snapshot is taken here.
logic::ShapeQuad* EditorInterface::shape_(int index) {
    if (m_selected_place == m_places.places().end())
        return nullptr;
    logic::Position& position = position_in_use_of(*m_selected_place, m_desktop->game());
    switch (index) {
    case 0:
        return &position.m_drawing_params;
    case 1:
        return &position.m_shadow_params;
    default:
        return &position.m_third_params;
    }
}

// Unlike the commands built on snapshot_position_, this one looks at the selection first, so
// without a selected place no undo step arises. An id that finds no object clears the dialog's
// field.
void EditorInterface::on_parent_id_changed() {
    if (m_selected_place == m_places.places().end())
        return;
    snapshot_();
    if (m_dialog.m_parent_id.empty())
        m_selected_place->set_parent_dyn_obj(nullptr);
    if (const std::shared_ptr<logic::DynamicObj> parent =
            m_desktop->game().dyn_obj(m_dialog.m_parent_id))
        m_selected_place->set_parent_dyn_obj(parent.get());
    else
        m_dialog.m_parent_id.clear();
}

void EditorInterface::on_place_point_changed() {
    if (logic::Position* position = snapshot_position_())
        position->m_point = m_dialog.m_place_point;
}

void EditorInterface::on_lighting_name_changed() {
    if (logic::Position* position = snapshot_position_())
        position->set_lighting_name(m_dialog.m_lighting_name);
}

void EditorInterface::on_position_flag_changed() {
    if (logic::Position* position = snapshot_position_())
        position->m_placed = m_dialog.m_position_flag != 0;
}

void EditorInterface::on_creation_flag_changed() {
    if (!snapshot_position_())
        return;
    auto& word = m_selected_place->m_obj_creation_data.creation_value[0];
    // Replaces the low byte and keeps the rest: 0x1234 with flag 0x01 becomes 0x1201. The flag
    // must fit in a byte, as higher bits would be mixed into the kept part.
    word = (word & ~0xFF) | m_dialog.m_creation_flag;
}

void EditorInterface::on_place_flag_changed() {
    // The returned position serves only as the test for a selection; the field written belongs to
    // the place itself.
    if (snapshot_position_())
        m_selected_place->m_flag = m_dialog.m_place_flag != 0;
}

void EditorInterface::on_obj_everpresent_changed() {
    if (snapshot_position_())
        m_selected_place->set_obj_everpresent(m_dialog.m_obj_everpresent != 0);
}

void EditorInterface::on_creation_value_changed() {
    if (snapshot_position_())
        m_selected_place->m_obj_creation_data.creation_value[1] = m_dialog.m_creation_value;
}

void EditorInterface::on_shape_flag_a_changed() {
    if (logic::Position* position = snapshot_position_())
        position->m_drawing_params.m_reflected_hor = m_dialog.m_shape_flag_a != 0;
}

void EditorInterface::on_shape_flag_b_changed() {
    if (logic::Position* position = snapshot_position_())
        position->m_drawing_params.m_reflected_ver = m_dialog.m_shape_flag_b != 0;
}

// The colour is written even when the flag is being switched off, so it is already in step with
// the dialog when the flag comes on again.
void EditorInterface::on_shape_colour_flag_changed() {
    if (logic::ShapeQuad* shape = shape_(0)) {
        shape->m_colorize = m_dialog.m_shape_colour_flag != 0;
        // The dialog's hue, applied or not.
        set_shape_colour(*shape, m_dialog.m_shape_values[3]);
    }
}

void EditorInterface::on_shape_value_changed() {
    // One command for the values 0, 1, 2 and 4: the hue (3) has its own, which recolours.
    if (logic::ShapeQuad* shape = shape_(0)) {
        // All four are copied whichever one changed, so the dialog must already hold the selected
        // shape's values, or the others would be overwritten too.
        shape->m_brightness = m_dialog.m_shape_values[0];
        shape->m_contrast = m_dialog.m_shape_values[1];
        shape->m_saturation = m_dialog.m_shape_values[2];
        shape->m_image_alpha_k = m_dialog.m_shape_values[4];
    }
}

void EditorInterface::on_shape_hue_changed() {
    if (logic::ShapeQuad* shape = shape_(0)) {
        // The hue is stored as given; only the colour made from it is wrapped. A hue of 5 stays 5
        // but colours like 1.
        shape->m_hue = m_dialog.m_shape_values[3];
        set_shape_colour(*shape, shape->m_hue);
    }
}

// When set_angle refuses the value, the dialog takes back the angle the shape has, so both show
// the same number. The scale commands and the second shape's angle work alike.
void EditorInterface::on_shape_angle_changed() {
    if (logic::ShapeQuad* shape = shape_(0))
        if (!shape->set_angle(m_dialog.m_shape_angle))
            m_dialog.m_shape_angle = shape->m_angle;
}

void EditorInterface::on_shape_scale_changed() {
    if (logic::ShapeQuad* shape = shape_(0))
        if (!shape->set_scale(m_dialog.m_shape_scale))
            m_dialog.m_shape_scale = shape->m_scale;
}

void EditorInterface::on_third_shape_scale_changed() {
    if (logic::ShapeQuad* shape = shape_(2))
        if (!shape->set_scale(m_dialog.m_third_shape_scale))
            m_dialog.m_third_shape_scale = shape->m_scale;
}

void EditorInterface::reset_shapes() {
    if (logic::ShapeQuad* shape = shape_(0)) {
        shape->reset_to_image();
        // Needs no null test: shape_(0) has just shown that a place is selected, and nothing in
        // between changes that. The third shape is left as it is.
        shape_(1)->reset_to_image();
    }
}

// The second shape is the position's shadow parameters, so this alpha leaves the object's own
// picture alone.
void EditorInterface::on_second_shape_value_changed() {
    if (logic::ShapeQuad* shape = shape_(1))
        shape->m_image_alpha_k = m_dialog.m_second_shape_value;
}

void EditorInterface::on_second_shape_angle_changed() {
    if (logic::ShapeQuad* shape = shape_(1))
        if (!shape->set_angle(m_dialog.m_second_shape_angle))
            m_dialog.m_second_shape_angle = shape->m_angle;
}

void EditorInterface::on_second_shape_scale_changed() {
    if (logic::ShapeQuad* shape = shape_(1))
        if (!shape->set_scale(m_dialog.m_second_shape_scale))
            m_dialog.m_second_shape_scale = shape->m_scale;
}

} // namespace zorva::game::gui
