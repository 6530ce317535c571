// A filled rectangle, the smallest scene a widget tree can draw.
#pragma once

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/widgets/Widget.h"

namespace lumo_test {

class BoxWidget : public Lumo::Widget {
public:
    explicit BoxWidget(const Lumo::Color& color) : m_fill(color) {}
    void draw(Lumo::Graphics* g) override {
        g->set_color(m_fill);
        g->fill_rect(0, 0, m_width, m_height);
    }
    Lumo::Color m_fill;
};

} // namespace lumo_test
