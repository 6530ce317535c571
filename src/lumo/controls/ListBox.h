// A list of text lines for screens: the framework's list widget laid out and coloured from a
// skin path, lines shortened with "..." to fit, an optional background image, and a skinned
// scroll bar along its right edge that exists only while the lines do not fit. Like the edit
// box it puts itself into the container it is given and takes itself out when it goes.
#pragma once

#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/ListListener.h"
#include "framework/widgets/ListWidget.h"
#include "framework/widgets/ScrollListener.h"
#include "framework/widgets/ScrollbarWidget.h"
#include "framework/widgets/ScrollbuttonWidget.h"

#include <functional>
#include <memory>
#include <string>

namespace Lumo {
class Image;
class WidgetContainer;
} // namespace Lumo

namespace zorva::lumo {

class ScrollBar;

namespace impl {
// Passes the framework's list notifications to the list box of the widget id: one click to its
// click handling, two to its double-click handling, other counts (the right and middle buttons)
// nowhere. An unknown id is ignored.
class LBListener : public Lumo::ListListener {
public:
    void list_clicked(int id, int index, int click_count) override;
    void list_highlight_changed(int id, int old_index, int new_index) override;
};
} // namespace impl

class ListBox : public Lumo::ListWidget {
public:
    // Raises the skin's font error when the path has no "/font".
    ListBox(Lumo::WidgetContainer* parent, const std::string& skin_path);
    ~ListBox() override;
    ListBox(const ListBox&) = delete;
    ListBox& operator=(const ListBox&) = delete;

    void draw(Lumo::Graphics* g) override;
    void mouse_leave() override;
    // Only the left button clicks a line; the framework's list passes every button's press.
    using Lumo::ListWidget::mouse_down;
    void mouse_down(int x, int y, int button, int count) override;
    // Also forgets the full text and keeps the selection on a line.
    void remove_line(int index) override;

    // Keep these in this order, after the list widget's.
    virtual void on_line_clicked(int index);
    virtual void on_line_double_clicked(int index);
    virtual void on_hilite_changed(int old_index, int new_index);
    virtual std::shared_ptr<ScrollBar> create_scroll_bar();

    // The index of the new line, shown shortened when it is too wide.
    int add_line(const std::wstring& text);
    void clear();
    int selected_index() const { return m_selection_index; }
    // The full text, as added.
    const std::wstring& line(int index) const;
    void set_click_callback(std::function<void(int)> callback);
    void set_double_click_callback(std::function<void(int)> callback);
    // Null while every line fits.
    ScrollBar* scroll_bar() const;

private:
    using Lumo::ListWidget::add_line;
    void read_skin_();
    std::wstring shortened_(const std::wstring& text);
    void update_scroll_bar_();

    struct Impl_;
    std::unique_ptr<Impl_> m_impl;
};

// One arrow of a skinned scroll bar, drawn from its state images; a press moves the bar by one
// line while the bar scrolls a list.
class ScrollBarButton : public Lumo::ScrollbuttonWidget {
public:
    enum Kind { k_up = 1, k_down = 2 };

    // Reads path + "/normal", "/active" and "/selected" and adds itself to the bar.
    ScrollBarButton(ScrollBar* owner, const std::string& skin_path, int kind);

    void draw(Lumo::Graphics* g) override;
    void mouse_enter() override;
    void mouse_leave() override;
    using Lumo::ScrollbuttonWidget::mouse_down;
    void mouse_down(int x, int y, int button, int count) override;
    using Lumo::ScrollbuttonWidget::mouse_up;
    void mouse_up(int x, int y, int button, int count) override;

    class BL : public Lumo::ButtonListener {
    public:
        explicit BL(ScrollBarButton* button) : m_button(button) {}
        using Lumo::ButtonListener::button_press;
        void button_press(int id) override;

        ScrollBarButton* m_button;
    };

    Lumo::Image* current_image() const { return m_current; }

private:
    void show_(Lumo::Image* image);

    ScrollBar* m_owner;
    Lumo::Image* m_normal = nullptr;
    Lumo::Image* m_active = nullptr;
    Lumo::Image* m_selected = nullptr;
    Lumo::Image* m_current = nullptr;
    int m_kind;
    BL m_bl;
};

// A vertical scroll bar drawn from images (background, thumb and arrows in their states) that
// scrolls the list box it is attached to.
class ScrollBar : public Lumo::ScrollbarWidget {
public:
    explicit ScrollBar(const std::string& skin_path);
    ~ScrollBar() override;
    ScrollBar(const ScrollBar&) = delete;
    ScrollBar& operator=(const ScrollBar&) = delete;

    void update() override;
    void draw(Lumo::Graphics* g) override;
    void mouse_leave() override;
    void mouse_move(int x, int y) override;
    using Lumo::ScrollbarWidget::mouse_up;
    void mouse_up(int x, int y, int button, int count) override;
    void draw_thumb(Lumo::Graphics* g, int x, int y, int width, int height) override;
    int get_thumb_size() override;

    // Keep this after the scroll bar widget's.
    // Lies inside the list along its right edge and scrolls it; leaves a list it scrolled.
    virtual void attach_to_list(ListBox* list);

    class SBListener : public Lumo::ScrollListener {
    public:
        void scroll_position(int id, double position) override;

        ListBox* m_list = nullptr; // not owned
    };

    ListBox* list() const { return m_list; }
    Lumo::Image* current_thumb_image() const { return m_current_thumb; }

private:
    void detach_();
    void hover_thumb_(int x, int y);

    ListBox* m_list = nullptr;
    Lumo::Image* m_thumb_normal = nullptr;
    Lumo::Image* m_thumb_active = nullptr;
    Lumo::Image* m_thumb_selected = nullptr;
    Lumo::Image* m_current_thumb = nullptr;
    int m_thumb_length = -1; // -1: the framework's
    Lumo::Image* m_background = nullptr;
    std::shared_ptr<SBListener> m_scroll_listener;
};

} // namespace zorva::lumo
