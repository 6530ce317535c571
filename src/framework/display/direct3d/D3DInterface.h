// The accelerated renderer: the Direct3D object and device over the display's window, the
// states set before every draw, the scene and frame cycle with device loss, one error check that
// keeps the text in memory and in the registry, and the registry of images that hold textures.
// The display creates it when 3D is wanted, starts it at init, hands it each present and tells
// it when images drop their 3D data; drawing operations live beside it.
#pragma once

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/geometry/Matrix3x3.h"
#include "framework/graphics/geometry/Rect.h"
#include "framework/graphics/geometry/TexVertex.h"
#include "framework/graphics/images/Image.h"
#include "framework/services/values/CriticalSection.h"
#include "platform/d3d8/d3d8.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Lumo {

class DDInterface;
class GraphicsState;
class MemoryImage;
class RTImage;

// Texture format codes, also the bits of the allowed-formats set.
enum TextureFormat : std::int32_t {
    k_texture_a8r8g8b8 = 1,
    k_texture_a4r4g4b4 = 2,
    k_texture_r5g6b5 = 4,
};

// Values once per process: the last create_device sets them, the texture code and the draws
// read them.
struct RendererValues {
    std::int32_t m_min_texture_width = 64;
    std::int32_t m_min_texture_height = 64;
    std::int32_t m_max_texture_width = 64;
    std::int32_t m_max_texture_height = 64;
    std::int32_t m_max_texture_aspect_ratio = 1;
    std::uint32_t m_allowed_formats = 0; // texture format codes
    bool m_linear_filter = false;        // the stage-0 filter now set is bilinear
};
extern RendererValues g_renderer_values;

class D3DInterface {
public:
    D3DInterface();
    virtual ~D3DInterface();
    D3DInterface(const D3DInterface&) = delete;
    D3DInterface& operator=(const D3DInterface&) = delete;

    // False with the reason in m_error_text.
    bool init(DDInterface* display);
    bool create_device();
    win::HRESULT setup_viewport();
    // True for a failure, after storing "context: NAME" and writing it to "Test3D\RuntimeError".
    static bool check_error(win::HRESULT result, const char* context);
    // Per-draw states, and the scene opened when none is; false: nothing may be drawn.
    bool pre_draw(GraphicsState* graphics);
    // Ends the scene and presents, or answers a lost device; false when nothing was shown.
    bool present();
    void cleanup();
    void release_textures();
    void remove_image(MemoryImage* image);
    // The image's textures up to date; false when it has no usable textures.
    bool prepare_image(MemoryImage* image);
    // Fills the image's newly allocated bits from its textures; false leaves them to the caller.
    bool read_back_image(MemoryImage* image);
    bool has_device() const { return m_device != nullptr; }

    // Render-target images the renderer cleans up when it drops its textures.
    void add_render_target(RTImage* image);
    void remove_render_target(RTImage* image);

