/*
 * Picks which light animation of an object plays, for how many flame cycles, and how bright the
 * light is. An update first makes sure that an animation is chosen, lets the flame advance, then
 * checks whether the flame's wrap count has reached the planned switch, and last reads the
 * intensity at the flame's time. The planned switch is a total on the flame's running count, which
 * is not reset when the animation changes.
 */
#include "gui/drawers/light/ObjLightSourceDrawer.h"

#include "framework/graphics/drawing/Graphics.h"
#include "gui/app/position_transforms.h"
#include "gui/drawers/objects/ObjInterface.h"
#include "gui/level/GameDesktop.h"
#include "lib/converters/time_value_keys.h"
#include "logic/objdata/presentations/LightSourcePresentationData.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "platform/crt/stdlib.h"
#include "zorva/log/LogChannel.h"

#include <cstddef>
#include <sstream>
#include <string>

namespace zorva::game::gui {

namespace {

lumo::ConfigValueReadOnly<bool> g_light_debug_out("debug/@debug_out", false);
LogChannel g_light_log("Game::ObjLightSourceDrawer", 4, 0);

// A negative index turns into a huge unsigned number, so one comparison refuses both ends.
bool valid_index_(int index, std::size_t count) {
    return static_cast<std::size_t>(static_cast<unsigned>(index)) < count;
}

std::size_t animation_count_(const std::shared_ptr<logic::LightSourcePresentationData>& data) {
    return data ? data->light_source_animations.size() : 0;
}

// Into [low, high); an empty range leaves the value as it is.
int wrapped_(int value, int low, int high) {
    const int span = high - low;
    if (span <= 0)
        return value;
    // In [0, 3) a 3 becomes 0 and a -1 becomes 2.
    while (value < low)
        value += span;
    while (value >= high)
        value -= span;
    return value;
}

// Widens char by char, which is enough for the plain ASCII debug text passed here.
std::wstring wide_(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

// A stream writes 0.5 as 0.5, where std::to_string would write 0.500000.
template <class T>
std::string text_of_(const T& value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

} // namespace

// Only the address is kept, so the desktop must outlive the drawer.
ObjLightSourceDrawer::ObjLightSourceDrawer(GameDesktop& desktop) : m_desktop(&desktop) {}

void ObjLightSourceDrawer::update(const ObjInterface& view, float dt) {
    const std::shared_ptr<logic::LightSourcePresentationData> data = view.light_source_data();
    if (!data)
        return;
    // Chosen before the flame's update, so that a light just switched on has its animation in this
    // same call.
    if (!valid_index_(m_state_index, animation_count_(data)))
        state_step_(view);
    m_fire.update(*m_desktop, view, m_state_index, dt);
    // Run again after the flame has moved, so that a wrap in this step can switch the animation
    // before the intensity is read.
    state_step_(view);
    // Without an animation nothing is lit, though the light is on.
    if (!view.light_on() || !valid_index_(m_state_index, animation_count_(data)))
        m_intensity = 0.0f;
    else if (!m_intensity_keys.empty())
        m_intensity = lib::value_at_time(m_intensity_keys, m_fire.cycle_time());
    else
        m_intensity = 1.0f;
}

void ObjLightSourceDrawer::state_step_(const ObjInterface& view) {
    const std::shared_ptr<logic::LightSourcePresentationData> data = view.light_source_data();
    // Light-source data without animations has nothing to play or switch between.
    if (!view.light_on() || animation_count_(data) == 0) {
        // Going back to -1 makes the next lit step begin at animation 0 with a new switch count.
        m_state_index = -1;
        return;
    }
    const auto count = static_cast<int>(animation_count_(data));
    if (!valid_index_(m_state_index, animation_count_(data))) {
        choose_(view, 0);
        // switch_at_ reads the state index and the flame's count, so it must come after choose_.
        m_next_switch = switch_at_(*data);
    }
    if (m_fire.cycles() >= m_next_switch) {
        // With a single animation 0 + 1 wraps to 0 and choose_ returns at once, so the flame plays
        // on without a reload.
        choose_(view, wrapped_(m_state_index + 1, 0, count));
        m_next_switch = switch_at_(*data);
    }
}

void ObjLightSourceDrawer::choose_(const ObjInterface& view, int index) {
    if (index == m_state_index)
        return;
    m_state_index = index;
    // The old keys must go first, or times that the new animation lacks would keep their old
    // values.
    m_intensity_keys.clear();
    const std::shared_ptr<logic::LightSourcePresentationData> data = view.light_source_data();
    if (valid_index_(index, animation_count_(data)))
        for (const auto& [time, value] :
             data->light_source_animations[static_cast<std::size_t>(index)].lighting_animation)
            m_intensity_keys[time] = value;
    m_fire.reload(*m_desktop, view, index);
}

int ObjLightSourceDrawer::switch_at_(const logic::LightSourcePresentationData& data) const {
    const std::size_t ranges = data.animations_changing.size();
    // The ranges are used only when there is one for each animation; otherwise the answer is 0, a
    // count already reached.
    if (!valid_index_(m_state_index, ranges) || ranges != data.light_source_animations.size())
        return 0;
    const logic::AnimationChange& change =
        data.animations_changing[static_cast<std::size_t>(m_state_index)];
    // A maximum below the minimum would leave no count to draw from: the minimum it is.
    const int span = change.times_max - change.times_min + 1;
    const int drawn = span > 0 ? win::rand() % span : 0;
    // With a range of 2 to 4 and 10 cycles played, span is 3, drawn is 0 to 2, and the switch
    // comes at 12 to 14.
    return change.times_min + drawn + m_fire.cycles();
}

// The draw order selects this pass or the one in front, so the flame is not drawn in both.
void ObjLightSourceDrawer::draw_behind(Lumo::Graphics& g, const ObjInterface& view) {
    const std::shared_ptr<logic::PresentationData> presentation = view.presentation_data();
    if (view.light_on() && presentation && presentation->light_source &&
        presentation->light_source->draw_order == logic::LightDrawOrder::below_obj)
        m_fire.draw(g);
}

void ObjLightSourceDrawer::draw_in_front(Lumo::Graphics& g, const ObjInterface& view) {
    if (!view.light_on())
        return;
    const std::shared_ptr<logic::PresentationData> presentation = view.presentation_data();
    if (presentation && presentation->light_source &&
        presentation->light_source->draw_order == logic::LightDrawOrder::above_obj)
        m_fire.draw(g);
    // The debug text depends on the light and not on the draw order, so it also shows for a flame
    // drawn behind.
    if (!g_light_debug_out.value())
        return;
    Lumo::Font* font = lumo::skin().find_font("DebugFont");
    if (!font)
        return;
    const math::Point2<float> at = position_to_screen(m_desktop->game(), view.position());
    const auto x = static_cast<std::int32_t>(at.x);
    const auto y = static_cast<std::int32_t>(at.y);
    const Lumo::Color kept = g.get_color();
    g.set_font(font);
    g.set_color(Lumo::Color(255, 255, 255, 255));
    g.draw_string(wide_("state_index = " + std::to_string(m_state_index)), x, y);
    g.draw_string(wide_("intensity = " + text_of_(m_intensity)), x, y + 30);
    g.draw_string(wide_("time = " + text_of_(m_fire.cycle_time())), x, y + 60);
    g.set_color(kept);
}

} // namespace zorva::game::gui
