// Four margins around a widget's area (left, top, right, bottom).
#pragma once

#include <cstdint>

namespace Lumo {

class Insets {
public:
    Insets() = default;
    Insets(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
        : m_left(left), m_top(top), m_right(right), m_bottom(bottom) {}

    bool operator==(const Insets&) const = default;

    std::int32_t m_left = 0;
    std::int32_t m_top = 0;
    std::int32_t m_right = 0;
    std::int32_t m_bottom = 0;
};

} // namespace Lumo
