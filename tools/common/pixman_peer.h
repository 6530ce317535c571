// pixman (the compositing library under cairo and the X server) as the benchmarks' stronger peer:
// pictures over the benchmarks' own pixel words and the composites they time beside ours. pixman
// works on premultiplied pixels and ours are straight, so only speeds are compared, never values.
#pragma once

#include <pixman.h>

#include <cstdint>

namespace lumo_tools {

class PixmanPicture {
public:
    // Over words the caller keeps: width · height, rows without gaps; alpha false reads the top
    // byte as padding.
    PixmanPicture(std::uint32_t* words, int width, int height, bool alpha = true);
    // A solid colour (straight channels 0 to 255), as a fill's source or a constant mask.
    PixmanPicture(std::uint32_t red, std::uint32_t green, std::uint32_t blue, std::uint32_t alpha);
    ~PixmanPicture();
    PixmanPicture(const PixmanPicture&) = delete;
    PixmanPicture& operator=(const PixmanPicture&) = delete;

    pixman_image_t* get() const { return m_image; }
    bool ok() const { return m_image != nullptr; }

    // Destination pixel (x, y) samples this picture at (x · scale_x, y · scale_y).
    void scale(double scale_x, double scale_y, pixman_filter_t filter);
    // This picture drawn with its top-left corner at (x, y) of the destination.
    void translate(double x, double y, pixman_filter_t filter);
    // This picture turned by the angle (radians) about the destination point (x, y).
    void rotate(double angle, double x, double y, pixman_filter_t filter);

private:
    void set_(const pixman_f_transform& destination_to_source, pixman_filter_t filter);

    pixman_image_t* m_image = nullptr;
};

// One composite of the destination's whole width · height.
void pixman_composite(pixman_op_t op, const PixmanPicture& source, const PixmanPicture* mask,
                      const PixmanPicture& dest, int width, int height);

} // namespace lumo_tools
