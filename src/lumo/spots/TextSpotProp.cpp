/*
 * Ties a text spot to editable properties and a language skin text, and edits that text in place.
 * During an edit the skin text itself holds the marker, and the cursor index is the only record of
 * where it is. Each operation therefore takes the text without the marker, changes it, and hands
 * it to edit_(), which puts the marker back, stores the text in the skin and reloads the spot from
 * there. Operations that change the text first push the old one to the history. A save listener
 * takes the marker out while the skin writes its texts.
 */
#include "lumo/spots/TextSpotProp.h"

#include "framework/graphics/fonts/ImageFont.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/editor/LumoVisualHoldersManager.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/properties/PropertyValueUpdater.h"
#include "lumo/properties/property_values.h"
#include "platform/core/codepage.h"
#include "platform/core/global_memory.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/window.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace zorva::lumo {

namespace {

ConfigValueReadOnly<bool> g_can_edit_text("debug/@can_edit_text", false);

// An ordinary character that may also occur in the text, so it is removed by its index and never
// by searching for it.
constexpr wchar_t k_marker = L'_';

// Exact words; any other text leaves the value as it is.
const std::map<std::string, int> k_horizontal_words{{"left", 0}, {"center", 1}, {"right", 2}};
const std::map<std::string, int> k_vertical_words{{"top", 0}, {"center", 1}, {"bottom", 2}};

// A font resource of the language skin by that id, else an image font from the descriptor file
// of that name; only the last file font is kept alive.
class UniversalFontLoader : public TextSpotProp::FontLoader {
public:
    Lumo::Font* load(const std::string& name) override {
        // The skin's own fonts come first, so an id hides a descriptor file of the same name.
        if (Lumo::Font* font = skin().find_font(name))
            return font;
        m_last_font = skin().load_image_font(name);
        return m_last_font.get();
    }

private:
    std::shared_ptr<Lumo::Font> m_last_font; // the last font loaded from a file
};

// The clipboard's Unicode text; empty when there is none or it cannot be opened.
std::wstring clipboard_text_() {
    std::wstring text;
    if (!win::OpenClipboard(win::GetDesktopWindow()))
        return text;
    // The handle stays the clipboard's property: it is not freed here, and the text is copied
    // before the unlock and the close.
    if (win::HANDLE data = win::GetClipboardData(win::CF_UNICODETEXT)) {
        auto* block = static_cast<win::HGLOBAL>(data);
        if (const auto* units = static_cast<const char16_t*>(win::GlobalLock(block))) {
            // Up to the terminator, and never past the block's end.
            const std::size_t limit = win::GlobalSize(block) / sizeof(char16_t);
            std::size_t length = 0;
            while (length < limit && units[length] != 0)
                ++length;
            text = win::utf16_to_wide(std::u16string_view(units, length));
            win::GlobalUnlock(block);
        }
    }
    win::CloseClipboard();
    return text;
}

// Needs at to be no greater than the text's size, since compare throws beyond it. A lone backslash
// at the end does not match.
bool is_line_escape_(const std::wstring& text, int at) {
    return at >= 0 && text.compare(static_cast<std::size_t>(at), 2, L"\\n") == 0;
}

template <class T, class Call>
std::shared_ptr<properties::PropertyValueUpdaterBase> updater_(Call call) {
    return std::make_shared<PropertyValueUpdater<T>>(std::move(call));
}

} // namespace

// The in-place editor: what the visual holders manager tells about the spot's holder.
class TextSpotPropEventListener : public LumoVisualHoldersEventListener {
public:
    explicit TextSpotPropEventListener(TextSpotProp* prop) : m_prop(prop) {}

    void on_key_down(RectanglePropertyHolder*, int key) override {
        m_prop->on_key_down_(key, control_down(), shift_down());
    }
    void on_char(RectanglePropertyHolder*, wchar_t ch) override {
        m_prop->on_char_(ch, control_down());
    }
    void on_selected(RectanglePropertyHolder*) override { m_prop->on_selected_(); }
    void on_deselected(RectanglePropertyHolder*) override { m_prop->on_deselected_(); }

private:
    TextSpotProp* m_prop; // edited; not owned
};

// Takes the marker out of the skin text while the texts are written, and puts it back.
class TextSpotProp::SaveGuard_ : public TextsSaveListener {
public:
    explicit SaveGuard_(TextSpotProp& prop) : m_prop(prop) {}
    ~SaveGuard_() override { stop(); }

