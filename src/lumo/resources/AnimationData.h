// Where each frame of a flip-book animation lies in its one image and where it is drawn inside
// the frame canvas. Regular data cut the image's cel grid; optimised data come from an
// "_anim.dat" file beside the image, whose frames are trimmed rectangles anywhere in it with the
// offset that puts them back. The skin's caches choose and share them; animation spots play them.
#pragma once

#include "framework/graphics/geometry/Rect.h"
#include "zorva/math/Dimensions2.h"
#include "zorva/math/Point2.h"

#include <string>
#include <vector>

namespace Lumo {
class Image;
}

namespace zorva::lumo {

struct AnimationFrame {
    zorva::math::Point2<int> offset; // where the frame's top-left corner lies in the canvas
    Lumo::Rect source;               // the part of the image that holds the frame
};

class AnimationData {
public:
    virtual ~AnimationData() = default;
    virtual unsigned frame_count() const = 0;
    // The canvas every frame shares.
    virtual const zorva::math::Dimensions2<int>& frame_size() const = 0;
    // An index at or past the end gives an empty frame, the same for every caller and thread.
    virtual const AnimationFrame& frame(unsigned index) const = 0;
};

// The frames and the canvas both kinds keep.
class AnimationFrameList : public AnimationData {
public:
    unsigned frame_count() const override { return static_cast<unsigned>(m_frames.size()); }
    const zorva::math::Dimensions2<int>& frame_size() const override { return m_frame_size; }
    const AnimationFrame& frame(unsigned index) const override;

protected:
    std::vector<AnimationFrame> m_frames;       // in playing order
    zorva::math::Dimensions2<int> m_frame_size; // of the canvas
};

class AnimationRegularData : public AnimationFrameList {
public:
    // The image's size and its column and row counts.
    explicit AnimationRegularData(const Lumo::Image& image);
    // Frames run down the first column, then down the next: frame k lies in column k / rows and
    // row k % rows. A remainder at the right or bottom edge is not shown; fewer than one column
    // or row counts as one.
    AnimationRegularData(zorva::math::Dimensions2<int> image_size,
                         zorva::math::Dimensions2<int> grid);
};

class AnimationOptimizedData : public AnimationFrameList {
public:
    AnimationOptimizedData() = default;

    // False when the file is not there or does not open. Once it opened the answer is true: a
    // short or damaged file gives what could be read, a count the file cannot hold no frames,
    // and what was not read stays zero.
    bool read(const std::string& file_path);
    // The file with its stream header; false when it could not be written. Data tools call it,
    // the game only reads.
    bool write(const std::string& file_path) const;

    void add_frame(const AnimationFrame& frame) { m_frames.push_back(frame); }
    void set_frame_size(zorva::math::Dimensions2<int> size) { m_frame_size = size; }
};

} // namespace zorva::lumo
