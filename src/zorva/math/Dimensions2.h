// A width and a height: control, spot, image and grid sizes.
#pragma once

namespace zorva::math {

template <class T>
struct Dimensions2 {
    T width{};
    T height{};

    Dimensions2() = default;
    Dimensions2(T width_, T height_) : width(width_), height(height_) {}

    bool operator==(const Dimensions2&) const = default;
};

} // namespace zorva::math