    void listen() {
        m_skin = &skin();
        m_skin->add_texts_save_listener(this);
    }
    // May run twice, at the end of the edit and again from the destructor; the null pointer makes
    // the second call do nothing. Fetching the skin can throw, which must not leave the
    // destructor.
    void stop() {
        if (!m_skin)
            return;
        // A skin rebuilt during the edit took its listeners with it.
        try {
            if (&skin() == m_skin)
                m_skin->remove_texts_save_listener(this);
        } catch (const std::exception&) {
        }
        m_skin = nullptr;
    }

    // Writes to the skin directly instead of through store_(), so the spot keeps showing the
    // marker and the cursor stays valid for on_texts_saved().
    void on_texts_saving() override {
        if (!m_prop.m_editing)
            return;
        m_text = m_prop.skin_text_();
        m_skin->set_text(m_prop.m_text_path, m_prop.text_without_marker_());
    }
    void on_texts_saved() override {
        if (m_prop.m_editing)
            m_skin->set_text(m_prop.m_text_path, m_text);
    }

private:
    TextSpotProp& m_prop;
    Skin* m_skin = nullptr; // told of saves while an edit runs
    std::wstring m_text;    // the text with its marker, while the texts are written
};

// --- UndoRedo

void TextSpotProp::UndoRedo::push(const std::wstring& text) {
    m_undo.push_front(text);
    m_redo.clear();
}

// The history must not be empty: ask can_undo() first, and can_redo() before redo(). With "a"
// pushed and "ab" current, undo returns "a" and keeps "ab" for redo.
std::wstring TextSpotProp::UndoRedo::undo(const std::wstring& current) {
    std::wstring text = m_undo.front();
    m_undo.pop_front();
    m_redo.push_front(current);
    return text;
}

// Unlike push(), keeps the remaining redo entries, so several undone edits can be redone one after
// another.
std::wstring TextSpotProp::UndoRedo::redo(const std::wstring& current) {
    std::wstring text = m_redo.front();
    m_redo.pop_front();
    m_undo.push_front(current);
    return text;
}

// --- TextSpotProp

TextSpotProp::TextSpotProp(Control* owner, const std::string& holder_name,
                           const std::string& text_path, const std::string& rect_manager_id,
                           const std::string& props_manager_id)
    : TextSpotProp(owner, holder_name, nullptr, text_path, rect_manager_id, props_manager_id) {}

// The rectangle holder and the typewriter both take the spot, so it has to be created before them.
// The text is loaded after the properties are bound.
TextSpotProp::TextSpotProp(Control* owner, const std::string& holder_name,
                           std::shared_ptr<FontLoader> font_loader, const std::string& text_path,
                           const std::string& rect_manager_id, const std::string& props_manager_id)
    : m_spot(std::make_shared<TextSpot>()), m_font_loader(std::move(font_loader)),
      m_rect_holder(m_spot.get(), owner, holder_name, false, rect_manager_id),
      m_props_holder(holder_name, props_manager_id), m_text_path(text_path),
      m_undo_history(std::make_shared<UndoRedo>()), m_typewriter(*m_spot),
      m_save_guard(std::make_unique<SaveGuard_>(*this)) {
    bind_properties_();
    load_text_();
    // A text with a typewriter starts hidden, not shown whole for the first frame.
    m_typewriter.restart();
}

TextSpotProp::~TextSpotProp() {
    if (!m_editing)
        return;
    // Ending the edit reaches for the skin, and an exception leaving a destructor would end the
    // program.
    try {
        end_edit_();
    } catch (const std::exception&) {
        // The skin went before the text: there is no marker left to take out.
    }
}

