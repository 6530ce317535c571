/*
 * Builds tutorial tooltips and places them, and undoes what an open one has set up once it closes.
 * Each maker goes through make_tutor_tooltip, which constructs the tooltip from a skin path and
 * sets its text; relayout then derives the frame's size from the text and the button, and only
 * after that is the tooltip positioned. A caller may add a light point, a lock on the manager's
 * owner or a callback. These stay in the Impl_ until close() releases them, whether the button or
 * other code calls it.
 */
#include "gui/tutor/TutorTooltip.h"

#include "framework/app/LumoAppBase.h"
#include "framework/app/app_pointer.h"
#include "framework/graphics/drawing/Font.h"
#include "framework/graphics/fonts/SysFont.h"
#include "gui/effects/Lighting.h"
#include "gui/level/GameDesktop.h"
#include "gui/tutor/EmptyScreen.h"
#include "gui/tutor/TutorManager.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/controls/ScreenControl.h"
#include "lumo/controls/StaticControls.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

#include <algorithm>
#include <utility>

namespace zorva::game::gui {

namespace {

lumo::ConfigValueReadOnly<int> g_tutor_screen_lx("screen/@lx", 1024);
lumo::ConfigValueReadOnly<int> g_tutor_screen_ly("screen/@ly", 768);

// Also the source of the close button's skin for pointer tooltips, since Impl_ builds the button
// from this path whatever the tooltip's own skin.
constexpr const char* k_box_tooltip_path = "menu/tutor/tooltip";
constexpr const char* k_pointer_tooltip_path = "menu/tutor/tooltip_with_pointer";
// How far the tooltip's pointer-side edge reaches sideways past the target.
constexpr int k_pointer_margin = 20;
// The final check of a pointer tooltip is against the game's own screen, whatever the window.
constexpr int k_fixed_screen_width = 1024;
constexpr int k_fixed_screen_height = 768;

} // namespace

// State of one tooltip. The host and the manager are raw pointers not owned here, so close() asks
// their tokens before using either.
struct TutorTooltip::Impl_ {
    Impl_(TutorTooltip& owner_, int close_mode_)
        : owner(&owner_), close_mode(close_mode_),
          close_button(&owner_, std::string(k_box_tooltip_path) + "/ok") {}

