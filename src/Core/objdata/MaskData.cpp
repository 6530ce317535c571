/*
 * Holds a mask as a box of alpha cells laid over a picture, and builds from both a cut-out image
 * whose alpha is the cells. The cells lie row by row, and the methods that index them first check
 * that width times height equals their number. compact trims the box and expand widens it to the
 * whole picture; both then rebuild the cut-out and the junction point, while paint changes a
 * single cell in place. install registers the mask with the objects data and has to come before
 * the junction point can be updated.
 */
#include "Core/objdata/MaskData.h"

#include "Core/objdata/ObjsDataReader.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/geometry/Rect.h"
#include "framework/graphics/images/Image.h"
#include "framework/graphics/images/MemoryImage.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/objects/StaticObjData.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "zorva/factory/Factory.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/string_vector.h"
#include "zorva/log/LogChannel.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zorva::game::core {

namespace {

// The designers' messages are in code page 1251, as every narrow text.
// "Маска не установлена: "
constexpr const char* k_not_installed =
    "\xCC\xE0\xF1\xEA\xE0 \xED\xE5 \xF3\xF1\xF2\xE0\xED\xEE\xE2\xEB\xE5\xED\xE0: ";
// "Маска без картинки: "
constexpr const char* k_no_picture =
    "\xCC\xE0\xF1\xEA\xE0 \xE1\xE5\xE7 \xEA\xE0\xF0\xF2\xE8\xED\xEA\xE8: ";

// Every program that can meet a mask links this unit, so the factory is there at start-up.
Factory<MaskData, 3> g_mask_data_factory;

// Cells are read in slices, so that a damaged count cannot claim more memory than the data
// holds.
constexpr std::size_t k_cells_slice = 64 * 1024;

// Sizes and offsets come from the masks file: sums stay inside the int range.
int clamped_(std::int64_t value) {
    // The sum is formed in 64 bits and cut here: 2147483647 + 3 gives 2147483647 instead of
    // overflowing.
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

// A float truncated as a cast would, kept inside the int range (NaN gives 0).
int truncated_(float value) {
    // NaN would pass through the clamp unchanged, and converting it to an integer is undefined.
    if (std::isnan(value))
        return 0;
    // Clamped as double because a float cannot hold 2147483647 exactly. -2.7 gives -2, and 3e9
    // gives 2147483647.
    return clamped_(static_cast<std::int64_t>(std::clamp<double>(
        std::trunc(value), std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
}

} // namespace

MaskData::MaskData() = default;

MaskData::MaskData(const std::string& name, const math::Point2<float>& anchor,
                   std::shared_ptr<Lumo::Image> image, const math::Point2<float>& image_pos)
    : m_name(name), m_anchor(anchor), m_image(std::move(image)), m_image_pos(image_pos) {}

MaskData::MaskData(const MaskData& other)
    : io::Object(other), m_reader(other.m_reader), m_name(other.m_name), m_anchor(other.m_anchor),
      m_image(other.m_image), m_image_pos(other.m_image_pos), m_alphas(other.m_alphas),
      m_offset(other.m_offset), m_size(other.m_size), m_cut_image(other.m_cut_image),
      m_missing_image_reported(other.m_missing_image_reported) {}

// A box with a zero or negative side counts as 0 cells, so it agrees with an empty cell vector.
std::size_t MaskData::cell_count_() const {
    if (m_size.width <= 0 || m_size.height <= 0)
        return 0;
    return static_cast<std::size_t>(m_size.width) * static_cast<std::size_t>(m_size.height);
}

void MaskData::write(io::OStream& stream) const {
    // A saved mask is compacted in place, as the editor expects of every mask once saved; masks
    // are always made on the heap, never as constants.
    const_cast<MaskData*>(this)->compact();
    // The order here must match read. The cell count precedes the cells and the box follows them,
    // so read can compare the two only at the end. The picture itself is not written.
    stream << std::uint8_t(0);
    stream.write_string(m_name);
    stream << m_anchor.x << m_anchor.y << m_image_pos.x << m_image_pos.y;
    stream << static_cast<std::int32_t>(m_alphas.size());
    stream.write(m_alphas.data(), m_alphas.size());
    stream << m_offset.x << m_offset.y << m_size.width << m_size.height;
}

// Fills the fields only: the cut-out image is not built here, nor is the picture touched.
void MaskData::read(io::IStream& stream) {
    std::uint8_t version = 0;
    stream >> version;
    stream.read_string(m_name);
    stream >> m_anchor.x >> m_anchor.y >> m_image_pos.x >> m_image_pos.y;
    std::int32_t count = 0;
    // Cleared before the count is read, so a failed count leaves no old cells behind.
    m_alphas.clear();
    if (!io::read_vector_count(stream, count))
        return;
    // The vector grows only as data arrives: 150000 cells are read as 65536, 65536 and 18928. A
    // short slice drops all the cells.
    for (std::size_t left = static_cast<std::size_t>(count); left > 0;) {
        const std::size_t slice = std::min(left, k_cells_slice);
        const std::size_t start = m_alphas.size();
        m_alphas.resize(start + slice);
        if (!stream.read(m_alphas.data() + start, slice)) {
            m_alphas.clear();
            return;
        }
        left -= slice;
    }
    stream >> m_offset.x >> m_offset.y >> m_size.width >> m_size.height;
    if (stream.fail())
        return;
    // The signs are checked apart from the product, since -3 by -4 would also give 12. The product
    // is taken in 64 bits so that large sides cannot overflow.
    const bool consistent = m_size.width >= 0 && m_size.height >= 0 &&
                            static_cast<std::int64_t>(m_size.width) * m_size.height ==
                                static_cast<std::int64_t>(m_alphas.size());
    if (!consistent) {
        m_alphas.clear();
        m_size = {};
        // Marks the stream as failed, so the caller sees a mismatched box like any other read
        // error.
        stream.setstate(io::Stream::k_failure);
    }
}

// Enters an object and a presentation under the mask's name, replacing entries already there. Only
// the reader's address is kept, so the reader must outlive later calls that update the junction
// point.
void MaskData::install(ObjsDataReader& reader) {
    m_reader = &reader;
    const BasicStrDup name(m_name);
    const std::shared_ptr<logic::ObjsDataManager::Data> data = reader.objs_data_manager().data();
    auto obj_data = std::make_shared<logic::StaticObjData>();
    obj_data->setup(name, name);
    data->objs[name] = obj_data;
    auto presentation = std::make_shared<logic::PresentationData>();
    presentation->set_id_and_file_name(name, m_name);
    data->presentations[name] = presentation;
    // Has to be last: it ends in update_junction_point, which looks up the presentation just
    // stored.
    compact();
}

// Cuts empty columns and rows off the four sides and moves the offset so that the remaining cells
// keep their place on the picture. For a 5 by 4 box at (10, 20) with cells set only in columns 1
// and 2 of row 3, left is 1, right 3, top 3 and bottom 4, which gives a 2 by 1 box at (11, 23).
void MaskData::compact() {
    const int width = m_size.width;
    const int height = m_size.height;
    // The lambdas below index without checks, so a box that does not match its cells is left as it
    // is.
    if (width < 0 || height < 0 || cell_count_() != m_alphas.size())
        return;
    auto cell = [&](int c, int r) {
        return m_alphas[static_cast<std::size_t>(c) + static_cast<std::size_t>(r) * width];
    };
    auto column_empty = [&](int c) {
        for (int r = 0; r < height; ++r)
            if (cell(c, r))
                return false;
        return true;
    };
    auto row_empty = [&](int r) {
        for (int c = 0; c < width; ++c)
            if (cell(c, r))
                return false;
        return true;
    };
    int left = 0;
    while (left < width && column_empty(left))
        ++left;
    int top = 0;
    while (top < height && row_empty(top))
        ++top;
    int right = width;
    // Stopping at left matters for a mask with no set cell: left has already reached width, and
    // the size becomes 0 instead of negative.
    while (right > left && column_empty(right - 1))
        --right;
    int bottom = height;
    while (bottom > top && row_empty(bottom - 1))
        --bottom;
    std::vector<std::uint8_t> cells;
    cells.reserve(static_cast<std::size_t>(right - left) * static_cast<std::size_t>(bottom - top));
    for (int r = top; r < bottom; ++r)
        for (int c = left; c < right; ++c)
            cells.push_back(cell(c, r));
    m_alphas = std::move(cells);
    m_offset = {clamped_(std::int64_t(m_offset.x) + left),
                clamped_(std::int64_t(m_offset.y) + top)};
    m_size = {right - left, bottom - top};
    // Both calls read the new box, so they follow the assignments above.
    make_image();
    update_junction_point();
}

// Lets paint reach the whole picture, since paint ignores points outside the box. Cells keep their
// place on the picture, and the added ones are 0.
void MaskData::expand() {
    if (!m_image) {
        report_missing_image_("expand");
        return;
    }
    const int width = std::max(m_image->get_width(), 0);
    const int height = std::max(m_image->get_height(), 0);
    std::vector<std::uint8_t> cells(static_cast<std::size_t>(width) * height, 0);
    // If the old box does not match its cells, nothing is copied and the mask starts empty.
    if (cell_count_() == m_alphas.size()) {
        for (int r = 0; r < m_size.height; ++r) {
            const std::int64_t y = std::int64_t(m_offset.y) + r;
            if (y < 0 || y >= height)
                continue;
            // Cells that lie off the picture are dropped: with an x offset of -2, columns 0 and 1
            // are lost. On a picture 100 wide, cell (1, 0) of a box at (10, 20) goes to (11, 20),
            // index 2011.
            for (int c = 0; c < m_size.width; ++c) {
                const std::int64_t x = std::int64_t(m_offset.x) + c;
                if (x < 0 || x >= width)
                    continue;
                cells[static_cast<std::size_t>(x + y * width)] =
                    m_alphas[static_cast<std::size_t>(c) +
                             static_cast<std::size_t>(r) * static_cast<std::size_t>(m_size.width)];
            }
        }
    }
    m_alphas = std::move(cells);
    m_offset = {0, 0};
    m_size = {width, height};
    make_image();
    update_junction_point();
}

// The junction point is the anchor measured from the corner of the cell box, so it must follow
// each change of the offset. With anchor x 50, picture x 10 and offset x 15 it is 25. Without a
// reader or a presentation this is reported and nothing changes.
void MaskData::update_junction_point() {
    std::shared_ptr<logic::PresentationData> presentation;
    if (m_reader)
        presentation = m_reader->objs_data_manager().presentation_data(BasicStrDup(m_name));
    if (!presentation) {
        ZORVA_EXPECT_MSG(false, k_not_installed + m_name);
        return;
    }
    presentation->junction_point.x = m_anchor.x - (m_image_pos.x + static_cast<float>(m_offset.x));
    presentation->junction_point.y = m_anchor.y - (m_image_pos.y + static_cast<float>(m_offset.y));
}

// x and y are in the same space as the picture's position. Mode 0 only raises a cell to the value
// and mode 1 only lowers it; another mode changes nothing. A point off the picture or outside the
// cell box is ignored.
void MaskData::paint(const logic::ObjsDataManager& manager, int x, int y, std::uint8_t value,
                     int mode) {
    if (!m_image) {
        report_missing_image_("paint");
        return;
    }
    const std::int64_t px = truncated_(m_image_pos.x);
    const std::int64_t py = truncated_(m_image_pos.y);
    if (x < px || x >= px + m_image->get_width() || y < py || y >= py + m_image->get_height())
        return;
    // From the point to the box's own column and row: x 37 with the picture at 10 and an offset of
    // 15 is column 12.
    const std::int64_t cx = x - px - m_offset.x;
    const std::int64_t cy = y - py - m_offset.y;
    if (cx < 0 || cx >= m_size.width || cy < 0 || cy >= m_size.height ||
        cell_count_() != m_alphas.size())
        return;
    const auto i = static_cast<std::size_t>(cx + cy * m_size.width);
    std::uint8_t& cell = m_alphas[i];
    // With a cell of 100, value 150 is taken in mode 0 and ignored in mode 1. An unchanged cell
    // returns here, so the cut-out and the painted box stay as they were.
    if ((mode == 0 && cell < value) || (mode == 1 && cell > value))
        cell = value;
    else
        return;
    // The cell index serves as the pixel index too, which holds only while the cut-out has the
    // size of the box.
    if (m_cut_image && m_cut_image->get_width() == m_size.width &&
        m_cut_image->get_height() == m_size.height) {
        std::uint32_t* bits = m_cut_image->GetBits();
        // Replaces the top byte, the alpha, and keeps the colour: value 0x80 turns 0xFF102030 into
        // 0x80102030.
        bits[i] = (bits[i] & 0x00FFFFFFu) | (std::uint32_t(value) << 24);
        m_cut_image->bits_changed();
    }
    std::shared_ptr<logic::PresentationData> presentation =
        manager.presentation_data(BasicStrDup(m_name));
    if (!presentation) {
        ZORVA_EXPECT_MSG(false, k_not_installed + m_name);
        return;
    }
    // Measured from the picture's corner, not the cell box's, so the painted box does not depend
    // on how the mask is trimmed.
    const int bx = static_cast<int>(x - px);
    const int by = static_cast<int>(y - py);
    math::Box2<int>& box = presentation->painted_cells_box;
    // A box without area holds no cell yet and starts as this one. Right and bottom are exclusive:
    // {5, 5, 6, 6} joined with cell (8, 4) becomes {5, 4, 9, 6}.
    if (box.right - box.left < 1 || box.bottom - box.top < 1) {
        box = {bx, by, bx + 1, by + 1};
        return;
    }
    box = {std::min(box.left, bx), std::min(box.top, by), std::max(box.right, bx + 1),
           std::max(box.bottom, by + 1)};
}

// Without a picture, or with a box that does not match its cells, the old cut-out is dropped
// instead of being left out of date.
void MaskData::make_image() {
    if (!m_image || cell_count_() != m_alphas.size()) {
        m_cut_image.reset();
        return;
    }
    auto cut = std::make_shared<Lumo::MemoryImage>();
    cut->Create(m_size.width, m_size.height);
    // Only the part of the box that lies on the picture is drawn; the rest stays clear.
    const std::int64_t left = std::max<std::int64_t>(m_offset.x, 0);
    const std::int64_t top = std::max<std::int64_t>(m_offset.y, 0);
    const std::int64_t right =
        std::min<std::int64_t>(std::int64_t(m_offset.x) + m_size.width, m_image->get_width());
    const std::int64_t bottom =
        std::min<std::int64_t>(std::int64_t(m_offset.y) + m_size.height, m_image->get_height());
    // False when the box lies wholly off the picture. With an x offset of -3, left is 0 and the
    // drawing starts at column 3 of the cut-out. The block ends the Graphics before the pixels are
    // read below.
    if (right > left && bottom > top) {
        Lumo::Graphics graphics(cut.get());
        graphics.draw_image_part(
            m_image.get(), static_cast<int>(left - m_offset.x), static_cast<int>(top - m_offset.y),
            Lumo::Rect(static_cast<int>(left), static_cast<int>(top),
                       static_cast<int>(right - left), static_cast<int>(bottom - top)));
    }
    cut->m_has_alpha = true;
    std::uint32_t* bits = cut->GetBits();
    // Runs after the drawing because it overwrites the alpha of each pixel with its cell, whatever
    // the drawing left there.
    for (std::size_t i = 0; i < m_alphas.size(); ++i)
        bits[i] = (bits[i] & 0x00FFFFFFu) | (std::uint32_t(m_alphas[i]) << 24);
    cut->bits_changed();
    m_cut_image = std::move(cut);
}

// Does not rebuild the cut-out; make_image, compact or expand does that from the new picture.
// Clearing the flag lets a missing picture be reported once more.
void MaskData::set_image(std::shared_ptr<Lumo::Image> image) {
    m_image = std::move(image);
    m_missing_image_reported = false;
}

void MaskData::report_missing_image_(const char* operation) {
    // One report is enough until set_image is called, as paint may run for many points in a row.
    if (m_missing_image_reported)
        return;
    m_missing_image_reported = true;
    ZORVA_EXPECT_MSG(false, k_no_picture + m_name + " (" + operation + ")");
}

} // namespace zorva::game::core
