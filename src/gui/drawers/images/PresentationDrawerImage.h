// Draws a presentation of the image kind: a still picture or the cels of a frame animation,
// prepared for the object's drawing parameters (laid onto its quad, recoloured, mirrored) by the
// perspective drawer, at once or ahead of time through precomputed data. The drawer plays the
// animation (once, looped, restarted at random game times, or in step with another object's),
// answers the object drawer's hit and geometry questions and draws the highlight outline.
//
// The perspective drawer and its mesh renderer live in this unit too: the precomputation of the
// screen-data loader calls the perspective drawer on its own thread.
#pragma once

#include "gui/drawers/PresentationDrawer.h"
#include "gui/drawers/images/quad_pieces.h"
#include "lumo/resources/AnimationData.h"
#include "lumo/spots/AnimationSpot.h"

#include <cstddef>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace Lumo {
class Image;
class MemoryImage;
} // namespace Lumo

namespace zorva::game::gui {

class PresentationDrawerImage : public PresentationDrawer {
public:
    // The picture made for one set of drawing parameters.
    struct ImageCache {
        BasicStrDup id;                     // the presentation's
        std::shared_ptr<Lumo::Image> image; // the loaded picture, a recoloured or distorted copy
        math::Point2<float> offset;         // the drawing position less the picture's corner
        logic::ShapeQuad params;            // what it was made for
        std::shared_ptr<lumo::AnimationData> frames;
    };

    PresentationDrawerImage();
    ~PresentationDrawerImage() override;

    void set_precomputed(const presentation_drawer::PrecomputeData& data) override;
    // Rewinds and plays the animation; nothing for a still picture.
    void start() override;
    void draw(Lumo::Graphics& graphics, const math::Point2<float>& position) override;
    // Additive, whatever the context's mode was; the outlines are made on first use.
    void draw_contour(Lumo::Graphics& graphics, const math::Point2<float>& position) override;
    // Empty (all zero) without a picture.
    math::Box2<float> box(const math::Point2<float>& position) const override;
    // The alpha of the picture's pixel under the point (the mean of its colour channels for an
    // additive presentation); 0 outside the picture and without one.
    unsigned pixel_alpha(const math::Point2<float>& point) const override;
    math::Point2<float> presentation_point(const math::Point2<float>& point) const override;
    // Builds the picture again only when the parameters changed; plays the animation.
    void update(const GameInterface& game, float dt, lib::ImagesCache* images_cache) override;

    // Drops the outlines; an animated picture starts playing from its first frame.
    void set_image_cache(std::shared_ptr<ImageCache> cache);
    const std::shared_ptr<ImageCache>& image_cache() const { return m_image_cache; }
    bool has_animation() const { return m_spot.has_animation(); }
    // The length and position of the animation in seconds; 0 for a still picture.
    float play_time() const;
    float time() const;
    const lumo::AnimationSpot& spot() const { return m_spot; }
    // How many outline pictures are held (one per frame once drawn).
    std::size_t contour_count() const { return m_contours.size(); }

private:
    // The frame record of frame i: the spot's, or the whole picture's for a still one.
    const lumo::AnimationFrame& frame_(unsigned i) const;
    void build_contours_();
    // Where a picture's corner is drawn: as given with 3-D acceleration, else truncated.
    static math::Point2<float> placed_(const math::Point2<float>& top_left);

    std::shared_ptr<ImageCache> m_image_cache; // empty until built
    // Moved about by the hit test and the box, and put back.
    mutable lumo::AnimationSpot m_spot;
    float m_next_restart = std::numeric_limits<float>::infinity(); // game time
    mutable std::optional<lumo::AnimationFrame> m_single_frame;
    std::vector<std::shared_ptr<Lumo::MemoryImage>> m_contours; // per frame
};

// Turns a presentation and one set of drawing parameters into a picture ready to draw: loads the
// picture once per path (a path that failed is never loaded again in the run), recolours and
// mirrors it, and lays a still picture that is not an upright rectangle of its own size onto the
// quad through the mesh. Runs on the main thread and on the screen-data loader's.
class PerspectiveDrawer {
public:
    // A distorted copy wider or higher than this is not made: nothing is drawn for it.
    static constexpr float k_max_side = 4096.0f;

    // Empty without a picture or its frame data; images_cache may be null (then the language
    // skin's shared pictures).
    static std::shared_ptr<PresentationDrawerImage::ImageCache>
    build(const logic::PresentationData& presentation, const logic::ShapeQuad& params,
          lib::ImagesCache* images_cache);
    // Whether the path failed to load in this run.
    static bool is_unloadable(const std::string& path);
};

// A picture laid onto a quad through pieces of it, each cut until no edge is longer than 20
// pixels, so that the texture follows the quad's perspective.
class PerspectiveMesh {
public:
    static constexpr std::size_t k_max_pieces = 512;
    static constexpr long k_max_cut_evaluations = 1'000'000;
    static constexpr float k_max_piece_edge = 20.0f;

    // Refines at once unless the quad is a rectangle. source_rect is the part of the picture
    // that the texture square (0, 0) to (1, 1) covers.
    PerspectiveMesh(Lumo::MemoryImage* image, const Lumo::Rect& source_rect,
                    const math::TexturedQuad& quad, float angle);

    // Every piece into the graphics' image, shifted by the offset; the parts of the quad
    // outside the texture square stay untouched.
    void draw(Lumo::Graphics& graphics, const math::Point2<float>& offset) const;

    std::size_t piece_count() const { return m_pieces.size(); }
    long cut_evaluations() const { return m_cut_evaluations; }

private:
    void refine_();
    void cut_(const math::TexturedQuad& piece);
    void add_(const math::TexturedQuad& piece);

    Lumo::MemoryImage* m_image;
    Lumo::Rect m_source;
    math::TexturedQuad m_quad;
    float m_angle;
    long m_cut_evaluations = 0;
    // By key; a piece goes in after the pieces of an equal key, so the last of the largest
    // key is cut first.
    std::multimap<float, math::TexturedQuad> m_pieces;
};

} // namespace zorva::game::gui
