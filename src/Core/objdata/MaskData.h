// A mask the level designer paints over a larger picture (typically a level's background): one
// alpha per pixel, which turns the painted region into an object of its own. The mask registers
// a static object and a presentation under its name and gives their picture, the cut-out image.
// The object-data reader keeps the masks and saves them in "mask_data.dat"; the editor paints
// them expanded to the picture's size, and they are compacted to their painted box otherwise.
#pragma once

#include "zorva/factory/StreamName.h"
#include "zorva/io/streams/Object.h"
#include "zorva/math/Dimensions2.h"
#include "zorva/math/Point2.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Lumo {
class Image;
class MemoryImage;
} // namespace Lumo
namespace zorva::game::logic {
class ObjsDataManager;
}

namespace zorva::game::core {

class ObjsDataReader;

class MaskData : public io::Object {
public:
    // Filled by read.
    MaskData();
    // A new mask over the picture placed at image_pos: no cells yet.
    MaskData(const std::string& name, const math::Point2<float>& anchor,
             std::shared_ptr<Lumo::Image> image, const math::Point2<float>& image_pos);
    // Every field; the two images shared, the cells copied.
    MaskData(const MaskData& other);
    MaskData& operator=(const MaskData&) = delete;

    // Compacts the mask first, so a saved mask is always compacted.
    void write(io::OStream& stream) const override;
    // A cell count other than width x height, or a negative size, fails the stream and leaves
    // the mask without cells.
    void read(io::IStream& stream) override;

    // Registers the mask's static object and presentation in the reader's data, replacing ones
    // of that name, then compacts.
    void install(ObjsDataReader& reader);
    // The cells cut to the smallest box holding every non-zero one.
    void compact();
    // The cells spread over the whole picture; cells outside it are dropped. Needs the picture.
    void expand();
    // The presentation's junction point, so that the cut-out drawn at the anchor covers the
    // masked region. Without reader or presentation it is reported and skipped.
    void update_junction_point();
    // One brush cell at the picture point: mode 0 raises the cell to the value, mode 1 lowers
    // it; the presentation's painted-cells box grows to hold it. Points outside the picture or
    // the mask, and values that would not move the cell that way, change nothing.
    void paint(const logic::ObjsDataManager& manager, int x, int y, std::uint8_t value, int mode);
    // The cut-out: the picture's pixels of the mask's box with the cells as alphas; none while
    // the mask has no picture.
    void make_image();

    // The picture of a mask read from the file, which the stream does not hold.
    void set_image(std::shared_ptr<Lumo::Image> image);
    void set_reader(ObjsDataReader* reader) { m_reader = reader; }

    ObjsDataReader* reader() const { return m_reader; }
    const std::string& name() const { return m_name; }
    const math::Point2<float>& anchor() const { return m_anchor; }
    const std::shared_ptr<Lumo::Image>& image() const { return m_image; }
    const math::Point2<float>& image_pos() const { return m_image_pos; }
    const std::vector<std::uint8_t>& alphas() const { return m_alphas; }
    const math::Point2<int>& offset() const { return m_offset; }
    const math::Dimensions2<int>& size() const { return m_size; }
    const std::shared_ptr<Lumo::MemoryImage>& cut_image() const { return m_cut_image; }

private:
    // Reports once per mask that an operation needing the picture found none.
    void report_missing_image_(const char* operation);
    std::size_t cell_count_() const;

    ObjsDataReader* m_reader = nullptr;   // where the mask is installed; not owned
    std::string m_name;                   // also its object's name and its presentation's id
    math::Point2<float> m_anchor;         // the object's anchor, where m_image_pos is measured
    std::shared_ptr<Lumo::Image> m_image; // the source picture; none for a mask read from file
    math::Point2<float> m_image_pos;      // where the picture's top-left pixel lies
    std::vector<std::uint8_t> m_alphas;   // one per cell, row by row, m_size wide
    math::Point2<int> m_offset;           // the mask's top-left cell in the picture
    math::Dimensions2<int> m_size;        // cells across and down
    std::shared_ptr<Lumo::MemoryImage> m_cut_image; // rebuilt by make_image
    bool m_missing_image_reported = false;
};

} // namespace zorva::game::core

ZORVA_STREAM_NAME(zorva::game::core::MaskData, "class zorva::game::core::MaskData");
