// pixman (the compositing library under cairo and the X server) as the benchmarks' stronger peer:
// pictures over the benchmarks' own pixel words and the composites they time beside ours. pixman
// works on premultiplied pixels and ours are straight, so only speeds are compared, never values.
#pragma once

#include <pixman.h>

#include <cstdint>

namespace lumo_tools {

// A solid colour, straight channels 0 to 255: a type of its own, so that four numbers can never
// be taken for the words, width and height of a picture over pixels.
struct PixmanSolid {
    std::uint32_t red = 0;
    std::uint32_t green = 0;
    std::uint32_t blue = 0;
    std::uint32_t alpha = 255;
};

class PixmanPicture {
public:
    // Over words the caller keeps: width · height, rows without gaps; alpha false reads the top
    // byte as padding. Not ok without words or with an empty size (pixman would draw through an
    // empty picture or pixels of its own, and the figure would time nothing).
    PixmanPicture(std::uint32_t* words, int width, int height, bool alpha = true);
    // Over pixels of any of pixman's formats the caller keeps, rows stride bytes apart (a
    // multiple of 4, as pixman asks); not ok as above.
    PixmanPicture(void* pixels, pixman_format_code_t format, int width, int height, int stride);
    // A fill's source or a constant mask.
    explicit PixmanPicture(const PixmanSolid& colour);
    ~PixmanPicture();
    PixmanPicture(const PixmanPicture&) = delete;
    PixmanPicture& operator=(const PixmanPicture&) = delete;

    pixman_image_t* get() const { return m_image; }
    bool ok() const { return m_image != nullptr; }

    // Destination pixel (x, y) samples this picture at (x · scale_x, y · scale_y).
    void scale(double scale_x, double scale_y, pixman_filter_t filter);
    // As scale, each row read from its right end: a picture width · scale_x wide drawn mirrored
    // into a destination width wide.
    void scale_mirrored(double width, double scale_x, double scale_y, pixman_filter_t filter);
    // This picture drawn with its top-left corner at (x, y) of the destination.
    void translate(double x, double y, pixman_filter_t filter);
    // This picture turned by the angle (radians) about the destination point (x, y).
    void rotate(double angle, double x, double y, pixman_filter_t filter);
    // What is read beyond the picture's edges (pixman's default is NONE, transparent).
    void set_repeat(pixman_repeat_t repeat);

private:
    void set_(const pixman_f_transform& destination_to_source, pixman_filter_t filter);

    pixman_image_t* m_image = nullptr;
};

// One composite of the destination's whole width · height.
void pixman_composite(pixman_op_t op, const PixmanPicture& source, const PixmanPicture* mask,
                      const PixmanPicture& dest, int width, int height);

} // namespace lumo_tools
