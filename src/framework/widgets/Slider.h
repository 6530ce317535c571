// A value from 0 to 1 shown as a thumb image on a track image of three cels (start cap,
// repeating middle, end cap). A click beside the thumb moves it there; dragging the thumb
// reports each change, and a release always reports the value. The application layer's slide
// bar derives from it.
#pragma once

#include "framework/widgets/Widget.h"

namespace Lumo {

class SliderListener;

class Slider : public Widget {
public:
    // Neither image is owned; the track may be null, the thumb is needed for mouse input.
    Slider(Image* track_image, Image* thumb_image, int id, SliderListener* listener);

    void draw(Graphics* g) override;
    void mouse_leave() override;
    void mouse_move(int x, int y) override;
    using Widget::mouse_down;
    void mouse_down(int x, int y, int code) override;
    using Widget::mouse_up;
    void mouse_up(int x, int y) override;
    void mouse_drag(int x, int y) override;

    // Keep these in this order, after the widget's.
    // Clamped to 0 to 1; never reported.
    virtual void set_value(double value);
    // Always true.
    virtual bool is_slider();

    SliderListener* m_listener; // not owned
    double m_value = 0.0;       // from 0 to 1
    int m_id;                   // passed to the listener
    Image* m_track_image;       // three cels side by side (horizontal) or stacked; may be null
    Image* m_thumb_image;
    bool m_dragging = false; // the thumb is being dragged
    int m_rel_x = 0;         // grab offset within the thumb
    int m_rel_y = 0;
    bool m_horizontal = true;

private:
    // The thumb's start along the slider.
    int thumb_start_() const;
    bool over_thumb_(int x, int y) const;
    void set_cursor_(int number);
};

} // namespace Lumo
