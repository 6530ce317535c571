// Widgets that write down what the tree and the manager do to them, one shared event log, and a
// fixture with an application whose manager maps a 200x200 window.
#pragma once

#include "framework/app/app_fixture.h"
#include "framework/graphics/drawing/Font.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"

#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace lumo_test {

using Events = std::vector<std::string>;

// Each logged event reads as the widget's name, a word for the call and its arguments, such as "a
// press 10,10 b0 n1". Some overrides also run the base class method and others replace it, so a
// test that needs base behaviour has to check which kind it is using.
class LogWidget : public Lumo::Widget {
public:
    // The geometry is written straight into the fields rather than through resize, so construction
    // itself sends no events and marks nothing. A null log is allowed and makes the widget silent.
    LogWidget(std::string name, Events* log, int x = 0, int y = 0, int width = 0, int height = 0,
              int priority = 0)
        : m_name(std::move(name)), m_log(log) {
        m_x = x;
        m_y = y;
        m_width = width;
        m_height = height;
        m_priority = priority;
    }

    // The note comes before the hook, so the update is on record even when the hook throws or
    // rearranges the tree.
    void update() override {
        Lumo::Widget::update();
        note("update");
        if (m_on_update)
            m_on_update();
    }
    // Only counted, not logged. It shares m_on_update with update, so a hook set for one also runs
    // for the other.
    void update_f(float) override {
        ++m_update_f_count;
        if (m_on_update)
            m_on_update();
    }
    void draw(Lumo::Graphics* g) override {
        note("draw");
        if (m_on_draw)
            m_on_draw(g);
    }
    void removed_from_manager(Lumo::WidgetManager* manager) override {
        ++m_removed_count;
        Lumo::Widget::removed_from_manager(manager);
    }
    void got_focus() override {
        Lumo::Widget::got_focus();
        note("got");
    }
    void lost_focus() override {
        Lumo::Widget::lost_focus();
        note("lost");
    }
    // The character is logged as its code: 'x' reads "char 120" and a tab reads "char 9".
    void key_char(wchar_t ch) override { note("char " + std::to_string(int(ch))); }
    // Logged before the base class acts, since handling Tab there can move the focus and log
    // further events. The key then stands ahead of its effects.
    void key_down(int key) override {
        note("down " + std::to_string(key));
        Lumo::Widget::key_down(key);
    }
    void key_up(int key) override { note("up " + std::to_string(key)); }
    void mouse_enter() override { note("enter"); }
    void mouse_leave() override { note("leave"); }
    void mouse_move(int x, int y) override { note("move " + at(x, y)); }
    using Lumo::Widget::mouse_down;
    using Lumo::Widget::mouse_up;
    // The using declarations above keep the base class overloads callable on a LogWidget. This
    // override would otherwise hide them by name.
    void mouse_down(int x, int y, int button, int count) override {
        note("press " + at(x, y) + " b" + std::to_string(button) + " n" + std::to_string(count));
    }
    void mouse_up(int x, int y, int button, int count) override {
        note("release " + at(x, y) + " b" + std::to_string(button) + " n" + std::to_string(count));
    }
    void mouse_drag(int x, int y) override { note("drag " + at(x, y)); }
    void mouse_wheel(int delta) override { note("wheel " + std::to_string(delta)); }
    // Without a hook the whole rectangle takes the mouse. A hook that returns false punches a hole
    // into it.
    bool is_point_visible(int x, int y) override {
        return m_point_visible ? m_point_visible(x, y) : true;
    }

