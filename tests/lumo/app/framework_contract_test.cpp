// What the application layer and its controls call of the framework's application and widgets,
// under the framework's own names: a name that goes missing or changes its form breaks this
// build, and the defaults the layer relies on are checked at run time.
#include "lumo/app/app_fixture.h"

#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/EditListener.h"
#include "framework/widgets/EditWidget.h"
#include "framework/widgets/FlashWidget.h"
#include "framework/widgets/ListListener.h"
#include "framework/widgets/ListWidget.h"
#include "framework/widgets/ScrollListener.h"
#include "framework/widgets/ScrollbarWidget.h"
#include "framework/widgets/ScrollbuttonWidget.h"
#include "framework/widgets/Slider.h"
#include "framework/widgets/SliderListener.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

namespace {

using namespace Lumo;

// A requires-expression only asks whether each line compiles, so nothing here runs. A call in
// braces must return exactly the type after same_as, while a bare call may return anything. Calls
// made through "constant" must be const members: a get_cursor that loses its const fails although
// its result is unchanged.
template <class T>
concept application_base = requires(T& app, const T& constant, win::HWND window, bool flag,
                                    double volume, int number) {
    app.init();
    app.make_window();
    { app.try_update() } -> std::same_as<bool>;
    { app.UpdateApp() } -> std::same_as<bool>;
    app.do_main_loop();
    app.shutdown();
    app.switch_screen_mode(flag, flag, flag);
    { T::window_proc(window, 0u, 0u, 0) } -> std::same_as<win::LRESULT>;
    { constant.get_cursor() } -> std::same_as<int>;
    // The cursor number has to stay a plain int in both directions: the getter above must return
    // exactly int, and this call passes an int that would not convert to a scoped enum.
    app.set_cursor(number);
    app.set_custom_cursors(flag);
    { constant.is_3d_accelerated() } -> std::same_as<bool>;
    { constant.is_3d_supported() } -> std::same_as<bool>;
    { app.get_image(std::string(), flag) } -> std::same_as<DDImage*>;
    { app.get_music_volume() } -> std::same_as<double>;
    { app.get_sfx_volume() } -> std::same_as<double>;
    // The data members after these two calls are tested with convertible_to, not same_as: a member
    // named in an expression is an lvalue, so its tested type is int& or bool& and same_as<int>
    // would reject it. The looser test also lets a pointer member have a derived type.
    app.set_music_volume(volume);
    app.set_sfx_volume(volume);
    { app.m_hwnd } -> std::convertible_to<win::HWND>;
    { app.m_windowed } -> std::convertible_to<bool>;
    { app.m_active } -> std::convertible_to<bool>;
    { app.m_custom_cursors } -> std::convertible_to<bool>;
    { app.m_width } -> std::convertible_to<int>;
    { app.m_height } -> std::convertible_to<int>;
    { app.m_frame_time } -> std::convertible_to<int>;
    { app.m_widget_manager } -> std::convertible_to<WidgetManager*>;
    { app.m_display } -> std::convertible_to<DDInterface*>;
    { app.m_sound_manager } -> std::convertible_to<SoundManager*>;
    { app.m_music_interface } -> std::convertible_to<MusicInterface*>;
    { app.m_resource_manager } -> std::convertible_to<ResourceManager*>;
};

// The parameters are variables of fixed types, so a method passes when it accepts two ints or a
// bool, whatever it returns. An extra parameter without a default, or one that an int cannot
// convert to, makes the concept false.
template <class T>
concept widget = requires(T& w, Graphics* g, WalkFlags& walk, bool flag, int n) {
    w.set_visible(flag);
    w.set_disabled(flag);
    w.move(n, n);
    w.resize(n, n, n, n);
    w.show_hand_cursor(flag);
    w.update();
    w.draw(g);
    w.draw_all(walk, g);
    w.get_absolute_pos();
    w.mark_dirty();
    w.mark_all_dirty();
    // The widget's own address serves only as a pointer of the right type. The call is never made,
    // so no widget becomes its own child.
    w.add_widget(&w);
    w.remove_widget(&w);
    w.mouse_enter();
    w.mouse_leave();
    w.mouse_move(n, n);
    w.mouse_down(n, n, n, n);
    w.mouse_up(n, n, n, n);
    w.key_char(L'a');
    { w.m_x } -> std::convertible_to<int>;
    { w.m_y } -> std::convertible_to<int>;
    { w.m_width } -> std::convertible_to<int>;
    { w.m_height } -> std::convertible_to<int>;
    { w.m_visible } -> std::convertible_to<bool>;
    { w.m_disabled } -> std::convertible_to<bool>;
    { w.m_hand_cursor } -> std::convertible_to<bool>;
    { w.m_has_transparencies } -> std::convertible_to<bool>;
    { w.m_widget_manager } -> std::convertible_to<WidgetManager*>;
    { w.m_parent } -> std::convertible_to<WidgetContainer*>;
    // These three need only exist and be accessible. Their types are left open, so a change of
    // container or element type passes here.
    w.m_widgets;
    w.m_colors;
    w.m_flags_mod;
};

// The two coordinates are int lvalues, so a remap_mouse that writes its result back through int
// references matches, which it would not with literals.
template <class T>
concept widget_manager = requires(T& m, Widget* w, int& x, int& y, bool flag) {
    m.add_widget(w);
    m.remove_widget(w);
    { m.has_widget(w) } -> std::same_as<bool>;
    m.remove_all_widgets(flag, flag);
    m.remap_mouse(x, y);
    m.show_popup(w);
    m.close_popup();
    m.set_focus(w);
    { m.m_popup } -> std::convertible_to<Widget*>;
};

template <class T>
concept button_listener = requires(T& l, int n) {
    // The call with two arguments and the one below with one must both resolve, through overloads
    // or through a default argument.
    l.button_press(n, n);
    l.button_press(n);
    l.button_release(n);
    l.button_held(n);
    l.button_mouse_enter(n);
    l.button_mouse_leave(n);
    l.button_mouse_move(n, n, n);
};

static_assert(application_base<LumoAppBase>);
// The derived class is tested as well as its base, because a name declared in a derived class
// hides all the base's overloads of that name.
static_assert(application_base<zorva::lumo::App>);
static_assert(widget<Widget>);
static_assert(widget_manager<WidgetManager>);
static_assert(button_listener<ButtonListener>);
// is_base_of is also true for a private base, so these lines prove the inheritance but not that a
// pointer converts to the base.
static_assert(std::is_base_of_v<ButtonListener, LumoAppBase>);
static_assert(std::is_base_of_v<DialogListener, LumoAppBase>);
static_assert(std::is_base_of_v<LumoAppBase, zorva::lumo::App>);
// An abstract class can still satisfy application_base above, since the concept takes references
// and creates no object. The run-time test below needs a concrete class and uses StepApp.
static_assert(std::is_abstract_v<zorva::lumo::App>); // should_quit and create_screen_system
// Outside a template an invalid line in a requires-expression is an error by itself, so the
// compiler points at the missing call instead of reporting a false assertion.
static_assert(requires(EditListener & l, std::wstring& text) {
    l.edit_text_entered(0, text);
    { l.allow_key(0, 0) } -> std::same_as<bool>;
    { l.allow_char(0, L'a') } -> std::same_as<bool>;
    { l.allow_text(0, text) } -> std::same_as<bool>;
});
static_assert(requires(ListListener & l) {
    l.list_clicked(0, 0, 0);
    l.list_closed(0);
    l.list_highlight_changed(0, 0, 0);
});
static_assert(requires(SliderListener & l) { l.slider_value(0, 0.5); });
static_assert(requires(ScrollListener & l) { l.scroll_position(0, 0.5); });
static_assert(std::is_base_of_v<Widget, EditWidget> &&
              std::is_constructible_v<EditWidget, int, EditListener*>);
static_assert(requires(EditWidget & e) {
    e.set_text(std::wstring(), false);
    e.m_text;
    e.m_font;
});
// ListWidget has to be a ScrollListener because ScrollbarWidget's constructor, checked below,
// takes one. In the same way ScrollbarWidget is a ButtonListener, which is what ScrollbuttonWidget
// takes.
static_assert(std::is_base_of_v<Widget, ListWidget> &&
              std::is_base_of_v<ScrollListener, ListWidget> &&
              std::is_constructible_v<ListWidget, int, Font*, ListListener*>);
static_assert(requires(ListWidget & l) {
    { l.add_line(std::wstring(), false) } -> std::same_as<int>;
    l.remove_all();
    { l.get_line_count() } -> std::same_as<int>;
    l.set_selected_index(0);
    l.m_scrollbar;
    l.m_selection_index;
    l.m_highlight_index;
});
static_assert(std::is_base_of_v<Widget, ScrollbarWidget> &&
              std::is_base_of_v<ButtonListener, ScrollbarWidget> &&
              std::is_constructible_v<ScrollbarWidget, int, ScrollListener*>);
static_assert(requires(ScrollbarWidget & s, Graphics* g) {
    s.set_value(0.0);
    s.set_max_value(0.0);
    s.set_page_size(0.0);
    s.resize_scrollbar(0, 0, 0, 0);
    s.draw_thumb(g, 0, 0, 0, 0);
    s.m_up_button;
    s.m_down_button;
});
static_assert(std::is_base_of_v<ButtonWidget, ScrollbuttonWidget> &&
              std::is_constructible_v<ScrollbuttonWidget, int, ButtonListener*, int>);
// is_constructible checks the argument list in this order, with a public constructor and
// destructor. It does not open the constructor's body.
static_assert(std::is_base_of_v<Widget, Slider> &&
              std::is_constructible_v<Slider, Image*, Image*, int, SliderListener*>);
static_assert(requires(Slider & s) {
    s.set_value(0.5);
    s.m_value;
});
static_assert(std::is_base_of_v<Widget, FlashWidget>);
static_assert(requires(FlashWidget & f) {
    { f.start_animation(std::string()) } -> std::same_as<bool>;
});

using FrameworkContractTest = lumo_test::AppLayerTest;

TEST_F(FrameworkContractTest, DefaultsTheLayerReliesOn) {
    // The app is made first and nothing is set on it, so the values read below are the ones its
    // construction leaves.
    lumo_test::StepApp app;
    EXPECT_EQ(app.m_frame_time, 10);
    EXPECT_TRUE(app.is_3d_supported());
    EXPECT_EQ(zorva::lumo::app(), &app);
    // The cast to void* reduces the check to a comparison of addresses. It also holds when both
    // are null.
    EXPECT_EQ(app.resource_manager(), static_cast<void*>(app.m_resource_manager));
    EXPECT_TRUE(app.may_close());
    // A widget that was never added to anything, which is why its manager must be null below.
    Widget plain;
    EXPECT_TRUE(plain.m_visible);
    EXPECT_FALSE(plain.m_disabled);
    EXPECT_FALSE(plain.m_hand_cursor);
    EXPECT_FALSE(plain.m_has_transparencies);
    EXPECT_EQ(plain.m_widget_manager, nullptr);
    // The manager pointer is followed without a check, so the app must already own a widget
    // manager once it is constructed.
    EXPECT_EQ(app.m_widget_manager->m_popup, nullptr);
}

} // namespace
