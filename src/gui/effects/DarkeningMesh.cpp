/*
 * Composes the darkening in two small images, one pixel per grid vertex, and multiplies the scene
 * by them. set_up() sizes the grids and their images; apply(), multiply() and copy_base_to_torch()
 * then change the images, and draw() copies a changed image to its grid's vertices before drawing.
 * The steps are tied together by m_frame: a change stamps its target with the current number, and
 * a completed draw() raises it. Comparing stamps tells draw() whether to upload and evict_() which
 * cached samples are still in use.
 */
#include "gui/effects/DarkeningMesh.h"

#include "framework/display/directdraw/DDImage.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/geometry/Rect.h"
#include "framework/graphics/images/MemoryImage.h"
#include "zorva/log/LogChannel.h"
#include "zorva/math/Box2.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace zorva::game::gui::lighting {

namespace {

// The pixel at (u, v), an edge position taken as the last column or row; beyond, transparent
// black.
std::uint32_t nearest_(Lumo::MemoryImage& image, int u, int v) {
    const int width = image.get_width();
    const int height = image.get_height();
    // A vertex on the far edge of a 200-pixel image has u = 200, one past the last column, and
    // reads column 199 instead of falling outside; 201 gives 0.
    if (u == width)
        u = width - 1;
    if (v == height)
        v = height - 1;
    if (u < 0 || v < 0 || u >= width || v >= height)
        return 0;
    return image.GetBits()[static_cast<std::size_t>(v) * width + u];
}

// The mean of each channel over the step's box about (u, v), clipped to the image.
std::uint32_t box_average_(Lumo::MemoryImage& image, int u, int v, const math::Vector2<int>& step) {
    // With a step of 10, u = 20 covers columns 15 to 24. Near an edge the box is clipped: u = 0
    // covers 0 to 4, and u = 200 in an image 200 wide covers 195 to 199.
    const int left = std::max(u - step.x / 2, 0);
    const int top = std::max(v - step.y / 2, 0);
    const int right = std::min(u - step.x / 2 + step.x, image.get_width());
    const int bottom = std::min(v - step.y / 2 + step.y, image.get_height());
    if (left >= right || top >= bottom)
        return 0;
    const std::uint32_t* bits = image.GetBits();
    std::uint64_t sums[4] = {0, 0, 0, 0};
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const std::uint32_t pixel = bits[static_cast<std::size_t>(y) * image.get_width() + x];
            for (int channel = 0; channel < 4; ++channel)
                sums[channel] += pixel >> (8 * channel) & 0xFFu;
        }
    // Divides by the pixels left after clipping, not by the full step area, so a box cut by the
    // edge isn't made darker for its missing part. The division drops the fraction.
    const std::uint64_t count = static_cast<std::uint64_t>(right - left) * (bottom - top);
    std::uint32_t packed = 0;
    for (int channel = 0; channel < 4; ++channel)
        packed |= static_cast<std::uint32_t>(sums[channel] / count) << (8 * channel);
    return packed;
}

} // namespace

std::uint32_t multiplied_colour(std::uint32_t a, std::uint32_t b) {
    std::uint32_t out = a & 0xFF000000u;
    // Adding 127 before the division rounds to the nearest value: 200 times 2 is 400, and 527 /
    // 255 gives 2 where 400 / 255 would give 1. The loop stops before bit 24, so the alpha taken
    // from a is left alone.
    for (int shift = 0; shift < 24; shift += 8)
        out |= ((a >> shift & 0xFFu) * (b >> shift & 0xFFu) + 127u) / 255u << shift;
    return out;
}

DarkeningMesh::DarkeningMesh() = default;

DarkeningMesh::~DarkeningMesh() = default;