    static std::string at(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
    void note(const std::string& what) {
        if (m_log)
            m_log->push_back(m_name + " " + what);
    }

    std::string m_name;
    // Borrowed: the log has to outlive the widget.
    Events* m_log;
    std::function<void()> m_on_update;
    std::function<void(Lumo::Graphics*)> m_on_draw;
    std::function<bool(int, int)> m_point_visible;
    int m_update_f_count = 0;
    int m_removed_count = 0;
};

// Every character 10 pixels wide unless given a width of its own; height 20, ascent 16. Writes
// down what it draws.
class TestFont : public Lumo::Font {
public:
    explicit TestFont(Events* log = nullptr) : m_log(log) {
        m_height = 20;
        m_ascent = 16;
    }
    // Adds up single character widths and leaves m_kern out. "abc" is 30 wide, or 24 once 'b' is
    // given a width of 4.
    std::int32_t string_width(const std::wstring& text) override {
        std::int32_t width = 0;
        for (wchar_t ch : text) {
            auto own = m_widths.find(ch);
            width += own != m_widths.end() ? own->second : 10;
        }
        return width;
    }
    std::int32_t char_width_kern(wchar_t ch, wchar_t previous) override {
        return char_width(ch) + (previous ? m_kern : 0);
    }
    void draw_string(Lumo::Graphics*, std::int32_t x, std::int32_t y, const std::wstring& text,
                     const Lumo::Color& c, const Lumo::Rect& clip) override {
        if (!m_log)
            return;
        std::ostringstream out;
        out << "text " << std::string(text.begin(), text.end()) << " @" << x << ',' << y << " c"
            << c.m_red << '.' << c.m_green << '.' << c.m_blue << '.' << c.m_alpha;
        if (m_log_clip)
            out << " clip (" << clip.m_x << ',' << clip.m_y << ',' << clip.m_width << ','
                << clip.m_height << ')';
        m_log->push_back(out.str());
    }
    // The copy keeps the same log pointer, so the original and its duplicates write into one list.
    // The caller gets a new object to own.
    Lumo::Font* duplicate() override { return new TestFont(*this); }

    Events* m_log;
    bool m_log_clip = false;                  // the clip rectangle follows each text
    std::map<wchar_t, std::int32_t> m_widths; // characters not 10 pixels wide
    std::int32_t m_kern = 0;                  // added by char_width_kern after another character
};

class WidgetTest : public AppTest {
protected:
    // The manager belongs to the application, so it exists only after TestApp is built. Two equal
    // rectangles make mouse positions and manager positions the same.
    void SetUp() override {
        AppTest::SetUp();
        m_app = std::make_unique<TestApp>();
        m_manager = m_app->m_widget_manager;
        m_manager->set_mouse_rects(Lumo::Rect(0, 0, 200, 200), Lumo::Rect(0, 0, 200, 200));
    }
    // The tree is emptied while the application and the widgets are both still alive. The widgets
    // themselves are freed later, with the fixture's members.
    void TearDown() override {
        m_manager->remove_all_widgets(false, true);
        m_manager = nullptr;
        m_app.reset();
        AppTest::TearDown();
    }

    // Creates a widget outside the tree, for use as a child or for a later add. The fixture owns
    // it, and the returned pointer stays valid as m_widgets grows because the vector stores only
    // pointers.
    LogWidget* make(const std::string& name, int x, int y, int width, int height,
                    int priority = 0) {
        m_widgets.push_back(
            std::make_unique<LogWidget>(name, &m_events, x, y, width, height, priority));
        return m_widgets.back().get();
    }
    LogWidget* add(const std::string& name, int x, int y, int width, int height, int priority = 0) {
        LogWidget* widget = make(name, x, y, width, height, priority);
        m_manager->add_widget(widget);
        return widget;
    }
    // Hands over the log and leaves it empty, so the next call returns only what happened in
    // between.
    Events take() {
        Events events;
        events.swap(m_events);
        return events;
    }
    // Lists the direct children from back to front. The cast is unchecked, so the container may
    // hold nothing but LogWidgets.
    std::string order(Lumo::WidgetContainer* container) const {
        std::string names;
        for (Lumo::Widget* widget : container->m_widgets)
            names += static_cast<LogWidget*>(widget)->m_name;
        return names;
    }
    // Reaches the manager and the widgets created through make or add. A widget built in another
    // way keeps its flag.
    void clear_dirty() {
        m_manager->m_dirty = false;
        for (auto& widget : m_widgets)
            widget->m_dirty = false;
    }

    Events m_events;
    std::unique_ptr<TestApp> m_app;
    Lumo::WidgetManager* m_manager = nullptr;          // the application's
    std::vector<std::unique_ptr<LogWidget>> m_widgets; // declared last: removed before freed
};

} // namespace lumo_test
