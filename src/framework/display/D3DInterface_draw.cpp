// The renderer's drawing entry points for the surface image of the 3D screen. The renderer's
// bodies replace these records.
#include "framework/display/D3DInterface.h"

namespace Lumo {

void D3DInterface::blit(MemoryImage* image, float x, float y, const Rect& source_rect,
                        const Color& color, std::int32_t mode, GraphicsState* graphics,
                        bool linear) {
    m_draw_calls.push_back(
        DrawCall{"blit", image, x, y, 0, 0, source_rect, color, mode, graphics, linear});
}

void D3DInterface::blit_mirror(MemoryImage* image, float x, float y, const Rect& source_rect,
                               const Color& color, std::int32_t mode, GraphicsState* graphics,
                               bool linear) {
    m_draw_calls.push_back(
        DrawCall{"blit_mirror", image, x, y, 0, 0, source_rect, color, mode, graphics, linear});
}

void D3DInterface::fill_rect(const Rect& rect, const Color& color, std::int32_t mode,
                             GraphicsState* graphics) {
    m_draw_calls.push_back(
        DrawCall{"fill_rect", nullptr, 0, 0, 0, 0, rect, color, mode, graphics, false});
}

void D3DInterface::draw_line(double x1, double y1, double x2, double y2, const Color& color,
                             std::int32_t mode, GraphicsState* graphics) {
    m_draw_calls.push_back(
        DrawCall{"draw_line", nullptr, x1, y1, x2, y2, Rect(), color, mode, graphics, false});
}

} // namespace Lumo
