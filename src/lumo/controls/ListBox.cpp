/*
 * Shows lines of text in a framework list widget with a skinned look, and makes or drops a scroll
 * bar as the lines outgrow or fit the box. Click and highlight notifications carry a widget id,
 * which a shared registry turns back into the box whose handlers then run. Scroll positions travel
 * from the bar through its own listener to the list. The box holds the bar, while the bar and its
 * listener keep plain pointers back to the box, so these links must be cut before either side
 * goes.
 */
#include "lumo/controls/ListBox.h"

#include "framework/graphics/drawing/Font.h"
#include "framework/graphics/drawing/Graphics.h"
#include "lumo/controls/WidgetRegistry.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

#include <stdexcept>
#include <vector>

namespace zorva::lumo {

namespace {

// One registry serves all list boxes and is built at first use. It issues the widget id, supplies
// the listener given to the framework and maps the id back to its box.
WidgetRegistry<ListBox, impl::LBListener>& list_box_registry() {
    static WidgetRegistry<ListBox, impl::LBListener> registry;
    return registry;
}

// Room kept beside a line for the scroll bar.
constexpr int k_line_room = 30;
// Added to the lines' height before they count as not fitting.
constexpr int k_content_margin = 8;

// The skin's image, or null when it raises its missing-image error (which it has recorded).
Lumo::Image* image_or_none(Skin& s, const std::string& id) {
    try {
        return s.image(id);
    } catch (const std::runtime_error&) {
        return nullptr;
    }
}

} // namespace

namespace impl {

void LBListener::list_clicked(int id, int index, int click_count) {
    ListBox* box = list_box_registry().find(id);
    if (!box)
        return;
    if (click_count == 1)
        box->on_line_clicked(index);
    else if (click_count == 2)
        box->on_line_double_clicked(index);
}

void LBListener::list_highlight_changed(int id, int old_index, int new_index) {
    if (ListBox* box = list_box_registry().find(id))
        box->on_hilite_changed(old_index, new_index);
}

} // namespace impl

// --- ListBox

struct ListBox::Impl_ {
    std::string skin_path;
    Lumo::Image* background = nullptr; // not owned
    // Both callbacks receive the line index and may be empty, in which case the click has no
    // further effect.
    std::function<void(int)> double_click;
    std::function<void(int)> click;
    std::vector<std::wstring> full_texts; // in line order, before shortening
    // Not owned. When null, the box neither adds nor removes itself.
    Lumo::WidgetContainer* parent;
    std::shared_ptr<ScrollBar> scroll_bar; // none while the lines fit
};

ListBox::ListBox(Lumo::WidgetContainer* parent, const std::string& skin_path)
    : Lumo::ListWidget(list_box_registry().issue_id(), nullptr, list_box_registry().adapter()),
      m_impl(std::make_unique<Impl_>()) {
    // Entered before the skin is read, because read_skin_() ends by putting the box into its
    // parent, and from then on its id should be known.
    list_box_registry().enter(m_id, this);
    m_impl->skin_path = skin_path;
    m_impl->parent = parent;
    try {
        read_skin_();
    } catch (...) {
        // The destructor doesn't run for an object whose constructor throws, so the registry would
        // otherwise keep a pointer to a dead box.
        list_box_registry().remove(m_id);
        throw;
    }
}

ListBox::~ListBox() {
    // Leaving the registry first means that no notification finds the box while it is being taken
    // apart.
    list_box_registry().remove(m_id);
    if (m_impl->parent)
        m_impl->parent->remove_widget(this);
    // The bar's destructor calls back into this list to remove itself, so the bar is let go while
    // the list still exists.
    m_impl->scroll_bar.reset();
}

void ListBox::read_skin_() {
    Skin& s = skin();
    const std::string& path = m_impl->skin_path;
    m_font = s.font(path + "/font");
    const math::Point2<int> at = s.position(path);
    const math::Dimensions2<int> size = s.dimensions(path);
    resize(at.x, at.y, size.width, size.height);
    m_impl->background = s.find_image(path + "/background");
    // A hovered line is green unless the skin says otherwise; the framework's own is blue.
    set_color(3, Lumo::Color(0, 192, 0));
    // Runs after the default hover colour is set, so that a "/hilite" in the skin replaces it.
    read_skin_colors(s, *this, path, m_impl->background != nullptr,
                     {{"/text", 2}, {"/hilite", 3}, {"/select", 4}, {"/select_text", 5}});
    // Kept last: if a skin read above throws, the parent has not yet been given a pointer to the
    // box.
    if (m_impl->parent)
        m_impl->parent->add_widget(this);
}

// Drops one character at a time from the end of the original text and measures the rest together
// with the dots. In a box 200 wide the room is 170, so "abcdef" is tried whole, then as
// "abcde...", then "abcd...", until it fits. If nothing fits, "..." alone remains. Without a font
// nothing can be measured and the text stays whole.
std::wstring ListBox::shortened_(const std::wstring& text) {
    if (!m_font)
        return text;
    const int room = m_width - k_line_room;
    std::wstring shown = text;
    for (std::size_t n = text.size(); n > 0 && m_font->string_width(shown) > room;) {
        --n;
        shown = text.substr(0, n) + L"...";
    }
    return shown;
}

void ListBox::update_scroll_bar_() {
    const int line_height = m_font ? m_font->get_height() : 0;
    const int content = line_height * get_line_count() + k_content_margin;
    if (m_height < content) {
        if (!m_impl->scroll_bar) {
            m_impl->scroll_bar = create_scroll_bar();
            m_impl->scroll_bar->attach_to_list(this);
        }
    } else {
        m_impl->scroll_bar.reset();
    }
}

int ListBox::add_line(const std::wstring& text) {
    // The full texts and the widget's shortened lines share their indices, so each change to one
    // list must be made to the other as well.
    m_impl->full_texts.push_back(text);
    const int index = Lumo::ListWidget::add_line(shortened_(text), false);
    update_scroll_bar_();
    return index;
}

void ListBox::clear() {
    remove_all();
    m_impl->full_texts.clear();
    // With no lines left only the margin counts as content, so the bar goes unless the box is
    // lower than that margin.
    update_scroll_bar_();
}

void ListBox::remove_line(int index) {
    // Checked before either list is touched, since erasing outside the vector is undefined.
    if (index < 0 || index >= get_line_count())
        return;
    Lumo::ListWidget::remove_line(index);
    m_impl->full_texts.erase(m_impl->full_texts.begin() + index);
    update_scroll_bar_();
    // A selection past the new end moves to the last line: with five lines and index 4 selected,
    // removing one leaves index 3. An emptied list gets -1, meaning no selection.
    const int count = get_line_count();
    if (count == 0)
        set_selected_index(-1);
    else if (m_selection_index >= count)
        set_selected_index(count - 1);
}

const std::wstring& ListBox::line(int index) const {
    // Static, so that the reference returned for a bad index stays valid. A reference to a real
    // line lasts only until lines are added or removed.
    static const std::wstring none;
    if (index < 0 || index >= static_cast<int>(m_impl->full_texts.size()))
        return none;
    return m_impl->full_texts[static_cast<std::size_t>(index)];
}

void ListBox::set_click_callback(std::function<void(int)> callback) {
    m_impl->click = std::move(callback);
}

void ListBox::set_double_click_callback(std::function<void(int)> callback) {
    m_impl->double_click = std::move(callback);
}

ScrollBar* ListBox::scroll_bar() const {
    return m_impl->scroll_bar.get();
}

void ListBox::draw(Lumo::Graphics* g) {
    // Painted first, so that the lines lie over it.
    if (m_impl->background)
        g->draw_image(m_impl->background, 0, 0);
    Lumo::ListWidget::draw(g);
}

void ListBox::mouse_leave() {
    Lumo::ListWidget::mouse_leave();
    mark_dirty();
}

void ListBox::mouse_down(int x, int y, int button, int count) {
    if (button == 0)
        Lumo::ListWidget::mouse_down(x, y, button, count);
}

void ListBox::on_line_clicked(int index) {
    mark_dirty();
    // Set before the callback runs, so that a callback asking for selected_index() gets the
    // clicked line.
    set_selected_index(index);
    if (m_impl->click)
        m_impl->click(index);
}

void ListBox::on_line_double_clicked(int index) {
    if (m_impl->double_click)
        m_impl->double_click(index);
}

void ListBox::on_hilite_changed(int, int) {
    mark_dirty();
}

std::shared_ptr<ScrollBar> ListBox::create_scroll_bar() {
    return std::make_shared<ScrollBar>(m_impl->skin_path + "/scrollbar");
}

// --- ScrollBarButton

ScrollBarButton::ScrollBarButton(ScrollBar* owner, const std::string& skin_path, int kind)
    : Lumo::ScrollbuttonWidget(kind == k_up ? 0 : 1, &m_bl, kind), m_owner(owner), m_kind(kind),
      m_bl(this) {
    Skin& s = skin();
    // The images stop at the first missing one; the arrow is then the framework's.
    if ((m_normal = image_or_none(s, skin_path + "/normal")) &&
        (m_active = image_or_none(s, skin_path + "/active")) &&
        (m_selected = image_or_none(s, skin_path + "/selected")))
        m_current = m_normal;
    owner->add_widget(this);
}

// Positions count in lines, as the bar's maximum is the list's line count, so a step of 1.0 is one
// line. Odd kinds go back and even ones forward. A bar without a list ignores the press.
void ScrollBarButton::BL::button_press(int) {
    ScrollBar* bar = m_button->m_owner;
    if (!bar->list())
        return;
    switch (m_button->m_kind) {
    case 1:
    case 3:
        bar->set_value(bar->m_value - 1.0);
        break;
    case 2:
    case 4:
        bar->set_value(bar->m_value + 1.0);
        break;
    default:
        break;
    }
}

void ScrollBarButton::show_(Lumo::Image* image) {
    // Repeated calls with the same image cost no redraw.
    if (m_current == image)
        return;
    m_current = image;
    mark_dirty();
}

void ScrollBarButton::draw(Lumo::Graphics* g) {
    if (m_current)
        g->draw_image(m_current, 0, 0);
    else
        Lumo::ScrollbuttonWidget::draw(g);
}

void ScrollBarButton::mouse_enter() {
    Lumo::ScrollbuttonWidget::mouse_enter();
    show_(m_active);
}

void ScrollBarButton::mouse_leave() {
    Lumo::ScrollbuttonWidget::mouse_leave();
    show_(m_normal);
}

void ScrollBarButton::mouse_down(int x, int y, int button, int count) {
    show_(m_selected);
    Lumo::ScrollbuttonWidget::mouse_down(x, y, button, count);
}

void ScrollBarButton::mouse_up(int x, int y, int button, int count) {
    Lumo::ScrollbuttonWidget::mouse_up(x, y, button, count);
    show_(m_active);
}

// --- ScrollBar

void ScrollBar::SBListener::scroll_position(int id, double position) {
    if (m_list)
        static_cast<Lumo::ListWidget*>(m_list)->scroll_position(id, position);
}

ScrollBar::ScrollBar(const std::string& skin_path)
    : Lumo::ScrollbarWidget(0, nullptr), m_scroll_listener(std::make_shared<SBListener>()) {
    // The base class is built before the listener member exists, so it is first given null and
    // gets the listener here.
    m_listener = m_scroll_listener.get();
    Skin& s = skin();
    const math::Dimensions2<int> size = s.dimensions(skin_path);
    // Without this setting the length stays -1 and get_thumb_size() asks the framework.
    if (s.attribute_exist(skin_path + "/thumb", "dimensions"))
        m_thumb_length = s.dimensions(skin_path + "/thumb").height;
    // The framework's plain arrows give way to skinned ones.
    for (Lumo::ScrollbuttonWidget* plain : {m_up_button, m_down_button}) {
        // Taken out of the bar before deletion, so that the bar keeps no pointer to a freed
        // widget.
        remove_widget(plain);
        delete plain;
    }
    m_up_button = new ScrollBarButton(this, skin_path + "/buttons/up", ScrollBarButton::k_up);
    m_down_button = new ScrollBarButton(this, skin_path + "/buttons/down", ScrollBarButton::k_down);
    // The new arrows must take over the bar's disabled state from the ones they replace.
    m_up_button->set_disabled(m_disabled);
    m_down_button->set_disabled(m_disabled);
    resize_scrollbar(0, 0, size.width, size.height);
    if ((m_thumb_normal = image_or_none(s, skin_path + "/thumb_normal")) &&
        (m_thumb_active = image_or_none(s, skin_path + "/thumb_active")) &&
        (m_thumb_selected = image_or_none(s, skin_path + "/thumb_selected")))
        m_current_thumb = m_thumb_normal;
    m_background = image_or_none(s, skin_path + "/background");
}

ScrollBar::~ScrollBar() {
    detach_();
}

// Clears the links in both directions, so that neither the list nor the listener is left with a
// stale pointer. Calling it without a list does nothing, which lets both the destructor and
// attach_to_list() call it freely.
void ScrollBar::detach_() {
    if (!m_list)
        return;
    m_list->remove_widget(this);
    m_list->m_scrollbar = nullptr;
    m_list = nullptr;
    m_scroll_listener->m_list = nullptr;
}

void ScrollBar::attach_to_list(ListBox* list) {
    detach_();
    // A bar 16 wide in a list 200 wide is placed at x 184 and takes the list's full height.
    resize_scrollbar(list->m_width - m_width, 0, m_width, list->m_height);
    set_max_value(static_cast<double>(list->get_line_count()));
    set_page_size(list->m_page_size);
    list->m_scrollbar = this;
    // The listener learns of the list only after the range is set, so a position sent by the calls
    // above doesn't reach the list.
    m_scroll_listener->m_list = list;
    m_list = list;
    list->add_widget(this);
}

void ScrollBar::update() {
    Lumo::ScrollbarWidget::update();
    // Mouse moves put back the hover or normal image, so the pressed one is set again here during
    // a drag. This applies only when the skin fixes the thumb's length. Comparing the image first
    // avoids a redraw at each update.
    if (m_thumb_length != -1 && m_dragging && m_current_thumb != m_thumb_selected) {
        m_current_thumb = m_thumb_selected;
        mark_dirty();
    }
}

void ScrollBar::draw(Lumo::Graphics* g) {
    if (!m_background) {
        Lumo::ScrollbarWidget::draw(g);
        return;
    }
    g->draw_image(m_background, 0, 0);
    // The framework's drawing is skipped when there is a background image, so the thumb has to be
    // drawn here.
    draw_thumb(g, 0, get_thumb_position(), m_width, get_thumb_size());
}

void ScrollBar::draw_thumb(Lumo::Graphics* g, int x, int y, int width, int height) {
    if (m_current_thumb)
        g->draw_image(m_current_thumb, x, y);
    else
        Lumo::ScrollbarWidget::draw_thumb(g, x, y, width, height);
}

int ScrollBar::get_thumb_size() {
    return m_thumb_length != -1 ? m_thumb_length : Lumo::ScrollbarWidget::get_thumb_size();
}

void ScrollBar::hover_thumb_(int x, int y) {
    const int start = get_thumb_position();
    // The far edges are excluded: a thumb starting at 40 with size 20 is hit from y 40 to 59.
    const bool over = x >= 0 && x < m_width && y >= start && y < start + get_thumb_size();
    Lumo::Image* shown = over ? m_thumb_active : m_thumb_normal;
    if (shown == m_current_thumb)
        return;
    m_current_thumb = shown;
    mark_dirty();
}

void ScrollBar::mouse_move(int x, int y) {
    Lumo::ScrollbarWidget::mouse_move(x, y);
    hover_thumb_(x, y);
}

void ScrollBar::mouse_up(int x, int y, int button, int count) {
    Lumo::ScrollbarWidget::mouse_up(x, y, button, count);
    // Ends the pressed look after a drag, choosing by where the pointer is at release.
    hover_thumb_(x, y);
}

void ScrollBar::mouse_leave() {
    Lumo::ScrollbarWidget::mouse_leave();
    if (m_current_thumb != m_thumb_normal) {
        m_current_thumb = m_thumb_normal;
        mark_dirty();
    }
}

} // namespace zorva::lumo
