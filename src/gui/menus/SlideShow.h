// Two drawing pieces of the menu screens, configured from skin paths:
// - SlideShow: numbered pictures, each with a text, cross-faded one into the next on the step's
//   time. The credits screen owns one. Its settings are the common skin's, its texts the
//   language skin's; the texts are laid out and drawn into pictures once, at the load, so that a
//   frame only blits.
// - load_positioned_strings: a numbered list of one-line texts of the language skin, each with
//   its own position, angle, font and colour; draw_spots and update_spots run such a list. The
//   main menu shows its free-standing texts so.
#pragma once

#include "Core/images/ShadowImagesCache.h"
#include "zorva/math/Box2.h"
#include "zorva/math/Point2.h"

#include <memory>
#include <string>
#include <vector>

namespace Lumo {
class Graphics;
class Image;
class MemoryImage;
} // namespace Lumo

namespace zorva::lumo {
class StringSpot;
}

namespace zorva::game::gui {

class SlideShow {
public:
    SlideShow();
    ~SlideShow();
    SlideShow(const SlideShow&) = delete;
    SlideShow& operator=(const SlideShow&) = delete;

    // The show of the path: empty when the path has no "slide_time", and then nothing else is
    // read; otherwise the slides "slide0", "slide1" and on in "images_dir", up to the first
    // picture missing, each with its text "slide0", "slide1" and on under the path.
    void load(const std::string& path);
    // Seconds. The current slide fades in over alpha_inc_time; after slide_time the next one
    // starts over it, the last one followed by the first.
    void update(float dt);
    // The slide fading out, then the current one, each picture at the picture position and its
    // text centred in the text box.
    void draw(Lumo::Graphics& g);

    int slide_count() const { return static_cast<int>(m_text_images.size()); }
    int current() const { return m_current; }
    // -1 while none fades out.
    int previous() const { return m_previous; }
    // 0 to 255: the current slide's opacity.
    float alpha() const { return m_alpha; }
    const std::string& images_dir() const { return m_images_dir; }
    const math::Point2<int>& image_position() const { return m_image_position; }
    const math::Box2<int>& text_box() const { return m_text_box; }
    const std::shared_ptr<Lumo::MemoryImage>& text_image(int slide) const;

private:
    // The slide's picture and its text at their places with that opacity.
    void draw_slide_(Lumo::Graphics& g, int slide, int alpha) const;

    core::ShadowImagesCache m_images; // the slides' pictures, kept for the show's life
    std::string m_images_dir;         // the folder of the pictures
    float m_alpha_inc_time = 0;       // seconds of a fade-in
    float m_slide_time = 0;           // seconds before the next slide starts
    math::Point2<int> m_image_position;
    math::Box2<int> m_text_box;
    std::vector<std::shared_ptr<Lumo::MemoryImage>> m_text_images; // one per slide, drawn once
    std::vector<std::shared_ptr<Lumo::Image>> m_pictures;          // the cache's, by slide
    int m_current = 0;                                             // the slide fading in or shown
    int m_previous = -1; // the slide fading out; -1 for none
    float m_alpha = 0;   // the current slide's opacity, 0 to 255
    float m_time = 0;    // seconds since the current slide started
};

using PositionedStrings = std::vector<std::shared_ptr<lumo::StringSpot>>;

// The strings "string0", "string1" and on under the path, up to the first without a
// "position"; a string that has one needs an "angle" too, else the skin's read error is raised.
PositionedStrings load_positioned_strings(const std::string& path);
void draw_spots(const PositionedStrings& spots, Lumo::Graphics& g);
// Seconds.
void update_spots(const PositionedStrings& spots, float dt);

} // namespace zorva::game::gui