void DarkeningMesh::set_up(const math::Point2<int>& corner, const math::Dimensions2<int>& size,
                           const math::Vector2<int>& step) {
    const math::Vector2<int> used{std::max(step.x, 1), std::max(step.y, 1)};
    ZORVA_EXPECT_MSG(used.x == step.x && used.y == step.y, "mesh_step.x >= 1 && mesh_step.y >= 1");
    // is_set_up() is part of the test so that the first call builds the grids even if its values
    // equal those the members already hold.
    const bool same = corner.x == m_corner.x && corner.y == m_corner.y &&
                      size.width == m_size.width && size.height == m_size.height &&
                      used.x == m_step.x && used.y == m_step.y && is_set_up();
    if (!same) {
        m_corner = corner;
        m_size = size;
        m_step = used;
        // The cached samples hold one pixel per vertex of the old grid, so they can't be laid on
        // the new one.
        m_cache.clear();
        m_frame = 0;
        // One vertex more than there are whole steps, so that both edges have one: a width of 800
        // with a step of 10 gives 81 columns. A box narrower than a step still gets the two that a
        // triangle grid needs.
        const auto columns = static_cast<std::uint32_t>(std::max(size.width / used.x + 1, 2));
        const auto rows = static_cast<std::uint32_t>(std::max(size.height / used.y + 1, 2));
        for (Grid& target : m_targets) {
            target.grid.create({static_cast<float>(size.width), static_cast<float>(size.height)},
                               columns, rows);
            target.grid.set_position({static_cast<float>(corner.x), static_cast<float>(corner.y)});
            target.colours = std::make_shared<Lumo::MemoryImage>();
            target.colours->Create(static_cast<std::int32_t>(target.grid.points_by_x()),
                                   static_cast<std::int32_t>(target.grid.points_by_y()));
            // Both stamps start equal, so draw() uploads nothing until something is laid. With
            // m_frame at 0 the subtraction wraps to the largest unsigned value, which differs from
            // the stamp of a change made in frame 0.
            target.content_stamp = m_frame - 1;
            target.upload_stamp = m_frame - 1;
        }
    }
    // Made once and kept through later set-ups, as it doesn't depend on the grid's size.
    if (!m_white) {
        m_white = std::make_unique<Lumo::DDImage>();
        m_white->Create(2, 2);
        Lumo::Graphics g(m_white.get());
        g.set_draw_mode(Lumo::GraphicsState::k_normal);
        g.set_color(Lumo::Color(255, 255, 255, 255));
        g.fill_rect(0, 0, 2, 2);
    }
}

std::unique_ptr<DarkeningMesh::Samples>
DarkeningMesh::sample_(int target, Lumo::MemoryImage& source,
                       const math::Point2<int>& position) const {
    const lib::ImageRegularTriangles& grid = m_targets[target].grid;
    const math::Box2<int> range =
        grid.points_in_rect({static_cast<float>(position.x), static_cast<float>(position.y),
                             static_cast<float>(position.x + source.get_width()),
                             static_cast<float>(position.y + source.get_height())});
    if (range.left >= range.right || range.top >= range.bottom)
        return nullptr;
    auto samples = std::make_unique<Samples>();
    samples->first_column = range.left;
    samples->first_row = range.top;
    samples->image = std::make_shared<Lumo::MemoryImage>();
    const int width = range.right - range.left;
    samples->image->Create(width, range.bottom - range.top);
    std::uint32_t* bits = samples->image->GetBits();
    for (int j = range.top; j < range.bottom; ++j)
        for (int i = range.left; i < range.right; ++i) {
            const auto place =
                grid.point_position(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j));
            // Turns the vertex's place into a pixel of the source: a vertex at x = 130 over a
            // source laid at x = 100 reads around u = 30.
            const int u = static_cast<int>(place.x - static_cast<float>(position.x));
            const int v = static_cast<int>(place.y - static_cast<float>(position.y));
            bits[static_cast<std::size_t>(j - range.top) * width + (i - range.left)] =
                target == k_torch ? nearest_(source, u, v) : box_average_(source, u, v, m_step);
        }
    samples->image->bits_changed();
    return samples;
}

void DarkeningMesh::apply(int target, Lumo::MemoryImage& source, const math::Point2<int>& position,
                          const Lumo::Color& color, bool mirror, int draw_mode) {
    // The cache is keyed by file path, so a source without one has no key to be kept under.
    if (source.m_file_path.empty() || (target != k_base && target != k_torch))
        return;
    auto& by_position = m_cache[source.m_file_path];
    auto found = by_position.find(position);
    if (found == by_position.end()) {
        std::unique_ptr<Samples> samples = sample_(target, source, position);
        if (!samples)
            return;
        found = by_position.emplace(position, std::move(*samples)).first;
    }
    Samples& samples = found->second;
    Grid& grid = m_targets[target];
    // Records that this target shows the sample in its present content, which keeps it from
    // evict_(). Colour, mirroring and draw mode enter only at the blit below, so one cached sample
    // serves them all.
    samples.stamps[target] = m_frame;
    samples.laid[target] = true;
    grid.content_stamp = m_frame;
    Lumo::MemoryImage& image = *samples.image;
    const Lumo::Rect whole(0, 0, image.get_width(), image.get_height());
    if (mirror)
        grid.colours->blit_mirror(&image, samples.first_column, samples.first_row, whole, color,
                                  draw_mode);
    else
        grid.colours->blit(&image, samples.first_column, samples.first_row, whole, color,
                           draw_mode);
}

