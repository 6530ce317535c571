// The Direct3D renderer's face towards the display: started by the display's init in 3D, handed
// each present, told when images go. Until the renderer exists it has no device and cannot
// start, so asking for 3D ends in the renderer failure of init.
#pragma once

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/geometry/Rect.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Lumo {

class DDInterface;
class GraphicsState;
class MemoryImage;

class D3DInterface {
public:
    // False with the reason in m_error_text.
    bool init(DDInterface* display);
    bool present();
    void cleanup();
    void remove_image(MemoryImage* image);
    void release_textures();
    bool has_device() const { return false; }

    // The draws the display's 3D screen image hands over, with the destination's current
    // drawing state (blend factors, culling). Until the renderer draws, they are only recorded.
    void blit(MemoryImage* image, float x, float y, const Rect& source_rect, const Color& color,
              std::int32_t mode, GraphicsState* graphics, bool linear);
    void blit_mirror(MemoryImage* image, float x, float y, const Rect& source_rect,
                     const Color& color, std::int32_t mode, GraphicsState* graphics, bool linear);
    void fill_rect(const Rect& rect, const Color& color, std::int32_t mode,
                   GraphicsState* graphics);
    void draw_line(double x1, double y1, double x2, double y2, const Color& color,
                   std::int32_t mode, GraphicsState* graphics);

    // One handed-over draw, as the stand-in records it for tests.
    struct DrawCall {
        std::string name; // "blit", "blit_mirror", "fill_rect", "draw_line"
        MemoryImage* image = nullptr;
        double x = 0; // the blit's position or the line's first end
        double y = 0;
        double x2 = 0;
        double y2 = 0;
        Rect rect; // the source rectangle or the filled one
        Color color;
        std::int32_t mode = 0;
        GraphicsState* graphics = nullptr;
        bool linear = false;
    };

    std::string m_error_text;           // the last failure
    std::vector<DrawCall> m_draw_calls; // what the stand-in was asked to draw
};

} // namespace Lumo
