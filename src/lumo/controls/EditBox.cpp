/*
 * Wraps the framework's edit widget as a skinned text field. The framework asks its questions by
 * widget id through one shared listener, which finds the box in the registry and lets the box's
 * virtual method answer. Construction enters the id, then reads the skin and joins the parent
 * container; destruction undoes both. Changes are not reported as they happen: update() compares
 * the text with its copy from the previous update and calls the owner's callback on a difference.
 */
#include "lumo/controls/EditBox.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/widgets/WidgetManager.h"
#include "lumo/controls/WidgetRegistry.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

namespace zorva::lumo {

namespace {

WidgetRegistry<EditBox, impl::EBListener>& edit_box_registry() {
    static WidgetRegistry<EditBox, impl::EBListener> registry;
    return registry;
}

} // namespace

namespace impl {

bool EBListener::allow_key(int id, int key) {
    EditBox* box = edit_box_registry().find(id);
    return box && box->allow_key(key);
}

bool EBListener::allow_char(int id, wchar_t ch) {
    EditBox* box = edit_box_registry().find(id);
    return box && box->allow_char(ch);
}

bool EBListener::allow_text(int id, const std::wstring& text) {
    EditBox* box = edit_box_registry().find(id);
    return box && box->allow_text(text);
}

} // namespace impl

struct EditBox::Impl_ {
    std::string skin_path;
    Lumo::Image* background = nullptr; // not owned
    std::function<void()> text_changed;
    std::wstring last_text; // as the previous update left it
    Lumo::WidgetContainer* parent;
};

EditBox::EditBox(Lumo::WidgetContainer* parent, const std::string& skin_path)
    : Lumo::EditWidget(edit_box_registry().issue_id(), edit_box_registry().adapter()),
      m_impl(std::make_unique<Impl_>()) {
    edit_box_registry().enter(m_id, this);
    m_impl->skin_path = skin_path;
    m_impl->parent = parent;
    read_skin_();
}

EditBox::~EditBox() {
    // The id goes first, so that a late query is refused instead of reaching a box being
    // destroyed. The parent is used here too and must outlive the box.
    edit_box_registry().remove(m_id);
    if (m_impl->parent)
        m_impl->parent->remove_widget(this);
}

void EditBox::read_skin_() {
    Skin& s = skin();
    const std::string& path = m_impl->skin_path;
    const math::Point2<int> at = s.position(path);
    const math::Dimensions2<int> size = s.dimensions(path);
    resize(at.x, at.y, size.width, size.height);
    if (Lumo::Font* font = s.find_font(path + "/font"))
        Lumo::EditWidget::set_font(font, nullptr);
    m_impl->background = s.find_image(path);
    // The numbers are the widget's colour indexes and must agree with those the colour setters
    // below pass to set_color.
    read_skin_colors(s, *this, path, m_impl->background != nullptr,
                     {{"/text", 2}, {"/hilite", 3}, {"/hilite_text", 4}});
    if (m_impl->parent)
        m_impl->parent->add_widget(this);
}

void EditBox::update() {
    Lumo::EditWidget::update();
    if (m_text == m_impl->last_text)
        return;
    // Stored before the call: if the callback itself changes the text, the next update sees a new
    // difference and reports that too.
    m_impl->last_text = m_text;
    if (m_impl->text_changed)
        m_impl->text_changed();
}

void EditBox::draw(Lumo::Graphics* g) {
    if (m_impl->background)
        g->draw_image(m_impl->background, 0, 0);
    Lumo::EditWidget::draw(g);
}

void EditBox::key_char(wchar_t ch) {
    // Only the low 16 bits go on; where wchar_t is wider, 0x10041 arrives as 0x0041.
    Lumo::EditWidget::key_char(static_cast<wchar_t>(static_cast<char16_t>(ch)));
}

// The three defaults refuse nothing; a derived box overrides one to filter its input.
bool EditBox::allow_key(int) {
    return true;
}

bool EditBox::allow_char(wchar_t) {
    return true;
}

bool EditBox::allow_text(const std::wstring&) {
    return true;
}

void EditBox::set_text(const std::wstring& text) {
    Lumo::EditWidget::set_text(text, false);
    // Taken from the stored text, not the argument, so the caret fits what the widget really
    // holds.
    m_cursor_pos = static_cast<int>(m_text.size());
    m_selection_anchor = -1;
    focus_cursor(false);
}

void EditBox::set_max_pixels(int width) {
    m_max_pixels = width;
}

void EditBox::set_max_chars(int count) {
    m_max_chars = count;
}

void EditBox::set_focus() {
    // Without a manager the request is dropped, not remembered for later.
    if (m_widget_manager)
        m_widget_manager->set_focus(this);
}

void EditBox::set_text_changed_callback(std::function<void()> callback) {
    m_impl->text_changed = std::move(callback);
}

void EditBox::set_font(Lumo::Font* font) {
    Lumo::EditWidget::set_font(font, nullptr);
}

void EditBox::set_background_image(Lumo::Image* image) {
    m_impl->background = image;
}

void EditBox::set_background_color(const Lumo::Color& color) {
    set_color(0, color);
}

void EditBox::set_border_color(const Lumo::Color& color) {
    set_color(1, color);
}

void EditBox::set_text_color(const Lumo::Color& color) {
    set_color(2, color);
}

void EditBox::set_hilite_color(const Lumo::Color& color) {
    set_color(3, color);
}

void EditBox::set_hilite_text_color(const Lumo::Color& color) {
    set_color(4, color);
}

} // namespace zorva::lumo
