// The logos shown one after another before the game starts: each fades in from the background
// colour, stays, and fades out; then the next one. The sequence runs on a fixed time step per
// drawn frame, not on the real time, so a slow start-up cannot skip a logo. A click or a key
// skips the rest while skipping is allowed. The game's own logo screen fills the queue.
#pragma once

#include "lumo/gui/BasicScreen.h"

#include <functional>
#include <memory>
#include <string>

namespace Lumo {
class Color;
class Graphics;
class Image;
} // namespace Lumo

namespace zorva::lumo {

namespace a3d {
class Animation;
class AnimationRender;
} // namespace a3d

class LogoFaderScreen;

class LogoFaderObject {
public:
    virtual ~LogoFaderObject() = default;
    virtual void update(float dt);
    virtual void draw(Lumo::Graphics& g, float alpha) = 0;
    // Below 0: the screen's hold time applies.
    virtual float display_time(LogoFaderScreen& screen);
};

// Plays its animation through the logo's whole time, which its hold is fitted to.
class A3DLogoFaderObject : public LogoFaderObject {
public:
    explicit A3DLogoFaderObject(std::shared_ptr<a3d::Animation> animation);
    ~A3DLogoFaderObject() override;
    void update(float dt) override;
    void draw(Lumo::Graphics& g, float alpha) override;
    float display_time(LogoFaderScreen& screen) override;

private:
    std::shared_ptr<a3d::AnimationRender> m_render;
};

// Stretched over the whole application, faded through its alpha.
class ImageLogoFaderObject : public LogoFaderObject {
public:
    explicit ImageLogoFaderObject(std::shared_ptr<Lumo::Image> image);
    ~ImageLogoFaderObject() override;
    void draw(Lumo::Graphics& g, float alpha) override;

private:
    std::shared_ptr<Lumo::Image> m_image;
};

// A movie over the whole application under a black veil that fades it; the movie runs on its
// own and the screen's timers decide how long it shows.
class FlashLogoFaderObject : public LogoFaderObject {
public:
    explicit FlashLogoFaderObject(const std::string& movie_path);
    ~FlashLogoFaderObject() override;
    void draw(Lumo::Graphics& g, float alpha) override;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

class LogoFaderScreen : public BasicScreen {
public:
    explicit LogoFaderScreen(ScreenSystem& system);
    ~LogoFaderScreen() override;

    void add_logo(std::shared_ptr<LogoFaderObject> logo);
    void add_a3d_logo(std::shared_ptr<a3d::Animation> animation);
    void add_image_logo(std::shared_ptr<Lumo::Image> image);
    void set_hold_time(float seconds);
    void set_fade_time(float seconds);
    float fade_time() const;
    // What one calculation step after a drawn frame advances the sequence by.
    void set_time_step(float seconds);
    void set_background_color(const Lumo::Color& color);
    // Also runs on every step while the queue stays empty: it must bear being called again.
    void set_finish_callback(std::function<void()> callback);
    void set_skippable(bool skippable);
    void set_not_skippable() { set_skippable(false); }

    // 0 idle, 1 fading in, 2 holding, 3 fading out.
    int phase() const;
    std::size_t logo_count() const;

    struct Impl;

protected:
    void on_calculate() override;

public:
    void on_screen_control_draw(Lumo::Graphics& g) override;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace zorva::lumo
