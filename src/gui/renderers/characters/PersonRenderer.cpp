/*
 * Shows a level person's picture and, while the person is in the shown state, a text tooltip with
 * a button that holds the game. The person's state drives it: update() builds, fills and places
 * the tooltip and locks the game, and drops the tooltip when the person starts to disappear. The
 * button handler and release_tooltip_() both undo the lock, and m_game_locked keeps one unlock to
 * each lock whichever comes first. The person is held weakly, so the methods that need it lock the
 * pointer first.
 */
#include "gui/renderers/characters/PersonRenderer.h"

#include "framework/app/LumoAppBase.h"
#include "framework/app/app_pointer.h"
#include "framework/display/directdraw/DDImage.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/Image.h"
#include "gui/level/GameDesktop.h"
#include "lib/controls/Tooltip_Text_Button.h"
#include "lib/drawing/image_helpers.h"
#include "logic/game/persons/Person.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "zorva/log/LogChannel.h"

#include <cmath>

namespace zorva::game::gui {

namespace {

lumo::ConfigValueReadOnly<int> g_person_dark_alpha("draw/@dyn_obj_in_separate_window__dark_alpha",
                                                   150);
const LogChannel g_person_renderer_log("Fortin.PersonRenderer", 4, 0);

constexpr const char* k_person_tooltip_skin = "menu/game/persons/tooltip";

} // namespace

void place_person_tooltip(lib::Tooltip_Text_Button& tooltip, const math::Point2<int>& point,
                          int margin) {
    const int screen_width = Lumo::g_app ? Lumo::g_app->m_width : 0;
    const int screen_height = Lumo::g_app ? Lumo::g_app->m_height : 0;
    // This has to come before the loop, which places the tooltip by its measured size.
    if (tooltip.dimensions().height > screen_height / 2)
        tooltip.set_text_width(screen_width * 2 / 3);
    const int x = point.x;
    const int y = point.y;
    math::Point2<int> at;
    // Mirroring once along each axis at most: the second pass always ends.
    for (;;) {
        // The size is read again on each pass, as layout() has run after a flip.
        const math::Dimensions2<int> size = tooltip.dimensions();
        const int w = size.width;
        const int h = size.height;
        const bool left_right = tooltip.flipped_horizontally();
        const bool top_bottom = tooltip.flipped_vertically();
        if (left_right && !top_bottom) {
            at = {x - margin, y - h};
        } else if (!left_right && top_bottom) {
            at = {x - w + margin, y};
        } else if (left_right && top_bottom) {
            at = {x - margin, y};
        } else {
            // The right edge of the box is x + margin. With a screen 1024 wide, x 1010 and margin
            // 20 it would be 1030, so the box is pushed back to 1024 - w. A box moved off the
            // right or bottom edge is final and is not mirrored.
            at = {x - w + margin, y - h};
            bool moved = false;
            if (at.x + w > screen_width) {
                at.x = screen_width - w;
                moved = true;
            }
            if (at.y + h > screen_height) {
                at.y = screen_height - h;
                break;
            }
            if (moved)
                break;
            bool mirrored = false;
            // For x 100, a width of 300 and margin 20 the left edge would be -180. The flipped box
            // then starts at x - margin, which is 80.
            if (at.x < 0) {
                tooltip.flip_horizontally();
                tooltip.layout();
                mirrored = true;
            }
            if (at.y < 0) {
                tooltip.flip_vertically();
                tooltip.layout();
                mirrored = true;
            }
            if (mirrored)
                continue;
        }
        break;
    }
    tooltip.set_position(at);
}

PersonRenderer::PersonRenderer(GameDesktop& desktop, std::weak_ptr<logic::Person> person)
    : BasicGameRenderer(desktop, k_layer, k_order), m_person(std::move(person)) {
    const std::shared_ptr<logic::Person> shown = m_person.lock();
    if (shown && shown->params().dialog_before_task_id.empty()) {
        m_image = lumo::skin().shared_image(shown->params().image_path);
        // A missing picture is only logged. draw() then paints nothing, not even the darkening,
        // while update() still runs the tooltip and the lock.
        if (!m_image)
            g_person_renderer_log.message("no picture at ")
                << shown->params().image_path << std::endl;
    }
}

PersonRenderer::~PersonRenderer() {
    release_tooltip_();
}

bool PersonRenderer::is_finished() {
    const std::shared_ptr<logic::Person> shown = m_person.lock();
    return !shown || !shown->params().dialog_before_task_id.empty();
}

void PersonRenderer::draw(Lumo::Graphics& g) {
    const std::shared_ptr<logic::Person> shown = m_person.lock();
    if (!m_image || !shown)
        return;
    // Darkening comes before the picture so that the person stays bright in front of the scene.
    if (shown->state() == logic::Person::shown)
        lib::darken_box(g, desktop->rect(), g_person_dark_alpha.value());
    const float x = shown->position().x;
    const float y = shown->position().y;
    // A position such as 120.5 keeps its half pixel through the float call; whole positions lose
    // nothing in the cast.
    if (x != std::trunc(x) || y != std::trunc(y))
        g.draw_image_f(m_image.get(), x, y);
    else
        g.draw_image(m_image.get(), static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
}

void PersonRenderer::draw_under(Lumo::Graphics&) {}

void PersonRenderer::update(float) {
    const std::shared_ptr<logic::Person> shown = m_person.lock();
    if (!shown)
        return;
    if (shown->state() == logic::Person::disappearing)
        release_tooltip_();
    // The button leaves m_tooltip set, so a person who stays in the shown state after the click
    // does not get a second tooltip or a second lock.
    if (shown->state() != logic::Person::shown || m_tooltip)
        return;
    auto tooltip = std::make_shared<lib::Tooltip_Text_Button>(k_person_tooltip_skin);
    // The callback holds a bare this, so the destructor has to take the tooltip out of its parent.
    tooltip->set_on_button([this] { on_tooltip_button(); });
    // The desktop gets a bare pointer and m_tooltip keeps the ownership, so remove_from_parent()
    // must come before the reset.
    desktop->add_control(tooltip.get());
    const logic::PersonParams& params = shown->params();
    tooltip->set_text(lumo::skin().text(shown->task_started() ? shown->complete_task_text_key()
                                                              : params.lang_xml_path));
    // Placing follows set_text(), since the text decides the size that is measured.
    place_person_tooltip(*tooltip,
                         {static_cast<int>(shown->position().x) + params.tooltip_position.x,
                          static_cast<int>(shown->position().y) + params.tooltip_position.y},
                         k_tooltip_margin);
    m_tooltip = std::move(tooltip);
    desktop->lock_game();
    m_game_locked = true;
}

bool PersonRenderer::visible_when_locked() const {
    return true;
}

void PersonRenderer::on_tooltip_button() {
    // The tooltip is taken off the screen but not destroyed, because this runs inside its own
    // button's callback.
    if (m_tooltip)
        m_tooltip->remove_from_parent();
    if (const std::shared_ptr<logic::Person> shown = m_person.lock())
        shown->on_tooltip_button();
    if (m_game_locked) {
        desktop->unlock_game();
        m_game_locked = false;
    }
}

void PersonRenderer::release_tooltip_() {
    if (m_tooltip) {
        m_tooltip->remove_from_parent();
        m_tooltip.reset();
    }
    if (m_game_locked) {
        desktop->unlock_game();
        m_game_locked = false;
    }
}

} // namespace zorva::game::gui