// The updaters hold this object and its spot by address, so the object must stay where it is; its
// copying is deleted. A name that gives no font leaves the spot's present font in place.
void TextSpotProp::bind_properties_() {
    if (!m_font_loader)
        m_font_loader = std::make_shared<UniversalFontLoader>();
    TextSpot& spot = *m_spot;
    m_props_holder.get_value("font", "", updater_<std::string>([this](const std::string& name) {
                                 if (Lumo::Font* font = m_font_loader->load(name))
                                     m_spot->set_font(font);
                             }));
    color_value(m_props_holder, "color", Lumo::Color(0, 0, 0, 255),
                make_updater(spot, &TextSpot::set_color));
    // The word maps are captured by reference, which holds because they are constants of this
    // namespace and outlive the updaters.
    auto word_setter = [&spot](const std::map<std::string, int>& words,
                               void (TextSpot::*setter)(int)) {
        return updater_<std::string>([&spot, &words, setter](const std::string& word) {
            if (auto found = words.find(word); found != words.end())
                (spot.*setter)(found->second);
        });
    };
    m_props_holder.get_value("align", "left",
                             word_setter(k_horizontal_words, &TextSpot::set_align));
    m_rect_holder.get_value("rect_alignment_hor", "left",
                            word_setter(k_horizontal_words, &TextSpot::set_rect_alignment_hor));
    m_rect_holder.get_value("rect_alignment_ver", "top",
                            word_setter(k_vertical_words, &TextSpot::set_rect_alignment_ver));
    // The setting is read once, during construction; switching it later does not give an existing
    // text an editor or take it away.
    if (LumoVisualHoldersManager* manager = LumoVisualHoldersManager::instance();
        manager && g_can_edit_text.value())
        manager->add_listener(&m_rect_holder, std::make_shared<TextSpotPropEventListener>(this));
    // Each of the two updaters passes on the other's current value, so they can arrive in either
    // order. Each call restarts the typewriter, or shows the whole text while the step time is not
    // above 0.
    m_props_holder.get_int("chars_per_time", 0, updater_<int>([this](int chars) {
                               m_typewriter.configure(chars, m_typewriter.step_time());
                           }));
    m_props_holder.get_float("time_appear", 0.0f, updater_<float>([this](float step_time) {
                                 m_typewriter.configure(m_typewriter.chars_per_step(), step_time);
                             }));
}

void TextSpotProp::load_text_() {
    // Without a path the spot keeps the text it has. A path missing from the skin is created with
    // an empty text, so that it can be read and edited like the others.
    if (m_text_path.empty())
        return;
    Skin& s = skin();
    if (!s.text_exist(m_text_path))
        s.set_text(m_text_path, std::wstring());
    m_spot->set_text(s.text(m_text_path));
}

void TextSpotProp::set_text_path(const std::string& path) {
    if (path == m_text_path)
        return;
    // Must come before the path changes, because the marker is taken out of the text at the
    // current path.
    if (m_editing && !m_text_path.empty())
        end_edit_();
    m_text_path = path;
    load_text_();
    // Loading a new text made all of it visible; an active typewriter has to hide it again.
    m_typewriter.restart();
}

void TextSpotProp::update(float dt) {
    m_typewriter.update(dt);
}

bool TextSpotProp::finished() const {
    return m_typewriter.finished();
}

std::wstring TextSpotProp::skin_text_() const {
    return skin().text(m_text_path);
}

// Outside an edit this is the plain skin text, so callers need not check first. With "ab_c" and
// cursor 2 it gives "abc". The range check covers a skin text that has become shorter than the
// cursor.
std::wstring TextSpotProp::text_without_marker_() const {
    std::wstring text = skin_text_();
    if (m_editing && m_cursor >= 0 && m_cursor < static_cast<int>(text.size()))
        text.erase(static_cast<std::size_t>(m_cursor), 1);
    return text;
}

void TextSpotProp::store_(const std::wstring& text) {
    skin().set_text(m_text_path, text);
    load_text_();
}

// The marker can only be found while the cursor and the editing flag are still set, so the text is
// read before either is reset. The save guard stops last, once the stored text is free of the
// marker.
void TextSpotProp::end_edit_() {
    const std::wstring text = text_without_marker_();
    m_cursor = -1;
    store_(text);
    m_editing = false;
    m_save_guard->stop();
}

// Expects a text without the marker, and the editing flag already set, or the next read would
// leave the marker in. Typing x into "ab_c" passes "abxc" with cursor 3 and stores "abx_c". Moving
// the cursor goes the same way, with the text unchanged.
void TextSpotProp::edit_(std::wstring text, int cursor) {
    m_cursor = std::clamp(cursor, 0, static_cast<int>(text.size()));
    text.insert(static_cast<std::size_t>(m_cursor), 1, k_marker);
    store_(text);
}

// Can start an edit again after the holder was deselected, because redo works without a cursor.
// The cursor goes to the end, as the history keeps texts but no positions.
void TextSpotProp::restore_(const std::wstring& text) {
    if (!m_editing) {
        m_editing = true;
        m_save_guard->listen();
    }
    edit_(text, static_cast<int>(text.size()));
}

