/*
 * Acts as the root control of a screen: it paints the background, turns input into calls on the
 * screen and looks after the drawer that stands in while dialogs cover it. Construction settles on
 * one background from the skin, and drawing paints it before calling the screen's own drawing
 * hook. Updates advance a background animation and make the drawer, giving up for good when the
 * skin offers none. Once the drawer's picture hides the inactive screen, both the background and
 * the hook are left out.
 */
#include "lumo/controls/ScreenControl.h"

#include "framework/app/LumoAppBase.h"
#include "framework/app/app_pointer.h"
#include "framework/display/directdraw/DDImage.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/services/files/files.h"
#include "framework/widgets/WidgetManager.h"
#include "lumo/a3d/loader.h"
#include "lumo/a3d/render/AnimationRender.h"
#include "lumo/controls/InactiveScreenDrawer.h"
#include "lumo/gui/BasicScreen.h"
#include "lumo/gui/ScreenSystem.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/input/events.h"
#include "zorva/properties/property_manager_ids.h"

namespace zorva::lumo {

namespace {

constexpr int k_key_enter = 13;
constexpr int k_key_escape = 27;

// Compares from the last dot on and minds case: "a.b.a3d" matches, while "a.A3D" and a name
// without a dot don't.
bool ends_with_a3d(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    return dot != std::string::npos && path.compare(dot, std::string::npos, ".a3d") == 0;
}

} // namespace

struct ScreenControl::Impl_ {
    Impl_(ScreenControl* owner_, const std::string& skin_path_, BasicScreen* screen_)
        : owner(owner_), skin_path(skin_path_), screen(screen_) {}

