/*
 * Draws and animates one level's button on the map and decides when it reacts. The constructor
 * loads two pictures and up to four animation players, filling gaps from a shared animation;
 * update_fade then moves alpha by the shown flag, and draw paints the current state's picture and
 * animation with that alpha. Alpha also gates input, as the handlers pass selection and activation
 * to the base only at full opacity. draw sets the button's dimensions too, so its size follows the
 * picture last drawn.
 */
#include "gui/menus/LevelButton.h"

#include "framework/display/directdraw/DDImage.h"
#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "gui/app/game_functions.h"
#include "lib/drawing/image_helpers.h"
#include "lib/drawing/pixel_visibility.h"
#include "lumo/a3d/loader.h"
#include "lumo/a3d/render/AnimationRender.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "zorva/math/small_helpers.h"

#include <algorithm>
#include <array>
#include <utility>

namespace zorva::game::gui {

namespace {

lumo::ConfigValueReadOnly<bool> g_level_button_debug_out("debug/@debug_out", false);
lumo::ConfigValueReadOnly<bool> g_level_button_draw_control_rect("debug/@draw_control_rect", false);

constexpr const char* k_levels_folder = "data/Gui/Buttons/Levels/";
constexpr const char* k_sound_template = "data/gui/sound/level_button_%state%.ogg";
// The index is used for these names and for the animations array alike, so the order must match
// k_normal, k_active, k_selected and the values of state().
constexpr std::array<const char*, 4> k_state_names = {"normal", "active", "selected", "disabled"};
// Alpha per second: a fade takes one second.
constexpr float k_fade_speed = 255;

// A player of the file's animation; empty when it does not load.
std::shared_ptr<lumo::a3d::AnimationRender> load_render_(const std::string& path) {
    std::shared_ptr<lumo::a3d::Animation> animation = lumo::a3d::load_animation(path, 0);
    if (!animation)
        return nullptr;
    auto render = std::make_shared<lumo::a3d::AnimationRender>();
    render->set_animation(std::move(animation));
    return render;
}

} // namespace

struct LevelButton::Impl_ {
    LevelButton* button;
    std::string name;
    BasicStrDup level_id;
    std::shared_ptr<Lumo::DDImage> image_normal;
    std::shared_ptr<Lumo::DDImage> image_normal_active; // the normal one when missing
    // One per state (normal, active, selected, disabled); two states may share a player.
    std::array<std::shared_ptr<lumo::a3d::AnimationRender>, 4> animations;
    bool shown = false;
    float alpha = 0;

    Impl_(LevelButton& owner, const std::string& skin_path, std::string name_, BasicStrDup id)
        : button(&owner), name(std::move(name_)), level_id(std::move(id)) {
        lumo::Skin& skin = lumo::skin();
        // With an image value of "abc" the normal picture is data/Gui/Buttons/Levels/abc-normal
        // and the selected animation data/Gui/Buttons/Levels/abc-selected.a3d.
        const std::string base = k_levels_folder + skin.string_value(skin_path, "image", "");
        image_normal = skin.shared_image(base + "-normal");
        image_normal_active = skin.shared_image(base + "-normal-active");
        if (!image_normal_active)
            image_normal_active = image_normal;
        for (std::size_t i = 0; i < animations.size(); ++i)
            animations[i] = load_render_(base + "-" + k_state_names[i] + ".a3d");

        const math::Point2<int> at = button->position();
        // The levels' shared animation stands in for a missing normal or active one, at the
        // middle of the top edge of that state's picture.
        const std::string shared = std::string(k_levels_folder) + "/additional-animation";
        // Fills only an empty slot, so a level's own animation wins. With the button at x 100 and
        // a picture 60 wide, the shared one is placed at x 130 and the button's own y; without a
        // picture it is not placed here.
        const auto place_shared = [&](std::size_t state, const std::string& suffix,
                                      const std::shared_ptr<Lumo::DDImage>& image) {
            if (animations[state])
                return;
            animations[state] = load_render_(shared + suffix);
            if (animations[state] && image)
                animations[state]->set_position(static_cast<float>(at.x) +
                                                    static_cast<float>(image->get_width()) * 0.5f,
                                                static_cast<float>(at.y));
        };
        place_shared(k_normal, "-normal.a3d", image_normal);
        place_shared(k_active, "-active.a3d", image_normal_active);
        // Runs after both shared animations were tried, since selected borrows what active or
        // normal ended up with. Without a normal animation selected stays empty, even if there is
        // an active one. The borrowed player is the same object, not a copy, which is why update
        // looks for duplicates.
        if (animations[k_normal] && !animations[k_selected])
            animations[k_selected] =
                animations[k_active] ? animations[k_active] : animations[k_normal];

        // Comes last, so that a position in the skin overrides the one given to a shared
        // animation. For a player used by two states the later index wins: a position under
        // selected also moves the active look.
        for (std::size_t i = 0; i < animations.size(); ++i) {
            const std::string node = skin_path + "/" + k_state_names[i] + "/animation_3d";
            if (!animations[i] || !skin_has_position(node))
                continue;
            const math::Point2<float> offset =
                math::point2f_from_string(skin.string_value(node, "position", ""));
            animations[i]->set_position(static_cast<float>(at.x) + offset.x,
                                        static_cast<float>(at.y) + offset.y);
        }
    }

