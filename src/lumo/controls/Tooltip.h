// Tooltips: a resizable frame cut into nine pieces from one image of the common skin, drawn
// around a content control. A control hands its tooltip out through tooltip(); the screen
// system shows it as the widget manager's popup near the mouse and hides it again. The frame
// can be mirrored along either axis, its borders, paddings and pieces following. A text tooltip
// shows a static text from the language skin and may run a callback when clicked.
#pragma once

#include "lumo/controls/Control.h"

#include <functional>
#include <memory>
#include <string>

namespace Lumo {
class Image;
class SysFont;
} // namespace Lumo

namespace zorva::lumo {

class Tooltip : public Control {
public:
    // Borders, paddings and the frame image of the skin path in the common skin.
    explicit Tooltip(const std::string& skin_path);
    Tooltip(const std::string& skin_path, std::shared_ptr<Control> content);
    // Closes the popup while it is this tooltip.
    ~Tooltip() override;

    // Appended after the control's operations: the screen system hid the shown tooltip.
    virtual void on_tooltip_hidden();

    // Becomes a child placed inside the paddings; the tooltip takes the size around it.
    void set_content(std::shared_ptr<Control> content);
    const std::shared_ptr<Control>& content() const;
    // Not owned; the pieces are cut again from it (null keeps the old pieces).
    void set_frame_image(Lumo::Image* image);

    void flip_horizontally();
    void flip_vertically();
    bool flipped_horizontally() const;
    bool flipped_vertically() const;

    int padding_left() const;
    int padding_top() const;
    int padding_right() const;
    int padding_bottom() const;
    int border_left() const;
    int border_top() const;
    int border_right() const;
    int border_bottom() const;

    // Subtracted from the point at which the screen system places the tooltip.
    void set_offset(const math::Point2<int>& offset);
    const math::Point2<int>& offset() const;
    // Puts the anchor on the bottom edge (the top edge when flipped vertically), the distance
    // from the right edge (the left edge when flipped horizontally).
    void place_at(const math::Point2<int>& anchor, int distance);
    // The widget is its widget manager's popup.
    bool is_shown() const;

protected:
    void on_draw(Lumo::Graphics& g) override;

private:
    struct Impl_;
    std::unique_ptr<Impl_> m_impl;
    math::Point2<int> m_offset;
};

class TextTooltip : public Tooltip {
public:
    // An empty text takes the language text at the skin path's "text"; a text that is the path
    // of a language text takes that text; any other shows as it stands.
    TextTooltip(const std::string& skin_path, const std::wstring& text);
    ~TextTooltip() override;

    bool accepts(const events::Event& event) override;
    // A click inside runs the callback; without one the click is not handled.
    bool handle(const events::Event& event) override;

    void set_text(const std::wstring& text);
    const std::wstring& text() const;
    // Added to the paddings around the text.
    void set_text_margins(int left, int top, int right, int bottom);
    // The width the text wraps at; 0 means a third of the application's width.
    void set_max_width(int width);
    void set_click_callback(std::function<void()> callback);

private:
    void lay_out_text_();

    struct TextImpl_;
    std::unique_ptr<TextImpl_> m_text;
};

std::shared_ptr<Control> make_text_tooltip(const std::string& skin_path, const std::wstring& text);

// The 14-point "SansSerif" system font that keeps a tooltip's text readable when the skin has no
// font for it.
std::unique_ptr<Lumo::SysFont> make_tooltip_fallback_font();

} // namespace zorva::lumo