    // The drawing operations, each with the destination's current drawing state (blend factors,
    // culling, second texture), which may be none.
    void blit(MemoryImage* image, float x, float y, const Rect& source_rect, const Color& color,
              std::int32_t mode, GraphicsState* graphics, bool linear);
    void blit_mirror(MemoryImage* image, float x, float y, const Rect& source_rect,
                     const Color& color, std::int32_t mode, GraphicsState* graphics, bool linear);
    // The first image drawn opaque and the second over it at alpha (0 to 255), in one pass of
    // both texture stages that never reads the target: the colours of the first drawn whole and
    // then the second modulated by white of that alpha, wherever the second is opaque. False,
    // drawing nothing, where the two are not textured alike or the drawing state is not the plain
    // one.
    bool blit_crossfade(MemoryImage* first, MemoryImage* second, float x, float y,
                        const Rect& source_rect, std::int32_t alpha, GraphicsState* graphics);
    void fill_rect(const Rect& rect, const Color& color, std::int32_t mode,
                   GraphicsState* graphics);
    void draw_line(double x1, double y1, double x2, double y2, const Color& color,
                   std::int32_t mode, GraphicsState* graphics);
    // Only the clip rectangle's part of the image.
    void blit_clipped(MemoryImage* image, float x, float y, const Rect& source_rect,
                      const Rect& clip, const Color& color, std::int32_t mode,
                      GraphicsState* graphics);
    // Through the matrix; centred: the matrix acts about the source rectangle's centre.
    void blit_transformed(MemoryImage* image, const Rect& clip, const Color& color,
                          std::int32_t mode, const Rect& source_rect, const Matrix3x3& matrix,
                          bool linear, GraphicsState* graphics, float x, float y, bool centred);
    void blit_rotated(MemoryImage* image, float x, float y, const Rect& clip, const Color& color,
                      std::int32_t mode, double angle, float centre_x, float centre_y,
                      const Rect& source_rect, GraphicsState* graphics);
    void blit_stretched(MemoryImage* image, const Rect& dest_rect, const Rect& source_rect,
                        const Rect& clip, const Color& color, std::int32_t mode, bool fast_stretch,
                        GraphicsState* graphics, bool mirror);
    // A convex polygon of (x, y) pairs moved by (trans_x, trans_y); false when nothing was drawn.
    bool fill_polygon(const std::int32_t* points, std::int32_t count, const Rect* clip,
                      const Color& color, std::int32_t mode, std::int32_t trans_x,
                      std::int32_t trans_y, GraphicsState* graphics);
    // Screen-space triangles, three vertices each, moved by (trans_x, trans_y) and drawn only
    // inside the clip rectangle (none: not clipped); the factors map the image's and the second
    // texture's positions into their parents. Not reentrant: the batch storage is shared.
    void draw_triangles(const TexVertex* triangles, std::int32_t count, const Rect* clip,
                        const Color& color, std::int32_t mode, MemoryImage* image,
                        GraphicsState* graphics, float trans_x, float trans_y, bool linear,
                        const TextureFactors& factors, const TextureFactors& second_factors);
    // Placed by the drawing state's world, view and projection matrices.
    void draw_triangles_3d(std::vector<TexVertex>& vertices, std::int32_t count, const Color& color,
                           std::int32_t mode, MemoryImage* image, GraphicsState* graphics,
                           float trans_x, float trans_y, bool linear, const TextureFactors& factors,
                           const TextureFactors& second_factors);

    // The draw mode's blend factors; modes other than 0 to 2 keep those pre_draw set.
    void set_blend_mode(std::int32_t mode, GraphicsState* graphics);
    // Stage-0 filters, set only when they change.
    void set_linear_filter(bool linear);

    win::HWND m_window = nullptr; // the display's
    std::int32_t m_width = 640;   // the back buffer
    std::int32_t m_height = 480;
    std::int32_t m_refresh_rate = 60; // Hz in full screen
    win::IDirect3D8* m_d3d = nullptr;
    win::IDirect3DDevice8* m_device = nullptr; // none: every draw does nothing
    win::D3DVIEWPORT8 m_viewport;              // the last set by setup_viewport
    bool m_in_scene = false;                   // from BeginScene until EndScene
    bool m_windowed = true;
    win::D3DPRESENT_PARAMETERS m_present_params; // made by create_device, reused by Reset
    std::set<MemoryImage*> m_textured_images;    // images holding a texture description of ours
    DDInterface* m_display = nullptr;            // whose lock guards the image set
    // The text of the most recent failed Direct3D call; renderer-wide.
    static std::string m_error_text;
    std::set<RTImage*> m_render_targets; // registered by their Create

private:
    void destroy_texture_data_(MemoryImage* image);
    // The common beginning of the drawing operations; false: draw nothing.
    bool begin_textured_(MemoryImage* image, std::int32_t mode, GraphicsState* graphics,
                         bool linear);
    bool begin_untextured_(std::int32_t mode, GraphicsState* graphics);
    // No clip rectangle: nothing is clipped.
    void blit_transformed_(MemoryImage* image, const Rect* clip, const Color& color,
                           std::int32_t mode, const Rect& source_rect, const Matrix3x3& matrix,
                           bool linear, GraphicsState* graphics, float x, float y, bool centred);
    // One quad per texture piece the source rectangle touches: body(piece, w, h, uL, vT, uR, vB,
    // x, y), the position advancing from the start by the quads' sizes.
    template <class Body>
    void for_each_piece_(MemoryImage* image, const Rect& source_rect, float start_x, float start_y,
                         Body&& body);
    // The two batch paths for either vertex layout; convert(vertex, keep second coordinates).
    template <class Vertex, class Convert>
    void draw_batch_(const TexVertex* vertices, std::int32_t count, MemoryImage* image,
                     const Convert& convert);
    // A batch with the colour, move and texture factors of both triangle operations.
    template <class Vertex>
    void draw_mapped_(const TexVertex* vertices, std::int32_t count, MemoryImage* image,
                      const Color& color, float trans_x, float trans_y,
                      const TextureFactors& factors, const TextureFactors& second_factors);
    // The display's lock, when there is a display.
    void lock_display_(std::optional<CriticalSectionLock>& guard);
};

} // namespace Lumo