    const std::shared_ptr<lumo::a3d::AnimationRender>& current_animation() const {
        return animations[static_cast<std::size_t>(button->state())];
    }
    // The exact comparison works because update_fade clamps to 255.0f, so a finished fade holds
    // that very value.
    bool opaque() const { return shown && alpha == 255; }
};

LevelButton::LevelButton(lumo::Control* parent, const std::string& skin_path, std::string name,
                         BasicStrDup level_id)
    : BasicButton(parent, skin_path),
      m(std::make_unique<Impl_>(*this, skin_path, std::move(name), std::move(level_id))) {
    set_sound_path(k_sound_template);
}

LevelButton::~LevelButton() = default;

const BasicStrDup& LevelButton::level_id() const {
    return m->level_id;
}

const std::string& LevelButton::name() const {
    return m->name;
}

bool LevelButton::shown() const {
    return m->shown;
}

float LevelButton::alpha() const {
    return m->alpha;
}

void LevelButton::set_shown(bool shown) {
    if (shown == m->shown)
        return;
    // Only the direction of the fade changes here. Alpha keeps its value, so a button hidden at
    // 100 fades down from 100.
    m->shown = shown;
    mark_dirty();
}

// At dt 0.1 alpha moves by 25.5, and the clamps keep it within 0 to 255 after a long step. The
// owner has to call this, as update does not.
void LevelButton::update_fade(float dt) {
    if (m->shown)
        m->alpha = std::min(m->alpha + k_fade_speed * dt, 255.0f);
    else
        m->alpha = std::max(m->alpha - k_fade_speed * dt, 0.0f);
}

void LevelButton::draw(Lumo::Graphics& g) {
    const math::Point2<int> at = position();
    const int alpha = static_cast<int>(m->alpha);
    bool drew_image = false;
    if (m->alpha != 0) {
        const std::shared_ptr<Lumo::DDImage>& image =
            is_active() ? m->image_normal_active : m->image_normal;
        if (image) {
            set_dimensions({image->get_width(), image->get_height()});
            lib::draw_image_with_alpha(g, image.get(), at, alpha);
            drew_image = true;
        }
    }
    const std::shared_ptr<lumo::a3d::AnimationRender>& animation = m->current_animation();
    if (animation && m->alpha != 0) {
        animation->set_color(255, 255, 255, alpha);
        animation->draw(g);
    }
    const Lumo::Color kept = g.get_color();
    // The debug box stands in for a button with no animation and no picture drawn. It tests shown,
    // not alpha, so it can appear before the fade has begun.
    if (!drew_image && !animation && g_level_button_debug_out.value() && m->shown) {
        set_dimensions({50, 50});
        g.set_color(is_active() ? Lumo::Color(255, 0, 0) : Lumo::Color(0, 255, 0));
        g.draw_rect(at.x, at.y, 50, 50);
    }
    if (g_level_button_draw_control_rect.value()) {
        const math::Dimensions2<int> size = dimensions();
        g.set_color(Lumo::Color(255, 0, 0));
        g.draw_rect(at.x, at.y, size.width, size.height);
    }
    g.set_color(kept);
}

bool LevelButton::contains(const math::Point2<int>& point) {
    if (BasicButton::contains(point))
        return true;
    // Any non-zero visibility counts, judged on the current state's player, so the touchable shape
    // can change with the state. Alpha is not tested here; the state handlers below do that.
    const std::shared_ptr<lumo::a3d::AnimationRender>& animation = m->current_animation();
    return animation && lib::pixel_visibility(*animation, math::to_point2f(point)) != 0;
}

void LevelButton::update(float dt) {
    BasicButton::update(dt);
    for (std::size_t i = 0; i < m->animations.size(); ++i) {
        const auto& animation = m->animations[i];
        // Looks for the same player at a smaller index. When active and selected share one, it is
        // stepped at index 1 and skipped at 2; without this it would run at double speed.
        const bool seen_before =
            std::find(m->animations.begin(), m->animations.begin() + static_cast<long>(i),
                      animation) != m->animations.begin() + static_cast<long>(i);
        if (animation && !seen_before)
            animation->update(dt);
    }
}

void LevelButton::on_state_selected() {
    if (m->opaque())
        BasicButton::on_state_selected();
}

void LevelButton::on_state_deselected() {
    if (m->shown)
        BasicButton::on_state_deselected();
}

void LevelButton::on_state_activated() {
    // A button still fading in, say at alpha 200, stops here: the base handler does not run and
    // nothing is redrawn for it.
    if (!m->opaque())
        return;
    BasicButton::on_state_activated();
    mark_dirty();
}

void LevelButton::on_state_deactivated() {
    if (!m->shown)
        return;
    BasicButton::on_state_deactivated();
    mark_dirty();
}

} // namespace zorva::game::gui
