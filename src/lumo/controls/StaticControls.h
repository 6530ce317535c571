// The passive elements of a screen: a text, an image or a filled rectangle that sits in the
// control tree, takes its rectangle from its skin path like every control and draws itself, but
// takes no input of its own. All keep their properties in the language property manager.
#pragma once

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/geometry/Rect.h"
#include "lumo/controls/Control.h"

#include <memory>
#include <string>

namespace Lumo {
class Font;
class Image;
} // namespace Lumo

namespace zorva::lumo {

class ImageSpot;
class TextSpot;

class BasicStatic : public Control {
public:
    BasicStatic();
    explicit BasicStatic(const std::string& skin_path);
    BasicStatic(Control* parent, const std::string& skin_path);
    ~BasicStatic() override;

    // True lets the mouse through to whatever lies below (the widget loses the mouse flag).
    void set_ignore_mouse(bool ignore);
};

// A text spot in the control's own coordinates, wrapped at the control's width.
class StaticText : public BasicStatic {
public:
    StaticText();
    // With a skin path: size, text, font and colour from the skin.
    explicit StaticText(const std::string& skin_path);
    explicit StaticText(Control* parent);
    StaticText(Control* parent, const std::string& skin_path);
    ~StaticText() override;

    // Restarts the typewriter.
    void set_text(const std::wstring& text);
    const std::wstring& text() const;
    void set_font(Lumo::Font* font);
    void set_color(const Lumo::Color& color);
    // Alignments, paragraph offset and the other settings are made on the spot itself.
    TextSpot& spot();
    // The control becomes exactly as large as its text wrapped at its current width.
    void fit_to_text();

    // The typewriter; the owner advances it with update.
    void set_appearance(int chars_per_step, float step_time);
    void update(float dt) override;
    bool finished() const;
    int visible_chars() const;
    void show_all();

protected:
    void on_draw(Lumo::Graphics& g) override;
    // The spot takes every size the control is given.
    void correct_dimensions(math::Dimensions2<int>& size) override;

private:
    void load_(const std::string& path);

    struct Impl_;
    std::unique_ptr<Impl_> m_impl;
};

// An image spot the size of the control: a larger image shows only its top-left part.
class StaticImage : public BasicStatic {
public:
    StaticImage();
    // The image named by the skin path.
    explicit StaticImage(const std::string& skin_path);
    explicit StaticImage(Control* parent);
    StaticImage(Control* parent, const std::string& skin_path);
    ~StaticImage() override;

    bool is_visually_editable() override;

    // Loads the image again only for another path.
    void set_image_path(const std::string& path);
    const std::string& image_path() const;
    // Not null: the control takes the image's size.
    void set_image(Lumo::Image* image);
    void set_image(std::shared_ptr<Lumo::Image> image);
    Lumo::Image* image() const;
    math::Dimensions2<int> image_size() const;
    void set_scale(float scale);
    float scale() const;
    void set_mirror(bool mirror);
    bool mirror() const;

protected:
    void on_draw(Lumo::Graphics& g) override;
    void on_dimensions_changed() override;

private:
    void load_image_();
    void fit_to_image_(Lumo::Image* image);

    struct Impl_;
    std::unique_ptr<Impl_> m_impl;
};

// A filled rectangle in the control's coordinates; it may reach beyond the control.
class StaticFillRect : public BasicStatic {
public:
    explicit StaticFillRect(const std::string& skin_path);
    explicit StaticFillRect(Control* parent);
    StaticFillRect(Control* parent, const std::string& skin_path);
    ~StaticFillRect() override;

    void set_color(const Lumo::Color& color);
    const Lumo::Color& color() const { return m_color; }
    // The control takes the rectangle's size; its position stays.
    void set_rect(const Lumo::Rect& rect);
    math::Dimensions2<int> rect_dimensions() const;

protected:
    void on_draw(Lumo::Graphics& g) override;

private:
    Lumo::Color m_color{0, 0, 0, 255};
    Lumo::Rect m_rect; // filled, in the control's coordinates
};

} // namespace zorva::lumo
