// A recorded brush stroke as its data file ("brush_data.dat") keeps it: the cel size of the
// picture it was recorded over, the soft brush, and the timed points the brush went through. The
// brush effect replays and records these; the demo tools write them. After the object-stream
// header the fields are plain little-endian values without object framing.
#pragma once

#include "lib/brush/BrushParams.h"
#include "logic/objdata/presentations/AnimationKeys.h"
#include "zorva/math/Dimensions2.h"

#include <string>

namespace zorva::io {
class IStream;
class OStream;
} // namespace zorva::io

namespace zorva::game::logic {

struct BrushStroke {
    // A version byte, the size, the brush, then the key lists: positions, alphas, angles (the
    // file keeps alphas before angles). Only the positions mean anything to a stroke.
    void write(io::OStream& stream) const;
    // False, leaving this stroke as it was, when the stream ran short or failed.
    bool read(io::IStream& stream);

    bool operator==(const BrushStroke&) const = default;

    math::Dimensions2<int> size; // the picture's cel size when the stroke was saved
    lib::BrushParams brush;      // the brush it was painted with
    AnimationKeys keys;          // positions as (time, x, y) in that picture's pixels
};

// Through the safe writer: the old file stays whole when the new one cannot be written. False
// then, with the reason logged.
bool save_brush_stroke(const std::string& path, const BrushStroke& stroke);
// From the resource archive, else the disk. False, leaving the stroke as it was, when the file
// cannot be opened or is not whole.
bool load_brush_stroke(const std::string& path, BrushStroke& stroke);

} // namespace zorva::game::logic
