// Where presented frames go: the headless backend keeps them readable, the SDL backend shows
// them in the game window, letterboxed from the logical size.
#pragma once

#include <cstdint>

namespace win {

class Presenter {
public:
    virtual ~Presenter() = default;
    // 0xAARRGGBB words, width · height, rows without gaps.
    virtual void present(const std::uint32_t* pixels, std::int32_t width, std::int32_t height) = 0;
};

// The SDL presenter; null when SDL cannot open a window (the frame is then only kept).
Presenter* sdl_presenter();

} // namespace win
