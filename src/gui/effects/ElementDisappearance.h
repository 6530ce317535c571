// The small effects that animate a task-list element and the hint picture beside the panel:
// the common base, the fade parameters of the skin, the fade in and the fade out, and the bare
// alpha arithmetic that the tooltip renderer and the cursor penalty share. The owner updates an
// effect before drawing it each frame and drops it once it is finished.
#pragma once

#include "zorva/math/Point2.h"

#include <memory>
#include <string>

namespace Lumo {
class Graphics;
class Image;
} // namespace Lumo

namespace zorva::game::gui {

class ElementDisappearance {
public:
    ElementDisappearance() = default;
    virtual ~ElementDisappearance();
    ElementDisappearance(const ElementDisappearance&) = delete;
    ElementDisappearance& operator=(const ElementDisappearance&) = delete;

    virtual void update(float dt) = 0;
    // The top-left corner of the picture (of the element box for the element effects) at the
    // point; the float form while the element moves.
    virtual void draw(Lumo::Graphics& g, const math::Point2<int>& point) = 0;
    virtual void draw(Lumo::Graphics& g, const math::Point2<float>& point) = 0;
    // The moving tool (brush or pen), drawn above every element; nothing here.
    virtual void draw_instrument(Lumo::Graphics& g, const math::Point2<float>& point,
                                 bool whole_pixels);
    virtual bool finished() = 0;
};

// The rate and the target of a fade, in alpha units of 0 to 255.
struct AlphaChangeParams {
    float alpha_dst = 0.0f;   // where the fade counts as finished
    float alpha_speed = 0.0f; // per second
};

// Whether the common skin's block has both "alpha_dst" and "alpha_speed".
bool alpha_params_exist(const std::string& block_path);

// A fade without a picture, for whoever keeps an alpha of its own.
struct AlphaChange {
    AlphaChange() = default;
    AlphaChange(float alpha_, const AlphaChangeParams& params)
        : alpha(alpha_), alpha_dst(params.alpha_dst), alpha_speed(params.alpha_speed) {}

    // Held at 255.
    void increase(float dt);
    bool reached_from_below() const { return alpha_dst <= alpha; }
    // Held at 0.
    void decrease(float dt);
    bool reached_from_above() const { return alpha_dst >= alpha; }

    float alpha = 0.0f;
    float alpha_dst = 0.0f;
    float alpha_speed = 0.0f;
};

// The picture fades in; a target above 255 is never reached.
class AppearanceByAlpha : public ElementDisappearance {
public:
    // "alpha_dst" and "alpha_speed" of the common skin's block, both 255 when missing.
    static AlphaChangeParams load_params(const std::string& block_path);

    AppearanceByAlpha(std::shared_ptr<Lumo::Image> picture, float alpha,
                      const AlphaChangeParams& params);

    void update(float dt) override;
    void draw(Lumo::Graphics& g, const math::Point2<int>& point) override;
    void draw(Lumo::Graphics& g, const math::Point2<float>& point) override;
    bool finished() override;

    float alpha() const { return m_change.alpha; }

private:
    std::shared_ptr<Lumo::Image> m_picture; // may be empty: nothing is drawn
    AlphaChange m_change;                   // the alpha, its target and its rate
};

// The picture fades out; a target below 0 is never reached. It is written straight into the
// drawing's destination image, past the context's translation and clip.
class DisappearanceByAlpha : public ElementDisappearance {
public:
    // "alpha_dst" 0 and "alpha_speed" 255 when missing.
    static AlphaChangeParams load_params(const std::string& block_path);
    // False, with nothing read, unless the block has both values.
    static bool load_params_if_exist(const std::string& block_path, AlphaChangeParams& params);

    DisappearanceByAlpha(std::shared_ptr<Lumo::Image> picture, float alpha,
                         const AlphaChangeParams& params);

    void update(float dt) override;
    void draw(Lumo::Graphics& g, const math::Point2<int>& point) override;
    void draw(Lumo::Graphics& g, const math::Point2<float>& point) override;
    bool finished() override;

    float alpha() const { return m_change.alpha; }

private:
    std::shared_ptr<Lumo::Image> m_picture; // may be empty: nothing is drawn
    AlphaChange m_change;                   // the alpha, its target and its rate
};

// The whole picture written into the destination image of the context with white of that
// alpha, in the normal mode, ignoring the context's translation and clip and cut to the
// destination's own bounds, so a picture partly outside it writes only what lies inside.
void blit_into_destination(Lumo::Graphics& g, Lumo::Image* picture, const math::Point2<int>& point,
                           int alpha);
void blit_into_destination(Lumo::Graphics& g, Lumo::Image* picture,
                           const math::Point2<float>& point, int alpha);

} // namespace zorva::game::gui
