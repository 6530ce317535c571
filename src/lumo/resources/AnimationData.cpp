/*
 * Fills the frame list of a flip-book animation, either by cutting an image's grid or by reading a
 * binary file, and writes that file too. Both ways end in the same frames and canvas size, which
 * frame and frame_size then serve. The file holds a spare byte, a count, the frames and last the
 * canvas size; read and write must agree on that order.
 */
#include "lumo/resources/AnimationData.h"

#include "framework/graphics/images/Image.h"
#include "framework/services/archive/pak.h"
#include "lumo/resources/PakIFStream.h"
#include "zorva/io/files/FStream.h"
#include "zorva/io/files/File.h"

#include <algorithm>
#include <cstdint>

namespace zorva::lumo {

namespace {

// The "-2" marker: the real count follows.
constexpr std::int32_t k_count_follows = -2;
// Per frame in the file: a spare byte, the source rectangle and the offset.
constexpr std::streamoff k_frame_bytes = 1 + 4 * 4 + 2 * 4;

// Lives as long as the program, so frame can return a reference to it for an index out of range.
const AnimationFrame k_empty_frame{};

void read_frame(zorva::io::IStream& in, AnimationFrame& frame) {
    std::uint8_t spare = 0;
    std::int32_t values[6] = {};
    in >> spare;
    for (std::int32_t& value : values)
        in >> value;
    // The file has the source's x, y, width and height first and the offset last, while the struct
    // starts with the offset. A frame cut short is left as it was.
    if (in.good())
        frame = AnimationFrame{{values[4], values[5]},
                               Lumo::Rect(values[0], values[1], values[2], values[3])};
}

} // namespace

const AnimationFrame& AnimationFrameList::frame(unsigned index) const {
    return index < m_frames.size() ? m_frames[index] : k_empty_frame;
}

AnimationRegularData::AnimationRegularData(const Lumo::Image& image)
    : AnimationRegularData({image.get_width(), image.get_height()},
                           {image.m_columns, image.m_rows}) {}

AnimationRegularData::AnimationRegularData(zorva::math::Dimensions2<int> image_size,
                                           zorva::math::Dimensions2<int> grid) {
    // At least one column and row, which also keeps the divisions below from dividing by zero.
    const int columns = std::max(grid.width, 1);
    const int rows = std::max(grid.height, 1);
    // Whole pixels only: an image 100 wide in 3 columns gives frames 33 wide, starting at 0, 33
    // and 66.
    m_frame_size = {image_size.width / columns, image_size.height / rows};
    m_frames.reserve(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    for (int column = 0; column < columns; ++column)
        for (int row = 0; row < rows; ++row)
            m_frames.push_back({{0, 0},
                                Lumo::Rect(column * m_frame_size.width, row * m_frame_size.height,
                                           m_frame_size.width, m_frame_size.height)});
}

bool AnimationOptimizedData::read(const std::string& file_path) {
    if (!pak_file_exists(file_path.c_str()))
        return false;
    PakIFStream in(file_path);
    if (!in.is_open())
        return false;
    // Only after the file has opened, so a failed open leaves the former frames in place.
    m_frames.clear();
    m_frame_size = {};

    std::uint8_t spare = 0;
    std::int32_t count = 0;
    in >> spare >> count;
    if (count == k_count_follows)
        in >> count;
    if (in.good() && count != 0) {
        // A count the rest of the file cannot hold is damage: nothing more is read.
        const std::streamoff left = in.bytes_left();
        // At 25 bytes a frame, 100 bytes left allow a count of 4 and refuse 5, before any memory
        // is taken for it.
        if (count < 0 || left < 0 || count > left / k_frame_bytes) {
            // The failed state also keeps the canvas size below from being set, so it stays zero.
            in.setstate(zorva::io::Stream::k_failure);
        } else {
            m_frames.resize(static_cast<std::size_t>(count));
            for (AnimationFrame& frame : m_frames)
                read_frame(in, frame);
        }
    }
    std::int32_t width = 0;
    std::int32_t height = 0;
    in >> width >> height;
    if (in.good())
        m_frame_size = {width, height};
    return true;
}

bool AnimationOptimizedData::write(const std::string& file_path) const {
    zorva::io::OFStream out;
    if (!out.open(file_path.c_str(), k_mode_output | k_mode_truncate, 0))
        return false;
    out << std::uint8_t(0) << static_cast<std::int32_t>(m_frames.size());
    for (const AnimationFrame& frame : m_frames) {
        if (!out.good())
            break;
        out << std::uint8_t(0) << frame.source.m_x << frame.source.m_y << frame.source.m_width
            << frame.source.m_height << frame.offset.x << frame.offset.y;
    }
    out << m_frame_size.width << m_frame_size.height;
    // Taken before the close, which runs even after a failed write; both must succeed.
    const bool written = out.good();
    return out.close() && written;
}

} // namespace zorva::lumo
