/*
 * Turns cursor events into hover and press flags, and those into sounds, pictures and callbacks.
 * BasicButton::handle updates the flags and calls a virtual on_state hook; the image buttons
 * override the hooks, call the base first for the sound, then pick the picture that on_draw paints
 * later. On a release the deselected hook runs before the click callback, so the callback already
 * sees a check button's new position.
 */
#include "lumo/controls/Buttons.h"

#include "framework/app/LumoAppBase.h"
#include "framework/app/app_pointer.h"
#include "framework/app/cursor_numbers.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/Image.h"
#include "framework/graphics/images/MemoryImage.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/input/events.h"
#include "lumo/sound/sound_functions.h"
#include "zorva/properties/property_manager_ids.h"
#include "zorva/text/text_helpers.h"

#include <array>

namespace zorva::lumo {

namespace {

int current_cursor_() {
    return Lumo::g_app ? Lumo::g_app->get_cursor() : Lumo::cursor_number::arrow;
}

void set_cursor_(int number) {
    if (Lumo::g_app)
        Lumo::g_app->set_cursor(number);
}

// The images of a skin path's children, by name; null where there is none.
template <std::size_t N>
std::array<Lumo::Image*, N> images_of_(const std::string& path,
                                       const std::array<const char*, N>& names) {
    std::array<Lumo::Image*, N> images{};
    // An empty path gives all nulls, so a button built without a skin path looks nothing up and
    // draws nothing.
    if (path.empty())
        return images;
    for (std::size_t i = 0; i < N; ++i)
        images[i] = skin().find_image(path + "/" + names[i]);
    return images;
}

} // namespace

// --- BasicButton

struct BasicButton::Impl_ {
    std::function<void()> on_activated; // the click callback; may be empty
    bool selected = false;
    bool active = false;
    std::shared_ptr<Lumo::Image> input_mask; // pixel-exact hit area; may be empty
    std::string sound_path;                  // every "%state%" stands for the event's name
    bool manages_cursor = false;             // a mask came through set_input_mask
    bool cursor_set = false;                 // the button showed the hand and owes the arrow
};

BasicButton::BasicButton(Control* parent, const std::string& skin_path)
    : Control(parent, skin_path, properties::lang_property_manager_id),
      m_impl(std::make_unique<Impl_>()) {
    if (!skin_path.empty()) {
        Skin& s = skin();
        // A copy of its own: the resource may be unloaded with its group.
        if (Lumo::Image* mask = s.find_image(skin_path + "/input_mask")) {
            auto copy = std::make_shared<Lumo::MemoryImage>();
            copy->Create(mask->get_width(), mask->get_height());
            Lumo::Graphics g(copy.get());
            g.draw_image(mask, 0, 0);
            m_impl->input_mask = std::move(copy);
        }
        const std::string sound = skin_path + "/sound";
        if (s.attribute_exist(sound, "path"))
            m_impl->sound_path = s.resource_path_at(sound);
    }
    // The widget shows the hand even when the skin gave a mask: manages_cursor turns true only in
    // set_input_mask.
    set_hand_cursor(true);
}

BasicButton::~BasicButton() {
    // Has to run while m_impl still exists, since it holds the flags that tell whether the arrow
    // is owed.
    release_cursor_();
}

bool BasicButton::contains(const math::Point2<int>& point) {
    if (!Control::contains(point))
        return false;
    if (!m_impl->input_mask)
        return true;
    // The mask is read unscaled from the button's top-left corner: with the button at (100, 50),
    // the point (130, 60) tests mask pixel (30, 10). Any alpha other than 0 is a hit.
    const math::Point2<int> local = point - screen_position();
    return m_impl->input_mask->get_pixel(local.x, local.y).m_alpha != 0;
}

std::shared_ptr<Control> BasicButton::tooltip() {
    return m_impl->active ? Control::tooltip() : nullptr;
}

bool BasicButton::accepts(const events::Event& event) {
    return dynamic_cast<const CursorEvent*>(&event) != nullptr;
}

// An event already taken cannot start a hover or a press, but it can still end one. A move that
// only ends the hover returns false.
bool BasicButton::handle(const events::Event& event) {
    Impl_& m = *m_impl;
    const bool taken = event.handled() != nullptr;
    if (const auto* move = dynamic_cast<const PositionEvent*>(&event)) {
        const bool inside = contains(move->cursor_position());
        bool handled = false;
        if (inside && !taken) {
            if (!m.active) {
                m.active = true;
                on_state_activated();
            }
            handled = true;
        } else if (m.active) {
            // Also reached with the cursor inside when the move was already taken: being covered
            // counts as leaving.
            m.active = false;
            on_state_deactivated();
        }
        if (m.manages_cursor) {
            if (!taken && inside) {
                // The hand is set again if something else changed the cursor in the meantime;
                // while this button's hand still shows, the call is spared.
                if (!(m.cursor_set && current_cursor_() == Lumo::cursor_number::hand)) {
                    set_cursor_(Lumo::cursor_number::hand);
                    m.cursor_set = true;
                }
            } else {
                release_cursor_();
            }
        }
        return handled;
    }
    if (const auto* press = dynamic_cast<const SelectPressEvent*>(&event)) {
        if (taken || !contains(press->cursor_position()))
            return false;
        // A press normally selects. If the release of an earlier press never arrived, this one
        // ends it instead: selected goes from true to false and the deselected hook runs.
        m.selected = !m.selected;
        if (m.selected)
            on_state_selected();
        else
            on_state_deselected();
        return true;
    }
    // Acted on also when a control above took it: a press seen here must always end.
    if (const auto* release = dynamic_cast<const SelectReleaseEvent*>(&event)) {
        if (!m.selected)
            return false;
        // The hook runs wherever the release lands, but the callback also needs the point to be on
        // the button, so dragging off before letting go cancels the click.
        on_state_deselected();
        if (contains(release->cursor_position()) && m.on_activated)
            m.on_activated();
        // Cleared last, so is_selected() and state() still report the press inside the hook and
        // the callback.
        m.selected = false;
        return true;
    }
    return false;
}

// The button can be hidden while the cursor rests on it, with no move to make handle drop the
// hand.
void BasicButton::on_visible_changed() {
    if (!visible())
        release_cursor_();
}

void BasicButton::on_enabled_changed() {
    if (!enabled())
        release_cursor_();
}

// Clearing cursor_set makes repeated calls harmless, as when a hidden button is later destroyed:
// the second call leaves the cursor alone.
void BasicButton::release_cursor_() {
    if (!m_impl->manages_cursor || !m_impl->cursor_set)
        return;
    set_cursor_(Lumo::cursor_number::arrow);
    m_impl->cursor_set = false;
}

void BasicButton::on_state_selected() {
    play_state_sound_("selected");
}

void BasicButton::on_state_deselected() {
    play_state_sound_("deselected");
}

void BasicButton::on_state_activated() {
    play_state_sound_("activated");
}

void BasicButton::on_state_deactivated() {
    play_state_sound_("deactivated");
}

void BasicButton::play_state_sound_(const char* event_name) const {
    if (m_impl->sound_path.empty())
        return;
    // Works on a copy to keep the pattern for the next event: "click-%state%" becomes
    // "click-activated" when the hover starts.
    std::string path = m_impl->sound_path;
    replace_all(path, "%state%", event_name);
    play_sound(path, false, true);
}

bool BasicButton::is_active() const {
    return m_impl->active;
}

bool BasicButton::is_selected() const {
    return m_impl->selected;
}

// A press dragged off the button still yields k_selected, because leaving clears only the hover
// flag; ImagePushButton shows its normal image meanwhile.
int BasicButton::state() const {
    if (!enabled())
        return k_disabled;
    if (m_impl->selected)
        return k_selected;
    if (m_impl->active)
        return k_active;
    return k_normal;
}

void BasicButton::set_on_activated(std::function<void()> callback) {
    m_impl->on_activated = std::move(callback);
}

void BasicButton::set_sound_path(const std::string& path) {
    m_impl->sound_path = path;
}

const std::string& BasicButton::sound_path() const {
    return m_impl->sound_path;
}

void BasicButton::set_input_mask(std::shared_ptr<Lumo::Image> mask) {
    if (mask) {
        // The widget's own hand would appear over the whole rectangle, transparent mask pixels
        // included.
        set_hand_cursor(false);
        m_impl->manages_cursor = true;
    } else {
        set_hand_cursor(true);
    }
    m_impl->input_mask = std::move(mask);
}

// --- ImagePushButton

struct ImagePushButton::Impl_ {
    std::array<Lumo::Image*, 4> images{}; // by state: normal, active, selected, disabled
    Lumo::Image* current = nullptr;
};

ImagePushButton::ImagePushButton(Control* parent, const std::string& skin_path)
    : BasicButton(parent, skin_path), m_impl(std::make_unique<Impl_>()) {
    // The names must stay in the order of the k_ state constants, which index the array.
    m_impl->images = images_of_<4>(skin_path, {"normal", "active", "selected", "disabled"});
    m_impl->current = m_impl->images[k_normal];
}

// Defined here, where Impl_ is complete, because unique_ptr needs the full type to delete it.
ImagePushButton::~ImagePushButton() = default;

bool ImagePushButton::is_visually_editable() {
    return true;
}

Lumo::Image* ImagePushButton::current_image() const {
    return m_impl->current;
}

void ImagePushButton::on_draw(Lumo::Graphics& g) {
    Lumo::Image* image = m_impl->current;
    // The disabled picture is chosen at draw time and current is left alone, so enabling the
    // button again brings the right picture back without a state event. Where the skin has no
    // disabled picture, the current one stays.
    if (!enabled() && m_impl->images[k_disabled])
        image = m_impl->images[k_disabled];
    if (!image)
        return;
    const math::Dimensions2<int> size = dimensions();
    g.draw_image_stretched(image, 0, 0, size.width, size.height);
}

void ImagePushButton::on_state_selected() {
    BasicButton::on_state_selected();
    m_impl->current = m_impl->images[k_selected];
    mark_dirty();
}

void ImagePushButton::on_state_deselected() {
    BasicButton::on_state_deselected();
    // A release over the button leaves it hovered, hence the active picture; after a release
    // elsewhere the normal one fits.
    m_impl->current = m_impl->images[is_active() ? k_active : k_normal];
    mark_dirty();
}

void ImagePushButton::on_state_activated() {
    BasicButton::on_state_activated();
    // Selected wins for a press dragged off the button and back on before the release.
    m_impl->current = m_impl->images[is_selected() ? k_selected : k_active];
    mark_dirty();
}

void ImagePushButton::on_state_deactivated() {
    BasicButton::on_state_deactivated();
    m_impl->current = m_impl->images[k_normal];
    mark_dirty();
}

// --- ImageCheckButton

namespace {

// The eight images: the four states unchecked, then the four checked.
constexpr std::array<const char*, 8> k_check_images = {
    "normal",         "active",         "selected",         "disabled",
    "checked-normal", "checked-active", "checked-selected", "checked-disabled"};
// Added to a state to reach the checked half: k_disabled is 3, and 3 + 4 = 7 is
// "checked-disabled".
constexpr std::size_t k_checked_offset = 4;

} // namespace

struct ImageCheckButton::Impl_ {
    // The image of a state in the check's position.
    Lumo::Image* image(int state) const {
        return images[static_cast<std::size_t>(state) + (checked ? k_checked_offset : 0)];
    }

