// Pictures of the screen: the window as the player sees it, or the widget tree drawn off screen
// into a memory image or a render target. Screen transitions and the inactive-screen drawer take
// them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace Lumo {
class Image;
class MemoryImage;
class RTImage;
} // namespace Lumo

namespace zorva::lumo {

class BasicScreen;

// Draws the window's last frame into the destination, which must have the window's size (a
// runtime error otherwise, and nothing drawn). Without a frame surface the widget tree is drawn
// instead.
void capture_screen(Lumo::Image& destination);

// The frame drawn so far, read where it lies, without drawing anything again: the frame surface,
// or on the 3D path the device's back buffer. Each of the window's rows goes to `row` in turn as
// 0xAARRGGBB words, the alpha as stored. False, with no row handed over, when there is neither.
bool read_drawn_frame(const std::function<void(int y, const std::uint32_t* pixels)>& row);

// Every widget drawn into a new image of the window's size, cleared first.
std::shared_ptr<Lumo::MemoryImage> render_screen_to_memory_image();
std::shared_ptr<Lumo::RTImage> render_screen_to_render_image();

// The screen's control tree drawn off screen into a new image of the control's size, also while
// the control is hidden (it stays hidden). The caller owns the image.
Lumo::MemoryImage* create_screen_image(BasicScreen* screen);
// The same into a new 1024 by 1024 render target, the control at its own position.
Lumo::RTImage* create_screen_render_image(BasicScreen* screen);

} // namespace zorva::lumo
