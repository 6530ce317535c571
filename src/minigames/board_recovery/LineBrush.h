// The brush of one board-recovery line: it keeps the line's picture (the line drawn on a
// transparent ground, its pixels in screen coordinates) and a working copy that starts
// transparent and is revealed along the mouse's path with a round brush, each pixel only ever
// rising to the picture's own value scaled by its distance from the path. While it reveals it
// tells whether the path came within a pixel of a transparent pixel of the picture or of the
// picture's edge: the stroke has left the line. Main thread only, owned by its line.
#pragma once

#include "zorva/math/Point2.h"
#include "zorva/math/Vector3.h"

#include <cstddef>
#include <memory>

namespace Lumo {
class Image;
class MemoryImage;
} // namespace Lumo

namespace zorva::board_recovery {

class LineBrush {
public:
    LineBrush();
    ~LineBrush();
    LineBrush(const LineBrush&) = delete;
    LineBrush& operator=(const LineBrush&) = delete;

    // Keeps the picture and makes the working copy from it; null drops both.
    void set_image(const std::shared_ptr<Lumo::Image>& image);
    // The working copy, what the line draws; null without a picture.
    const std::shared_ptr<Lumo::MemoryImage>& image() const;
    // The picture as strokes read it (the set image, or its memory copy); null without one.
    const std::shared_ptr<Lumo::MemoryImage>& picture() const;
    // A picture of at least one pixel is set: a stroke can reveal something.
    bool can_stroke() const;

    // Begins a stroke at the position with the profile (x the brush's diameter in pixels, y the
    // alpha at its centre, z the fall-off length): the working copy turns transparent again.
    // Without a picture, with an empty one, or with a picture whose size no longer matches the
    // copy's, there is no stroke (reported).
    void start(const math::Point2<float>& position, const math::Vector3<float>& params);
    void stop();
    bool is_active() const;
    // Reveals from the last position to the mouse; whether the stroke left the line on the way.
    // Nothing and false while no stroke is under way.
    bool update(float dt, const math::Point2<float>& mouse);

    // The pixels the last painted segment looked at, inside the picture or not; for the tests
    // and the benchmark, which hold it against the band around the movement.
    std::size_t visited_pixels() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

} // namespace zorva::board_recovery