void TextSpotProp::on_selected_() {
    // No cursor is kept between edits, so a new one starts at the end of the text.
    if (m_cursor == -1 && !m_text_path.empty())
        m_cursor = static_cast<int>(skin_text_().size());
    if (m_cursor < 0 || m_editing)
        return;
    const std::wstring text = skin_text_();
    int cursor = m_cursor;
    if (static_cast<int>(m_spot->text().size()) < cursor)
        cursor = static_cast<int>(text.size());
    // The guard listens before the marker enters the skin text, so the marker is never there
    // without it.
    m_editing = true;
    m_save_guard->listen();
    edit_(text, cursor);
}

void TextSpotProp::on_deselected_() {
    if (m_cursor >= 0 && m_editing)
        end_edit_();
}

void TextSpotProp::on_char_(wchar_t ch, bool control_down) {
    // Backspace, Return and the other control characters come as keys; typed as characters
    // they would leave invisible codes in the text.
    if (m_cursor < 0 || ch < 32 || control_down)
        return;
    std::wstring text = text_without_marker_();
    m_undo_history->push(text);
    text.insert(static_cast<std::size_t>(m_cursor), 1, ch);
    edit_(text, m_cursor + 1);
}

// The order of the checks matters: paste and redo come before the shift test, which drops every
// other key pressed with shift. Undo needs a cursor, redo does not. Undo with an empty history
// falls through to the switch, which ignores the key.
void TextSpotProp::on_key_down_(int key, bool control_down, bool shift_down) {
    constexpr int k_v = 0x56, k_z = 0x5A, k_backspace = 8, k_home = 0x24, k_end = 0x23,
                  k_delete = 0x2E, k_left = 0x25, k_right = 0x27, k_return = 0x0D;
    if (control_down && key == k_v) {
        if (m_cursor < 0)
            return;
        const std::wstring pasted = clipboard_text_();
        if (pasted.empty())
            return;
        std::wstring text = text_without_marker_();
        m_undo_history->push(text);
        text.insert(static_cast<std::size_t>(m_cursor), pasted);
        edit_(text, m_cursor + static_cast<int>(pasted.size()));
        return;
    }
    if (control_down && key == k_z && shift_down && m_undo_history->can_redo()) {
        restore_(m_undo_history->redo(text_without_marker_()));
        return;
    }
    if (m_cursor < 0 || shift_down)
        return;
    if (control_down && key == k_z && m_undo_history->can_undo()) {
        restore_(m_undo_history->undo(text_without_marker_()));
        return;
    }
    std::wstring text = text_without_marker_();
    const int length = static_cast<int>(text.size());
    const int cursor = m_cursor;
    switch (key) {
    case k_backspace: {
        if (cursor <= 0)
            return;
        m_undo_history->push(text);
        const wchar_t erased = text[static_cast<std::size_t>(cursor - 1)];
        text.erase(static_cast<std::size_t>(cursor - 1), 1);
        int at = cursor - 1;
        // The skin's line-break escape goes as one character.
        if (erased == L'n' && length + 1 >= 3 && cursor >= 2 &&
            text[static_cast<std::size_t>(at - 1)] == L'\\') {
            text.erase(static_cast<std::size_t>(at - 1), 1);
            --at;
        }
        edit_(text, at);
        return;
    }
    case k_home:
        // Cursor moves push nothing to the history, as the text itself stays the same.
        edit_(text, 0);
        return;
    case k_end:
        edit_(text, length);
        return;
    case k_delete:
        if (cursor >= length)
            return;
        m_undo_history->push(text);
        // Half an escape would stay behind as a visible backslash or n, so both of its characters
        // go together.
        text.erase(static_cast<std::size_t>(cursor), is_line_escape_(text, cursor) ? 2 : 1);
        edit_(text, cursor);
        return;
    case k_left:
        if (cursor <= 0)
            return;
        // Steps over a whole escape, from 3 to 1 in the example above. A marker between backslash
        // and n would split them, and the spot would no longer see a line break.
        edit_(text, cursor - (cursor >= 2 && is_line_escape_(text, cursor - 2) ? 2 : 1));
        return;
    case k_right:
        if (cursor >= length)
            return;
        edit_(text, cursor + (is_line_escape_(text, cursor) ? 2 : 1));
        return;
    case k_return:
        m_undo_history->push(text);
        // Puts in a real line break, not the two-character escape; the spot breaks lines at both,
        // and the other keys treat this one as a single character.
        text.insert(static_cast<std::size_t>(cursor), 1, L'\n');
        edit_(text, cursor + 1);
        return;
    default:
        return;
    }
}

} // namespace zorva::lumo
