// The framework's push button: a label over four state images (or cels of one sheet), or over a
// bevelled frame drawn from its colour table, with an optional cross-fade of the over image. It
// tells its listener of presses, releases, holding and hovering with its id. Dialog buttons and
// the scroll bar's arrows derive from it.
#pragma once

#include "framework/widgets/Widget.h"

#include <string>

namespace Lumo {

class ButtonListener;
class Font;

class ButtonWidget : public Widget {
public:
    ButtonWidget(int id, ButtonListener* listener);
    ~ButtonWidget() override;

    void update() override;
    void draw(Graphics* g) override;
    void set_disabled(bool disabled) override;
    void mouse_enter() override;
    void mouse_leave() override;
    void mouse_move(int x, int y) override;
    using Widget::mouse_down;
    void mouse_down(int x, int y, int button, int count) override;
    using Widget::mouse_up;
    void mouse_up(int x, int y, int button, int count) override;

    // Keep these in this order, after the widget's.
    // The cel of m_button_image when it has a width, else the image itself.
    virtual void draw_button_image(Graphics* g, Image* image, const Rect& cel, int x, int y);
    // Keeps a duplicate of the font.
    virtual void set_font(Font* font);
    virtual bool is_button_down();

    bool have_button_image(Image* image, const Rect& cel) const;

    int m_id;                          // passed to every listener call
    std::wstring m_label;              // drawn on the button
    int m_label_justify = 0;           // 0 centred, 1 right-aligned, else left at x 0
    Font* m_font = nullptr;            // owned; made at the first draw with a label
    Image* m_button_image = nullptr;   // normal state; also the sheet of the cels
    Image* m_over_image = nullptr;     // hovered
    Image* m_down_image = nullptr;     // pressed
    Image* m_disabled_image = nullptr; // disabled
    Rect m_normal_rect;                // cels of m_button_image; a width replaces the image
    Rect m_over_rect;
    Rect m_down_rect;
    Rect m_disabled_rect;
    bool m_inverted = false;                 // swaps the pressed and unpressed looks
    bool m_btn_no_draw = false;              // draws nothing
    bool m_frame_no_draw = false;            // without images: only the label
    ButtonListener* m_listener;              // not owned
    double m_over_alpha = 0.0;               // opacity of the over image on the normal one
    double m_over_alpha_speed = 0.0;         // fade-out per update; 0 drops it at once
    double m_over_alpha_fade_in_speed = 0.0; // fade-in per update; 0 means no cross-fade

private:
    // Whether entering or leaving changes the look.
    bool hover_changes_look_() const;
    void draw_label_(Graphics* g, int color_index, int shift);
};

} // namespace Lumo
