// What the display's software cursor looks like: a drawer draws it around a point through a
// drawing context, into the frame or into a cursor save area. The application base hands the
// display a drawer per cursor; the application layer's tick advances it once per fixed step.
#pragma once

#include <cstdint>

namespace Lumo {

class Graphics;
class Image;

class BaseCursorDrawer {
public:
    virtual ~BaseCursorDrawer() = default;
    // Once per fixed step of the application, with the step's length.
    virtual void update(float seconds);
    // Draws the cursor so that (x, y) is its point.
    virtual void draw(Graphics* g, std::int32_t x, std::int32_t y) = 0;
};

// Draws an image centred on the cursor point.
class CursorImageDrawer : public BaseCursorDrawer {
public:
    explicit CursorImageDrawer(Image* image) : m_image(image) {}
    void draw(Graphics* g, std::int32_t x, std::int32_t y) override;

    Image* m_image = nullptr; // not owned; none draws nothing
};

} // namespace Lumo