void DarkeningMesh::multiply(int target, Lumo::MemoryImage& source) {
    if (!is_set_up() || (target != k_base && target != k_torch))
        return;
    Grid& grid = m_targets[target];
    grid.content_stamp = m_frame;
    const auto columns = grid.grid.points_by_x();
    const auto rows = grid.grid.points_by_y();
    if (grid.colours->get_width() != static_cast<std::int32_t>(columns) ||
        grid.colours->get_height() != static_cast<std::int32_t>(rows))
        return;
    std::uint32_t* bits = grid.colours->GetBits();
    for (std::uint32_t j = 0; j < rows; ++j)
        for (std::uint32_t i = 0; i < columns; ++i) {
            const auto place = grid.grid.point_position(i, j);
            // The source's corner is taken to lie at the grid's corner. A vertex whose box falls
            // wholly outside the source gets 0, which turns its colour black and leaves its alpha.
            const std::uint32_t sample =
                box_average_(source, static_cast<int>(place.x - static_cast<float>(m_corner.x)),
                             static_cast<int>(place.y - static_cast<float>(m_corner.y)), m_step);
            std::uint32_t& colour = bits[static_cast<std::size_t>(j) * columns + i];
            colour = multiplied_colour(colour, sample);
        }
    grid.colours->bits_changed();
}

void DarkeningMesh::copy_base_to_torch() {
    Grid& base = m_targets[k_base];
    Grid& torch = m_targets[k_torch];
    torch.content_stamp = m_frame;
    // The copy takes its length from the base image, so images of different sizes would make it
    // run past the torch's pixels or leave some unset. Torch light has to be laid after this call,
    // since the copy overwrites what was there.
    if (!base.colours || !torch.colours ||
        base.colours->get_width() != torch.colours->get_width() ||
        base.colours->get_height() != torch.colours->get_height())
        return;
    std::copy_n(base.colours->GetBits(), base.colours->pixel_count(), torch.colours->GetBits());
    torch.colours->bits_changed();
}

void DarkeningMesh::draw(Lumo::Graphics& g, int target) {
    if (!is_set_up() || (target != k_base && target != k_torch))
        return;
    Grid& grid = m_targets[target];
    const auto columns = grid.grid.points_by_x();
    const auto rows = grid.grid.points_by_y();
    // Equal stamps mean the vertices already carry these colours, so an unchanged darkening is
    // drawn again without another upload.
    if (grid.upload_stamp != grid.content_stamp &&
        grid.colours->get_width() == static_cast<std::int32_t>(columns) &&
        grid.colours->get_height() == static_cast<std::int32_t>(rows)) {
        const std::uint32_t* bits = grid.colours->GetBits();
        for (std::uint32_t j = 0; j < rows; ++j)
            for (std::uint32_t i = 0; i < columns; ++i)
                grid.grid.set_point_color(i, j, bits[static_cast<std::size_t>(j) * columns + i]);
        grid.upload_stamp = grid.content_stamp;
        ++m_uploads;
    }
    const std::int32_t mode = g.get_draw_mode();
    g.set_draw_mode(Lumo::GraphicsState::k_multiply);
    const Lumo::TexVertex* vertices = grid.grid.triangles();
    if (vertices)
        g.draw_triangles_tex(m_white.get(), vertices,
                             static_cast<std::int32_t>(grid.grid.triangles_num()));
    g.set_draw_mode(mode);
    evict_();
    // Raised after each draw, for either target, so that a later change gets a stamp different
    // from the one just uploaded.
    ++m_frame;
}

// Keeps a sample while its stamp for some target equals that target's content stamp. A light laid
// on the torch grid in frame 7 stays as long as the torch's content is from frame 7; once the
// torch is composed anew in frame 10 without it, 7 no longer matches and the sample goes. The laid
// flags are needed because stamps start at 0, which would otherwise pass for a real laying in
// frame 0.
void DarkeningMesh::evict_() {
    for (auto& [name, by_position] : m_cache)
        for (auto entry = by_position.begin(); entry != by_position.end();) {
            const Samples& samples = entry->second;
            bool shown = false;
            for (int target = 0; target < 2; ++target)
                shown = shown || (samples.laid[target] &&
                                  samples.stamps[target] == m_targets[target].content_stamp);
            entry = shown ? std::next(entry) : by_position.erase(entry);
        }
}

std::size_t DarkeningMesh::cached_samples() const {
    std::size_t count = 0;
    for (const auto& [name, by_position] : m_cache)
        count += by_position.size();
    return count;
}

} // namespace zorva::game::gui::lighting
