// Fills the drawer table and installs the front end behind the strip hand-over for the object's
// lifetime; the hand-over gets its previous function back afterwards, so that the tests after
// it find what they found before.
#pragma once

#include "framework/rasterizer/rasterize_triangle_strip.h"
#include "framework/rasterizer/triangle_drawers.h"

namespace raster_test {

class InstalledRasterizer {
public:
    InstalledRasterizer() : m_previous(Lumo::set_triangle_strip_rasterizer(nullptr)) {
        Lumo::init_triangle_drawers();
    }
    ~InstalledRasterizer() { Lumo::set_triangle_strip_rasterizer(m_previous); }
    InstalledRasterizer(const InstalledRasterizer&) = delete;
    InstalledRasterizer& operator=(const InstalledRasterizer&) = delete;

private:
    Lumo::TriangleStripRasterizer m_previous; // what the hand-over called before
};

} // namespace raster_test
