/*
 * Saves a brush stroke to its file and loads it back. save_brush_stroke passes write to the
 * object-file writer as a callback; load_brush_stroke opens the stream and passes it to read. The
 * two must mirror each other field by field, including the swap of angles and alphas.
 */
#include "logic/objdata/strokes/BrushStroke.h"

#include "lumo/resources/PakIFStream.h"
#include "zorva/io/files/safe_files.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"

#include <cstdint>
#include <utility>

namespace zorva::game::logic {

void BrushStroke::write(io::OStream& stream) const {
    stream << std::uint8_t(0) << std::int32_t(size.width) << std::int32_t(size.height);
    brush.write(stream);
    // The key record writes angles before alphas; the stroke file has them the other way round.
    AnimationKeys stored = keys;
    std::swap(stored.angles, stored.alphas);
    stored.write(stream);
}

bool BrushStroke::read(io::IStream& stream) {
    // Everything is read into a fresh stroke and moved over at the end, so an early return leaves
    // this one untouched.
    BrushStroke fresh;
    std::uint8_t version = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    stream >> version >> width >> height;
    if (stream.fail() || !fresh.brush.read(stream))
        return false;
    fresh.keys.read(stream);
    if (stream.fail())
        return false;
    // Undoes the swap made by write, after the key record has filled the lists in its own order.
    std::swap(fresh.keys.angles, fresh.keys.alphas);
    fresh.size = {width, height};
    *this = std::move(fresh);
    return true;
}

bool save_brush_stroke(const std::string& path, const BrushStroke& stroke) {
    return io::save_object_file(path.c_str(), [&](io::OStream& out) { stroke.write(out); });
}

bool load_brush_stroke(const std::string& path, BrushStroke& stroke) {
    lumo::PakIFStream stream(path);
    if (!stream.is_open() || stream.fail())
        return false;
    return stroke.read(stream);
}

} // namespace zorva::game::logic
