// A text element struck through: a pen travels along each line in turn, top to bottom,
// revealing a cross image from the line's left edge, then the lines and the pen fade out.
#pragma once

#include "gui/effects/ElementDisappearance.h"
#include "zorva/math/Dimensions2.h"
#include "zorva/math/Point2.h"

#include <memory>
#include <string>
#include <vector>

namespace Lumo {
class Image;
}

namespace zorva::game::gui {

class DisappearanceByCross : public ElementDisappearance {
public:
    struct Params {
        float cross_time = 1.0f; // striking through every line
        float alpha_dst = 0.0f;
        float alpha_speed = 255.0f;
        float instrument_alpha_dst = 0.0f;
        float instrument_alpha_speed = 255.0f;
        math::Point2<int> instrument_shift; // of the pen image from the pen tip
    };

    // The common skin's block counts only with "cross_time", "alpha_dst" and "alpha_speed";
    // false, with nothing read, without them. The pen's fade defaults to the lines'.
    static bool load_params(const std::string& block_path, Params& params);

    // The lines top to bottom; either image may be empty, which leaves out its drawing.
    DisappearanceByCross(const math::Dimensions2<int>& element_size,
                         std::vector<std::shared_ptr<Lumo::Image>> lines,
                         std::shared_ptr<Lumo::Image> cross_image,
                         std::shared_ptr<Lumo::Image> instrument_image, const Params& params);

    void update(float dt) override;
    void draw(Lumo::Graphics& g, const math::Point2<int>& point) override;
    void draw(Lumo::Graphics& g, const math::Point2<float>& point) override;
    // At the pen tip the last draw found; the point and the whole-pixel choice are not used.
    void draw_instrument(Lumo::Graphics& g, const math::Point2<float>& point,
                         bool whole_pixels) override;
    bool finished() override;

    // 0 while striking, 1 while fading.
    int state() const { return m_state; }
    float progress() const { return m_progress; }
    const math::Point2<float>& instrument_position() const { return m_instrument_position; }

private:
    void draw_lines(Lumo::Graphics& g, const math::Point2<float>& point);

    int m_state = 0;
    math::Dimensions2<int> m_element_size;
    std::vector<std::shared_ptr<Lumo::Image>> m_lines;
    std::shared_ptr<Lumo::Image> m_cross_image;
    std::shared_ptr<Lumo::Image> m_instrument_image;
    float m_progress = 0.0f; // 0 to 1 over every line
    float m_alpha = 255.0f;
    float m_instrument_alpha = 255.0f;
    Params m_params;
    math::Point2<float> m_instrument_position; // the pen tip, written by every draw
};

} // namespace zorva::game::gui