    ScreenControl* owner;
    std::string skin_path;
    BasicScreen* screen;
    // Points either into background_image_owner or at an image kept alive elsewhere.
    Lumo::Image* background_image = nullptr; // not owned by this pointer
    // Starts as an empty render rather than null, so has_animation() can be asked even when no
    // skin path was given.
    std::shared_ptr<a3d::AnimationRender> background_animation =
        std::make_shared<a3d::AnimationRender>();
    std::shared_ptr<Lumo::Image> background_image_owner; // an image loaded by path
    bool centred = false;
    std::shared_ptr<Control> inactive_drawer;
    // Once false it stays false, and update() makes no further try.
    bool drawer_wanted = true;
};

ScreenControl::ScreenControl(const std::string& skin_path, BasicScreen* screen)
    : Control(skin_path, properties::lang_property_manager_id),
      m_impl(std::make_unique<Impl_>(this, skin_path, screen)) {
    read_background_();
}

ScreenControl::~ScreenControl() {
    // The widget manager may still list this control's widget, which must be taken out before the
    // control goes. Without a screen or a system there is no manager to ask.
    if (Lumo::WidgetManager* widgets = m_impl->screen && m_impl->screen->system()
                                           ? m_impl->screen->system()->widget_manager()
                                           : nullptr;
        widgets && widgets->has_widget(widget()))
        widgets->remove_widget(widget());
}

// The first source found wins: an animation already held by the common skin's render, then the
// path at the animation node, then the image node's path, and last the plain "/background" image.
void ScreenControl::read_background_() {
    const std::string& path = m_impl->skin_path;
    if (path.empty())
        return;
    const std::string animation_node = path + "/backgroundA3D-image";
    const std::string image_node = path + "/background-image";
    Skin& common = skin_common();
    const std::string animation_path = common.string_value(animation_node, "path", "");
    m_impl->background_animation = common.animation_render_at(animation_node);
    auto use_image = [&](std::shared_ptr<Lumo::DDImage> image) {
        // The plain pointer is taken before the move, which leaves the shared pointer empty.
        m_impl->background_image = image.get();
        m_impl->background_image_owner = std::move(image);
    };
    auto use_animation = [&](const std::string& file) {
        m_impl->background_animation->set_animation(a3d::load_animation(file, 1));
    };
    if (m_impl->background_animation->has_animation()) {
        // The animation is the background.
    } else if (common.attribute_exist(animation_node, "path") && !animation_path.empty()) {
        // Written in the skin as it stands, and looked for on the disk only.
        const std::string& v = animation_path;
        // For "menu/bg", an existing file of that name is loaded as an image, since it lacks the
        // animation ending. If it is missing but "menu/bg.a3d" exists, that animation is used; if
        // neither exists, the name still goes to the common skin as an image.
        if (!Lumo::file_exists(v)) {
            if (Lumo::file_exists(v + ".a3d"))
                use_animation(v + ".a3d");
            else
                use_image(common.shared_image(v, true));
        } else if (ends_with_a3d(v)) {
            use_animation(v);
        } else {
            use_image(common.shared_image(v, true));
        }
    } else if (skin().attribute_exist(image_node, "path")) {
        use_image(skin().image_at(image_node, true));
    } else {
        m_impl->background_image = skin().find_image(path + "/background");
    }
    const math::Dimensions2<int> size = dimensions();
    // Only a size of 0 by 0 takes the image's. One given side is enough to keep the skin's size,
    // and an animation sets no size here.
    if (size.width == 0 && size.height == 0 && m_impl->background_image)
        set_dimensions(
            {m_impl->background_image->get_width(), m_impl->background_image->get_height()});
}

bool ScreenControl::accepts(const events::Event&) {
    return true;
}

bool ScreenControl::handle(const events::Event& event) {
    BasicScreen* screen = m_impl->screen;
    // A modal screen reports each event as handled even when it isn't on top, which keeps input
    // from what lies beneath. A screen that is neither modal nor on top returns false.
    bool handled = screen->is_modal();
    const screens::ScreenSystem* system = screen->screen_system();
    if (system && system->top_screen() == screen) {
        // The top screen also claims events it does nothing with. One already handled elsewhere is
        // claimed but triggers no action.
        handled = true;
        if (!event.handled()) {
            if (dynamic_cast<const SelectPressEvent*>(&event)) {
                screen->on_any_input();
            } else if (const auto* key = dynamic_cast<const KeyPressEvent*>(&event)) {
                if (key->key_code() == k_key_enter)
                    screen->on_forward();
                else if (key->key_code() == k_key_escape)
                    screen->on_back();
            }
        }
    }
    return handled;
}

void ScreenControl::update(float dt) {
    if (m_impl->background_animation->has_animation())
        m_impl->background_animation->update(dt);
    if (!m_impl->inactive_drawer && m_impl->drawer_wanted) {
        m_impl->inactive_drawer = create_inactive_screen_drawer(m_impl->screen);
        if (!m_impl->inactive_drawer)
            hide_inactive_drawer();
    }
}

void ScreenControl::on_draw(Lumo::Graphics& g) {
    // A covered screen with a drawer is shown by the drawer instead, once the drawer's picture
    // hides it; until then the background is still drawn, for the drawer's picture to include it
    // and for the picture to fade in over the screen as it was.
    const auto* drawer = dynamic_cast<const InactiveScreenDrawer*>(m_impl->inactive_drawer.get());
    // The background is left out only when the screen is inactive and a drawer exists, is still
    // wanted and hides the screen completely. Failing any one of these, it is drawn.
    if (m_impl->screen->is_active() || !drawer || !m_impl->drawer_wanted ||
        !drawer->covers_screen())
        draw_background_(g);
}

void ScreenControl::draw_background_(Lumo::Graphics& g) {
    if (Lumo::g_app && Lumo::g_app->m_collect_3d_stats) {
        const Lumo::Color saved = g.get_color();
        const math::Point2<int> at = position();
        const math::Dimensions2<int> size = dimensions();
        g.set_color(Lumo::Color(100, 100, 100, 255));
        g.fill_rect(at.x, at.y, size.width, size.height);
        // The fill's colour must not carry over into the drawing that follows.
        g.set_color(saved);
    }
    // An animation takes precedence over an image, even one set later through
    // set_background_image().
    if (m_impl->background_animation->has_animation()) {
        m_impl->background_animation->draw(g);
    } else if (Lumo::Image* image = m_impl->background_image) {
        const math::Dimensions2<int> size = dimensions();
        // An 800 by 600 image in a control of 1024 by 768 is stretched; at equal sizes it is drawn
        // as it is.
        if (size.width != image->get_width() || size.height != image->get_height())
            g.draw_image_stretched(image, 0, 0, size.width, size.height);
        else
            g.draw_image(image, 0, 0);
    }
    // Called after the background, so the screen's own drawing lies on top, and called even when
    // there is no background.
    m_impl->screen->on_screen_control_draw(g);
}

void ScreenControl::on_mouse_move(int x, int y) {
    m_impl->screen->on_mouse_move(x, y);
}

BasicScreen* ScreenControl::screen() const {
    return m_impl->screen;
}

void ScreenControl::set_background_image(Lumo::Image* image) {
    // The control takes no ownership, so the caller must keep the image alive while it is set. The
    // control's size stays, and an image of another size is stretched to it.
    m_impl->background_image = image;
    mark_dirty();
}

Lumo::Image* ScreenControl::background_image() const {
    return m_impl->background_image;
}

const std::shared_ptr<a3d::AnimationRender>& ScreenControl::background_animation() const {
    return m_impl->background_animation;
}

void ScreenControl::set_centred(bool centred) {
    m_impl->centred = centred;
    if (!centred)
        return;
    const math::Dimensions2<int>& screen = screen_size();
    const math::Dimensions2<int> size = dimensions();
    // An 800 by 600 control on a 1024 by 768 screen goes to 112, 84. The position is worked out
    // once per call, so a later change of size needs another call; passing false leaves the
    // control where it is.
    set_position({screen.width / 2 - size.width / 2, screen.height / 2 - size.height / 2});
}

// Before the first update this prevents the drawer from being made; afterwards the drawer is kept
// but disabled and hidden, and on_draw() goes back to painting the background.
void ScreenControl::hide_inactive_drawer() {
    m_impl->drawer_wanted = false;
    if (m_impl->inactive_drawer) {
        m_impl->inactive_drawer->disable();
        m_impl->inactive_drawer->set_visible(false);
    }
}

const screens::Screen* screen_of(const Control& control) {
    // A control that isn't a screen's root gives null.
    const auto* root = dynamic_cast<const ScreenControl*>(&control);
    return root ? root->screen() : nullptr;
}

} // namespace zorva::lumo
