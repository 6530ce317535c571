// A one-line text field for screens: the framework's edit widget laid out and coloured from a
// skin path, drawn over an optional background image, telling its owner once per update that
// the text changed. It puts itself into the container it is given (as a rule the screen
// control's widget) and takes itself out again when it goes.
#pragma once

#include "framework/widgets/EditListener.h"
#include "framework/widgets/EditWidget.h"

#include <functional>
#include <memory>
#include <string>

namespace Lumo {
class Color;
class Font;
class Image;
class WidgetContainer;
} // namespace Lumo

namespace zorva::lumo {

namespace impl {
// Answers the framework's queries for every edit box by asking the box of the widget id; an
// unknown id is refused.
class EBListener : public Lumo::EditListener {
public:
    bool allow_key(int id, int key) override;
    bool allow_char(int id, wchar_t ch) override;
    bool allow_text(int id, const std::wstring& text) override;
};
} // namespace impl

class EditBox : public Lumo::EditWidget {
public:
    EditBox(Lumo::WidgetContainer* parent, const std::string& skin_path);
    ~EditBox() override;
    EditBox(const EditBox&) = delete;
    EditBox& operator=(const EditBox&) = delete;

    void update() override;
    void draw(Lumo::Graphics* g) override;
    void key_char(wchar_t ch) override;

    // Keep these in this order, after the edit widget's.
    virtual bool allow_key(int key);
    virtual bool allow_char(wchar_t ch);
    virtual bool allow_text(const std::wstring& text);

    const std::wstring& text() const { return m_text; }
    // The caret goes to the end; the text is not cut to the pixel limit.
    void set_text(const std::wstring& text);
    // Keys that edit the text drop characters from its end while it is wider.
    void set_max_pixels(int width);
    void set_max_chars(int count);
    void set_focus();
    void set_text_changed_callback(std::function<void()> callback);
    // A duplicate of the font is kept; null draws with the framework's system font.
    void set_font(Lumo::Font* font);
    // Not owned; with an image the background and border colours are not drawn by the skin.
    void set_background_image(Lumo::Image* image);
    void set_background_color(const Lumo::Color& color);
    void set_border_color(const Lumo::Color& color);
    void set_text_color(const Lumo::Color& color);
    void set_hilite_color(const Lumo::Color& color);
    void set_hilite_text_color(const Lumo::Color& color);

private:
    void read_skin_();

    struct Impl_;
    std::unique_ptr<Impl_> m_impl;
};

} // namespace zorva::lumo
