// The level darkening drawn through a coarse grid of triangles instead of a full-screen image:
// each grid vertex carries the darkening's colour at its place, and the grid, textured with a
// small white texture, multiplies the scene by the interpolated colours. Two grids: the base
// darkening and the torch's copy of it with the torch light added. The lighting lays images on
// them as it would on its images; light images are resampled to the grid once per image and
// position and kept while a grid shows them.
#pragma once

#include "framework/graphics/drawing/Color.h"
#include "lib/mesh/ImageRegularTriangles.h"
#include "zorva/math/Dimensions2.h"
#include "zorva/math/Point2.h"
#include "zorva/math/Vector2.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Lumo {
class Graphics;
class Image;
class MemoryImage;
} // namespace Lumo

namespace zorva::game::gui::lighting {

// Each colour channel of a times b's over 255, rounded; a's alpha stays. How a darkening laid
// over another darkens it.
std::uint32_t multiplied_colour(std::uint32_t a, std::uint32_t b);

class DarkeningMesh {
public:
    enum Target { k_base = 0, k_torch = 1 };

    DarkeningMesh();
    ~DarkeningMesh();
    DarkeningMesh(const DarkeningMesh&) = delete;
    DarkeningMesh& operator=(const DarkeningMesh&) = delete;

    // Grids over the box with one vertex per step (at least 2 × 2); the same values again keep
    // everything. A step below 1 counts as 1.
    void set_up(const math::Point2<int>& corner, const math::Dimensions2<int>& size,
                const math::Vector2<int>& step);
    // Lays the source at the position on the target's vertex colours, in the colour and draw
    // mode (0 lays, 1 adds, 2 changes nothing), mirrored left to right when asked. Nothing for a
    // source without a name or one beside the grid.
    void apply(int target, Lumo::MemoryImage& source, const math::Point2<int>& position,
               const Lumo::Color& color, bool mirror, int draw_mode);
    // Multiplies the target's vertex colours by the source laid at the box's corner, sampled as
    // the base grid samples; the alpha stays. Nothing is cached: the lighting multiplies in a
    // darkening that it lays itself.
    void multiply(int target, Lumo::MemoryImage& source);
    // The torch grid takes the base grid's colours.
    void copy_base_to_torch();
    // Multiplies the scene by the target's grid; the vertex colours go to the grid only when
    // they changed since.
    void draw(Lumo::Graphics& g, int target);

    // For the tests and the benchmark.
    bool is_set_up() const { return m_targets[k_base].colours != nullptr; }
    const lib::ImageRegularTriangles& grid(int target) const { return m_targets[target].grid; }
    Lumo::MemoryImage* vertex_colours(int target) const { return m_targets[target].colours.get(); }
    // Sample images held, over every name and position.
    std::size_t cached_samples() const;
    // Times vertex colours went to a grid.
    unsigned uploads() const { return m_uploads; }

private:
    struct Samples {
        std::shared_ptr<Lumo::MemoryImage> image; // one pixel per covered vertex
        int first_column = 0;
        int first_row = 0;
        std::array<unsigned, 2> stamps{};       // per target, when it was last laid there
        std::array<bool, 2> laid{false, false}; // per target, whether it ever was
    };
    struct PointLess {
        bool operator()(const math::Point2<int>& a, const math::Point2<int>& b) const {
            return a.x != b.x ? a.x < b.x : a.y < b.y;
        }
    };
    struct Grid {
        lib::ImageRegularTriangles grid;
        std::shared_ptr<Lumo::MemoryImage> colours; // one pixel per vertex
        unsigned content_stamp = 0;
        unsigned upload_stamp = 0;
    };

    // Null when no vertex lies under the source.
    std::unique_ptr<Samples> sample_(int target, Lumo::MemoryImage& source,
                                     const math::Point2<int>& position) const;
    void evict_();

    math::Point2<int> m_corner;
    math::Dimensions2<int> m_size;
    math::Vector2<int> m_step;
    std::unique_ptr<Lumo::Image> m_white; // 2 × 2 opaque white, the grids' texture
    std::map<std::string, std::map<math::Point2<int>, Samples, PointLess>> m_cache;
    std::array<Grid, 2> m_targets;
    unsigned m_frame = 0;
    unsigned m_uploads = 0;
};

} // namespace zorva::game::gui::lighting
