// An image that draws nothing and writes down every drawing call the context makes, one text
// per call, so that tests can check the context's routing.
#pragma once

#include "framework/graphics/images/Image.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace Lumo::testing {

// Each drawing override starts a fresh entry with record() and streams its arguments into it;
// take() closes the last entry and hands over the list. Nothing is clipped or checked here, so the
// text shows what the context passed. Changing a format breaks the strings the tests compare with.
class RecordingImage : public Image {
public:
    // Sets the size fields directly and allocates no pixels here; a context takes its starting
    // clip from this size.
    RecordingImage(std::int32_t width, std::int32_t height) {
        m_width = width;
        m_height = height;
    }

    // Read from a plain field, so a test can switch the answer while a context is alive.
    bool is_3d_screen() const override { return m_3d_screen; }
    void fill_rect(const Rect& rect, const Color& color, std::int32_t mode) override {
        record() << "fill " << text(rect) << ' ' << text(color) << " m" << mode;
    }
    void draw_rect(const Rect& rect, const Color& color, std::int32_t mode) override {
        record() << "rect " << text(rect) << ' ' << text(color) << " m" << mode;
    }
    // Doubles print with the stream's default six significant digits, so 10.0 appears as 10.
    void draw_line(double x1, double y1, double x2, double y2, const Color& color,
                   std::int32_t mode) override {
        record() << "line " << x1 << ',' << y1 << ',' << x2 << ',' << y2 << ' ' << text(color)
                 << " m" << mode;
    }
    void blit(Image* source, std::int32_t x, std::int32_t y, const Rect& source_rect,
              const Color& color, std::int32_t mode) override {
        record() << "blit " << name(source) << " at " << x << ',' << y << " from "
                 << text(source_rect) << ' ' << text(color) << " m" << mode;
    }
    void blit_f(Image* source, float x, float y, const Rect& source_rect, const Rect& clip,
                const Color& color, std::int32_t mode) override {
        record() << "blit_f " << name(source) << " at " << x << ',' << y << " from "
                 << text(source_rect) << " clip " << text(clip) << ' ' << text(color) << " m"
                 << mode;
    }
    // The unnamed clip, colour and mode are not written down, so tests can't check them for a
    // rotated draw.
    void blit_rotated(Image* source, float x, float y, const Rect& source_rect, const Rect&,
                      const Color&, std::int32_t, double angle, float centre_x,
                      float centre_y) override {
        record() << "rotated " << name(source) << " at " << x << ',' << y << " from "
                 << text(source_rect) << " angle " << angle << " centre " << centre_x << ','
                 << centre_y;
    }
    // The word fast appears only when the flag is set. Colour and mode are left out.
    void blit_stretched(Image* source, const Rect& dest_rect, const Rect& source_rect,
                        const Rect& clip, const Color&, std::int32_t, bool fast) override {
        record() << "stretched " << name(source) << " to " << text(dest_rect) << " from "
                 << text(source_rect) << " clip " << text(clip) << (fast ? " fast" : "");
    }
    // The matrix is not recorded, so a test learns just that this route was taken, where, and from
    // which source rectangle.
    void blit_matrix(Image* source, float x, float y, const Matrix3x3&, const Rect&, const Color&,
                     std::int32_t, const Rect& source_rect, bool) override {
        record() << "matrix " << name(source) << " at " << x << ',' << y << " from "
                 << text(source_rect);
    }
    void blit_mirror(Image* source, std::int32_t x, std::int32_t y, const Rect& source_rect,
                     const Color&, std::int32_t) override {
        record() << "mirror " << name(source) << " at " << x << ',' << y << " from "
                 << text(source_rect);
    }
    // The destination width is written as given and may be negative, as in (105,80,-10,40).
    void blit_stretched_mirror(Image* source, const Rect& dest_rect, const Rect& source_rect,
                               const Rect&, const Color&, std::int32_t, bool) override {
        record() << "stretched_mirror " << name(source) << " to " << text(dest_rect) << " from "
                 << text(source_rect);
    }

    static std::string text(const Rect& r) {
        std::ostringstream out;
        out << '(' << r.m_x << ',' << r.m_y << ',' << r.m_width << ',' << r.m_height << ')';
        return out.str();
    }
    // Components are in the order red, green, blue, alpha, unlike the packed form, which has alpha
    // first.
    static std::string text(const Color& c) {
        std::ostringstream out;
        out << "c" << c.m_red << '.' << c.m_green << '.' << c.m_blue << '.' << c.m_alpha;
        return out.str();
    }
    std::string name(Image* image) const { return image->m_file_path; }

    // Each call's text; the stream of the newest one.
    std::ostringstream& record() {
        // The previous entry can be stored only now: its override wrote to the stream after
        // record() had returned.
        flush();
        m_pending = std::make_unique<std::ostringstream>();
        // The reference stays valid until the next record(), flush() or take() destroys the
        // stream.
        return *m_pending;
    }
    void flush() {
        // Without a pending stream there is nothing to store, so a second flush() adds no empty
        // entry.
        if (m_pending)
            m_calls.push_back(m_pending->str());
        m_pending.reset();
    }
    std::vector<std::string> take() {
        // The newest call is still in its stream and would be missing from the list without this.
        flush();
        std::vector<std::string> calls;
        // The swap leaves m_calls empty for the next round of draws.
        calls.swap(m_calls);
        return calls;
    }

    bool m_3d_screen = false; // answers as the display's 3D screen image
    // Finished entries, oldest first; the newest call may still be in m_pending.
    std::vector<std::string> m_calls;
    std::unique_ptr<std::ostringstream> m_pending;
};

} // namespace Lumo::testing