    std::array<Lumo::Image*, 8> images{}; // see k_check_images
    Lumo::Image* current = nullptr;
    bool checked = false;
    std::function<void(bool)> listener; // may be empty
};

ImageCheckButton::ImageCheckButton(Control* parent, const std::string& skin_path)
    : BasicButton(parent, skin_path), m_impl(std::make_unique<Impl_>()) {
    m_impl->images = images_of_<8>(skin_path, k_check_images);
    m_impl->current = m_impl->images[k_normal];
}

ImageCheckButton::~ImageCheckButton() = default;

bool ImageCheckButton::is_visually_editable() {
    return true;
}

void ImageCheckButton::set_listener(std::function<void(bool)> listener) {
    m_impl->listener = std::move(listener);
}

// A change made from code reaches the listener just like a click; setting the value it already has
// does not.
void ImageCheckButton::set_checked(bool checked) {
    if (checked == m_impl->checked)
        return;
    // Flag and picture change before the listener runs, so it can read both, and a nested call
    // with the same value returns at once.
    m_impl->checked = checked;
    m_impl->current = m_impl->image(is_active() ? k_active : k_normal);
    if (m_impl->listener)
        m_impl->listener(checked);
}

bool ImageCheckButton::checked() const {
    return m_impl->checked;
}

Lumo::Image* ImageCheckButton::current_image() const {
    return m_impl->current;
}

void ImageCheckButton::on_draw(Lumo::Graphics& g) {
    Lumo::Image* image = m_impl->current;
    if (!enabled() && m_impl->image(k_disabled))
        image = m_impl->image(k_disabled);
    if (image)
        g.draw_image(image, 0, 0);
}

void ImageCheckButton::on_state_selected() {
    BasicButton::on_state_selected();
    m_impl->current = m_impl->image(k_selected);
}

void ImageCheckButton::on_state_deselected() {
    BasicButton::on_state_deselected();
    // This is where a click flips the check: from unchecked and hovered, set_checked(true) picks
    // index 1 + 4 = 5, "checked-active". Off the button the check stays as it was and only the
    // picture goes back to normal.
    if (is_active())
        set_checked(!m_impl->checked);
    else
        m_impl->current = m_impl->image(k_normal);
}

void ImageCheckButton::on_state_activated() {
    BasicButton::on_state_activated();
    m_impl->current = m_impl->image(is_selected() ? k_selected : k_active);
}

void ImageCheckButton::on_state_deactivated() {
    BasicButton::on_state_deactivated();
    m_impl->current = m_impl->image(k_normal);
}

} // namespace zorva::lumo
