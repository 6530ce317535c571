// An arrow button at one end of a scroll bar: a grey bevelled square with a small black
// triangle. The scroll bar makes two and listens to them; the application layer's scroll bar
// buttons derive from it.
#pragma once

#include "framework/widgets/ButtonWidget.h"

namespace Lumo {

class ScrollbuttonWidget : public ButtonWidget {
public:
    // Arrow type 0 points by the id (0 up or left, else down or right); 1 up, 2 down, 3 left,
    // 4 right.
    ScrollbuttonWidget(int id, ButtonListener* listener, int arrow_type);

    void draw(Graphics* g) override;

    bool m_horizontal = false; // draws a left or right arrow
    int m_arrow_type;          // see the constructor; types 3 and 4 force a horizontal arrow
};

// The raised grey square of the scroll bar's buttons and thumb.
void draw_scroll_bevel(Graphics* g, int x, int y, int width, int height);

} // namespace Lumo