    TutorTooltip* owner;
    int close_mode;
    std::shared_ptr<lumo::StaticText> text = std::make_shared<lumo::StaticText>();
    // Owned here because the text gets only a raw pointer to it; empty when the skin supplied the
    // font.
    std::unique_ptr<Lumo::Font> fallback_font;
    lumo::ImageTextPushButton close_button;
    int max_width = 0;
    lumo::Control* highlight_host = nullptr;
    VitalityInformer::Token highlight_host_token; // the desktop may end before the tooltip
    std::shared_ptr<math::Point2<int>> highlight_point;
    bool pausing = false;
    TutorManager* manager = nullptr;
    VitalityInformer::Token manager_token; // so may its manager
    std::function<void()> on_closed;
    // Only stored here and returned by region(); it has no effect on layout or placement.
    TutorRegion region;
    bool closed = false;
};

TutorTooltip::TutorTooltip(const std::string& skin_path, int close_mode)
    : Tooltip(skin_path), m(std::make_unique<Impl_>(*this, close_mode)) {
    // The button member exists in every mode, so without one it is disabled, hidden and shrunk to
    // nothing; relayout then needs no special case and adds 0 for it.
    if (close_mode == 2) {
        m->close_button.disable();
        m->close_button.hide();
        m->close_button.set_dimensions(math::Dimensions2<int>(0, 0));
    } else {
        m->close_button.set_on_activated([this] { on_close_button(); });
    }
    lumo::StaticText& shown = *m->text;
    shown.set_position(math::Point2<int>(padding_left(), padding_top()));
    lumo::Skin& language = lumo::skin();
    shown.set_text(language.text(skin_path + "/text"));
    // Only the font lookup may fail without failing the construction; a fallback font is then
    // created and kept in the Impl_.
    try {
        shown.set_font(language.font(skin_path + "/font"));
    } catch (...) {
        m->fallback_font = lumo::make_tooltip_fallback_font();
        shown.set_font(m->fallback_font.get());
    }
    shown.set_color(language.color(skin_path + "/text"));
    relayout();
}

TutorTooltip::~TutorTooltip() = default;

void TutorTooltip::set_text(const std::wstring& text) {
    m->text->set_text(text);
    relayout();
}

void TutorTooltip::set_max_width(int width) {
    m->max_width = width;
    relayout();
}

// Sizes the frame from the wrapped text and the button. With paddings of 10, a 300x60 text and an
// 80x30 button, the width is 320, the height 10 + 60 + 20 + 30 = 120, and the button sits at (120,
// 80), 10 above the lower edge. Anything that changes the text, the width limit or the mirroring
// must be followed by this call.
void TutorTooltip::relayout() {
    const int app_width = Lumo::g_app ? Lumo::g_app->m_width : 1024;
    lumo::StaticText& text = *m->text;
    // The width is the wrapping limit; the height starts at 0 and fit_to_text sets the real size,
    // which is read back below.
    text.set_dimensions(math::Dimensions2<int>(m->max_width ? m->max_width : app_width / 3, 0));
    text.fit_to_text();
    set_content(m->text);
    // Read on every call rather than kept, because place_tooltip_near lays the tooltip out again
    // after mirroring it.
    const int l = padding_left();
    const int t = padding_top();
    const int r = padding_right();
    const int b = padding_bottom();
    text.set_position(math::Point2<int>(l, t));
    const math::Dimensions2<int> text_size = text.dimensions();
    const math::Dimensions2<int> button = m->close_button.dimensions();
    const int width = std::max(l + text_size.width + r, l + button.width + r);
    const int height = t + text_size.height + 2 * b + button.height;
    set_dimensions(math::Dimensions2<int>(width, height));
    m->close_button.set_position(
        math::Point2<int>((width - button.width) / 2, t + text_size.height + b));
}

void TutorTooltip::set_region(const TutorRegion& region) {
    m->region = region;
}

const TutorRegion& TutorTooltip::region() const {
    return m->region;
}

// Any host is remembered, but only a GameDesktop gets the light point. The point is kept so that
// close() can remove the same one.
void TutorTooltip::set_highlight(lumo::Control* host, const math::Point2<int>& point) {
    m->highlight_host = host;
    m->highlight_host_token = host ? host->vitality_token() : VitalityInformer::Token();
    m->highlight_point = std::make_shared<math::Point2<int>>(point);
    if (auto* desktop = dynamic_cast<GameDesktop*>(host))
        desktop->lighting().add_light_point(point);
}

void TutorTooltip::set_on_closed(std::function<void()> callback) {
    m->on_closed = std::move(callback);
}

// The lock is taken at once, before the tooltip is shown, so the tooltip must reach close() for
// the owner to run again.
void TutorTooltip::pause_owner_while_open(TutorManager& manager) {
    m->pausing = true;
    m->manager = &manager;
    m->manager_token = manager.vitality_token();
    manager.lock_owner();
}

void TutorTooltip::close() {
    if (m->closed)
        return;
    // Set before anything else, so that a callback which calls close() again returns at the check
    // above and nothing is released twice.
    m->closed = true;
    if (m->highlight_host && m->highlight_point && m->highlight_host_token.alive())
        if (auto* desktop = dynamic_cast<GameDesktop*>(m->highlight_host))
            desktop->lighting().remove_light_point(*m->highlight_point);
    if (m->pausing && m->manager && m->manager_token.alive())
        m->manager->unlock_owner();
    if (m->on_closed) {
        // The callback may be the last owner of what it captured; run a copy.
        const std::function<void()> callback = m->on_closed;
        callback();
    }
    // Detaching comes last; no member is used after it.
    disable();
    hide();
    remove_from_parent();
}

void TutorTooltip::on_close_button() {
    if (m->close_mode == 0) {
        close();
    } else if (m->close_mode == 1) {
        // The overlay is found through the parent, so this works only while the tooltip sits in a
        // ScreenControl showing an EmptyScreen. The close() after it handles a tooltip outside
        // such an overlay and does nothing if this one is already closed.
        if (auto* root = dynamic_cast<lumo::ScreenControl*>(parent()))
            if (auto* overlay = dynamic_cast<EmptyScreen*>(root->screen()))
                overlay->close_all_tooltips();
        close();
    }
}

int TutorTooltip::close_mode() const {
    return m->close_mode;
}

bool TutorTooltip::closed() const {
    return m->closed;
}

int TutorTooltip::max_width() const {
    return m->max_width;
}

lumo::Control& TutorTooltip::close_button() const {
    return m->close_button;
}

const std::wstring& TutorTooltip::text() const {
    return m->text->text();
}

std::shared_ptr<TutorTooltip> make_tutor_tooltip(const std::string& skin_path,
                                                 const std::wstring& text, int close_mode) {
    auto tooltip = std::make_shared<TutorTooltip>(skin_path, close_mode);
    tooltip->set_text(text);
    return tooltip;
}

std::shared_ptr<TutorTooltip> make_tooltip_in_box(const std::wstring& text,
                                                  const math::Box2<int>& area, int close_mode) {
    std::shared_ptr<TutorTooltip> tooltip =
        make_tutor_tooltip(k_box_tooltip_path, text, close_mode);
    // The size is final here because set_text has laid the tooltip out. One larger than the area
    // gets a negative offset and overhangs both sides equally.
    const math::Dimensions2<int> size = tooltip->dimensions();
    tooltip->set_position(math::Point2<int>(area.left + (area.width() - size.width) / 2,
                                            area.top + (area.bottom - area.top - size.height) / 2));
    return tooltip;
}

std::shared_ptr<TutorTooltip> make_tooltip_with_pointer(const std::wstring& text,
                                                        const math::Point2<int>& target,
                                                        const TutorRegion& region, int close_mode) {
    std::shared_ptr<TutorTooltip> tooltip =
        make_tutor_tooltip(k_pointer_tooltip_path, text, close_mode);
    tooltip->set_region(region);
    place_tooltip_near(*tooltip, target.x, target.y, k_pointer_margin,
                       math::Box2<int>(0, 0, g_tutor_screen_lx.value(), g_tutor_screen_ly.value()));
    // The upper limits are exclusive: a tooltip 320 wide at x = 704 ends at 1024 and goes to (0,
    // 0), while at 703 it stays.
    const math::Point2<int> at = tooltip->position();
    const math::Dimensions2<int> size = tooltip->dimensions();
    if (at.x < 0 || at.x + size.width >= k_fixed_screen_width || at.y < 0 ||
        at.y + size.height >= k_fixed_screen_height)
        tooltip->set_position(math::Point2<int>(0, 0));
    return tooltip;
}

std::shared_ptr<TutorTooltip> make_tooltip_with_pointer_on(const std::wstring& text,
                                                           lumo::Control* host,
                                                           const math::Point2<int>& target,
                                                           const TutorRegion& region,
                                                           int close_mode) {
    std::shared_ptr<TutorTooltip> tooltip =
        make_tooltip_with_pointer(text, target, region, close_mode);
    tooltip->set_highlight(host, target);
    return tooltip;
}

// Tries the tooltip up and left of the target first, its right edge at x + margin and its bottom
// at y. If that crosses the left or top bound, it is mirrored on that axis and placed again. For
// (200, 100), margin 20 and a 320x120 tooltip, the first try is (-100, -20); both axes flip and
// the second pass puts it at (180, 100).
void place_tooltip_near(TutorTooltip& tooltip, int x, int y, int margin,
                        const math::Box2<int>& bounds) {
    // One mirroring pass at most: a mirrored tooltip is placed without a further check.
    for (int pass = 0; pass < 2; ++pass) {
        const int bounds_height = bounds.bottom - bounds.top;
        // Above half the bounds' height the text is wrapped anew at two thirds of that height.
        // With 768, a tooltip taller than 384 gets a limit of 512, more than the default 341 of a
        // 1024 wide window, so the text can take fewer lines.
        if (2 * tooltip.dimensions().height > bounds_height)
            tooltip.set_max_width(bounds_height * 2 / 3);
        // Read inside the loop, since both the new limit and a mirroring change the layout.
        const int w = tooltip.dimensions().width;
        const int h = tooltip.dimensions().height;
        const bool horizontal = tooltip.flipped_horizontally();
        const bool vertical = tooltip.flipped_vertically();
        // These three branches serve the second pass, and also a tooltip that arrives already
        // mirrored, which is then placed without a look at the bounds.
        if (horizontal && vertical) {
            tooltip.set_position(math::Point2<int>(x - margin, y));
            return;
        }
        if (horizontal) {
            tooltip.set_position(math::Point2<int>(x - margin, y - h));
            return;
        }
        if (vertical) {
            tooltip.set_position(math::Point2<int>(x + margin - w, y));
            return;
        }
        math::Point2<int> at(x - w + margin, y - h);
        bool moved = false;
        // Too far right or down is cured by sliding, not mirroring. With x = 1010 and margin 20
        // the right edge would be 1030, so in bounds ending at 1024 it moves back by 6. A tooltip
        // that slid is final and skips the mirroring test.
        if (at.x + w > bounds.right) {
            at.x = bounds.right - w;
            moved = true;
        }
        if (at.y + h > bounds.bottom) {
            at.y = bounds.bottom - h;
            moved = true;
        }
        tooltip.set_position(at);
        if (moved)
            return;
        bool mirrored = false;
        if (at.x < bounds.left) {
            tooltip.flip_horizontally();
            tooltip.relayout();
            mirrored = true;
        }
        if (at.y < bounds.top) {
            tooltip.flip_vertically();
            tooltip.relayout();
            mirrored = true;
        }
        if (!mirrored)
            return;
    }
}

} // namespace zorva::game::gui
