/*
 * Runs a queue of logos through fading in, holding and fading out over an image of one colour.
 * Control goes back and forth between two calls: on_calculate takes one fixed step off the shared
 * timer and updates the front logo, and on_screen_control_draw works out an alpha from that timer,
 * lets the logo draw itself with it and then has advance() change the phase once the timer has run
 * out. The drawn flag ties the two together, so that a second step waits for a draw. A child
 * control turns clicks and keys into cancel(), which empties the queue.
 */
#include "lumo/gui/LogoFaderScreen.h"

#include "framework/app/LumoAppBase.h"
#include "framework/app/app_pointer.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/widgets/FlashWidget.h"
#include "lumo/a3d/render/AnimationRender.h"
#include "lumo/controls/Control.h"
#include "lumo/input/events.h"
#include "zorva/properties/property_manager_ids.h"

#include <algorithm>
#include <deque>

namespace zorva::lumo {

namespace {

Lumo::Rect application_rect() {
    return Lumo::Rect(0, 0, Lumo::g_app ? Lumo::g_app->m_width : 0,
                      Lumo::g_app ? Lumo::g_app->m_height : 0);
}

// The image takes the application's size at the moment of the call, or 0 by 0 while there is no
// application.
std::unique_ptr<Lumo::MemoryImage> filled_image(const Lumo::Color& color) {
    const Lumo::Rect area = application_rect();
    auto image = std::make_unique<Lumo::MemoryImage>();
    image->Create(area.m_width, area.m_height);
    image->clear();
    Lumo::Graphics g(image.get());
    g.set_color(color);
    g.set_draw_mode(Lumo::Graphics::k_normal);
    g.fill_rect(area);
    return image;
}

// The 0 to 255 alpha of a 0 to 1 opacity, rounded.
int alpha_byte(float alpha) {
    // The cast cuts the fraction off, so adding 0.5 first rounds: an alpha of 0.5 gives 127.5 +
    // 0.5 = 128. This works for values from 0 up, which is what the draw code passes.
    return static_cast<int>(alpha * 255.0f + 0.5f);
}

// Catches clicks and keys without becoming their handler, so controls that look for a handler
// still act on them.
class CancelControl : public Control {
public:
    CancelControl(Control* parent, std::function<void()> cancel)
        : Control(parent, std::string(), properties::lang_property_manager_id),
          m_cancel(std::move(cancel)) {}
    bool accepts(const events::Event& event) override {
        return dynamic_cast<const SelectPressEvent*>(&event) ||
               dynamic_cast<const KeyPressEvent*>(&event);
    }
    bool handle(const events::Event&) override {
        m_cancel();
        // Only a control that returns true is recorded as the handler; false leaves that place
        // free for the controls served after this one.
        return false;
    }

private:
    std::function<void()> m_cancel;
};

} // namespace

// --- Logo objects

void LogoFaderObject::update(float) {}

float LogoFaderObject::display_time(LogoFaderScreen&) {
    return -1.0f;
}

A3DLogoFaderObject::A3DLogoFaderObject(std::shared_ptr<a3d::Animation> animation)
    : m_render(std::make_shared<a3d::AnimationRender>()) {
    m_render->set_animation(std::move(animation));
}

A3DLogoFaderObject::~A3DLogoFaderObject() = default;

void A3DLogoFaderObject::update(float dt) {
    m_render->update(dt);
}

// The alpha is not used: the fades only add to the time the animation shows. Once it has finished,
// just the background is left.
void A3DLogoFaderObject::draw(Lumo::Graphics& g, float) {
    if (!m_render->finished())
        m_render->draw(g);
}

float A3DLogoFaderObject::display_time(LogoFaderScreen& screen) {
    // The two fades are part of the playing time. With fades of 2 seconds, a length of 10 leaves a
    // hold of 6, while a length of 3 would leave -1 and is raised to 0, since a negative result
    // would bring in the screen's hold time instead.
    return std::max(m_render->length() - 2.0f * screen.fade_time(), 0.0f);
}

ImageLogoFaderObject::ImageLogoFaderObject(std::shared_ptr<Lumo::Image> image)
    : m_image(std::move(image)) {}

ImageLogoFaderObject::~ImageLogoFaderObject() = default;

void ImageLogoFaderObject::draw(Lumo::Graphics& g, float alpha) {
    if (!m_image || !g.m_destination)
        return;
    const Lumo::Rect area = application_rect();
    g.m_destination->blit_stretched(
        m_image.get(), area, Lumo::Rect(0, 0, m_image->get_width(), m_image->get_height()), area,
        Lumo::Color(255, 255, 255, alpha_byte(alpha)), Lumo::Graphics::k_normal, true);
}

// The black veil over the movie: opaque where the movie is faded out.
class FlashFader : public Lumo::Widget {
public:
    void draw(Lumo::Graphics* g) override {
        // The veil's alpha runs against the logo's: at 0.25 the veil gets 0.75, which is 191 of
        // 255, and at 1 it gets 0 and the movie shows fully.
        if (g->m_destination && m_black)
            g->m_destination->blit(
                m_black.get(), 0, 0, Lumo::Rect(0, 0, m_black->get_width(), m_black->get_height()),
                Lumo::Color(255, 255, 255, alpha_byte(1.0f - m_alpha)), Lumo::Graphics::k_normal);
    }

    float m_alpha = 0.0f;
    std::shared_ptr<Lumo::MemoryImage> m_black;
};

struct FlashLogoFaderObject::Impl : Lumo::FlashWidget {
    Impl() : Lumo::FlashWidget(0, nullptr) {}

    FlashFader fader;
};

FlashLogoFaderObject::FlashLogoFaderObject(const std::string& movie_path)
    : m_impl(std::make_unique<Impl>()) {
    const Lumo::Rect area = application_rect();
    m_impl->resize(area);
    m_impl->start_animation(movie_path);
    m_impl->fader.resize(area);
    m_impl->fader.m_black = filled_image(Lumo::Color(0, 0, 0, 255));
    m_impl->add_widget(&m_impl->fader);
}

FlashLogoFaderObject::~FlashLogoFaderObject() {
    // The fader is a member of Impl and is destroyed before the widget base that lists it as a
    // child, so it has to leave that list first.
    m_impl->remove_widget(&m_impl->fader);
}

void FlashLogoFaderObject::draw(Lumo::Graphics& g, float alpha) {
    // The alpha must be set before anything is drawn, and the veil is drawn last so that it covers
    // the movie's frame.
    m_impl->fader.m_alpha = alpha;
    m_impl->draw(&g);
    m_impl->fader.draw(&g);
}

// --- The screen

struct LogoFaderScreen::Impl {
    void cancel() {
        if (!skippable)
            return;
        logos.clear();
        if (finish)
            finish();
    }
    // Moves on by at most one phase per drawn frame. The timer is set afresh for each phase and
    // what it ran below 0 is dropped: 2 seconds in steps of 0.032 take 63 steps, because 62 still
    // leave 0.016.
    void advance() {
        if (logos.empty() || timer > 0.0f)
            return;
        switch (phase) {
        case 1: {
            const float own = logos.front()->display_time(*screen);
            // A display time of 0 is a valid answer and holds the logo for a single frame; only a
            // negative one selects the hold time.
            timer = own >= 0.0f ? own : hold_time;
            phase = 2;
            break;
        }
        case 2:
            timer = fade_time;
            phase = 3;
            break;
        case 3:
            logos.pop_front();
            if (logos.empty()) {
                phase = 0;
                if (finish)
                    finish();
            } else {
                phase = 1;
                timer = fade_time;
            }
            break;
        default:
            break;
        }
    }

    std::deque<std::shared_ptr<LogoFaderObject>> logos;
    std::unique_ptr<Lumo::MemoryImage> background;
    float hold_time = 2.0f;
    float fade_time = 2.0f;
    float timer = 0.0f;
    // Starts as true so that the first step can run before any frame has been drawn.
    bool drawn = true;
    int phase = 0;
    bool skippable = true;
    float time_step = 0.032f;
    std::function<void()> finish;
    LogoFaderScreen* screen = nullptr;
    Control* screen_control = nullptr;
    // Declared last and so destroyed first, while the members its callback uses still exist. Its
    // parent, the root control, belongs to the base class and goes later still.
    std::unique_ptr<CancelControl> cancel_control;
};

LogoFaderScreen::LogoFaderScreen(ScreenSystem& system)
    : BasicScreen(system, std::string()), m_impl(std::make_unique<Impl>()) {
    m_impl->screen = this;
    m_impl->screen_control = &control();
    m_impl->cancel_control =
        std::make_unique<CancelControl>(&control(), [impl = m_impl.get()] { impl->cancel(); });
    set_background_color(Lumo::Color(0, 0, 0, 255));
    const Lumo::Rect area = application_rect();
    control().set_position(math::Point2<int>(0, 0));
    control().set_dimensions(math::Dimensions2<int>(area.m_width, area.m_height));
}

LogoFaderScreen::~LogoFaderScreen() = default;

void LogoFaderScreen::add_logo(std::shared_ptr<LogoFaderObject> logo) {
    // A logo must not be null, as the front one is used without a test. One added during the
    // sequence plays after those already queued.
    m_impl->logos.push_back(std::move(logo));
}

void LogoFaderScreen::add_a3d_logo(std::shared_ptr<a3d::Animation> animation) {
    add_logo(std::make_shared<A3DLogoFaderObject>(std::move(animation)));
}

void LogoFaderScreen::add_image_logo(std::shared_ptr<Lumo::Image> image) {
    add_logo(std::make_shared<ImageLogoFaderObject>(std::move(image)));
}

void LogoFaderScreen::set_hold_time(float seconds) {
    m_impl->hold_time = seconds;
}

void LogoFaderScreen::set_fade_time(float seconds) {
    m_impl->fade_time = seconds;
}

float LogoFaderScreen::fade_time() const {
    return m_impl->fade_time;
}

void LogoFaderScreen::set_time_step(float seconds) {
    m_impl->time_step = seconds;
}

void LogoFaderScreen::set_background_color(const Lumo::Color& color) {
    m_impl->background = filled_image(color);
}

void LogoFaderScreen::set_finish_callback(std::function<void()> callback) {
    m_impl->finish = std::move(callback);
}

void LogoFaderScreen::set_skippable(bool skippable) {
    m_impl->skippable = skippable;
}

int LogoFaderScreen::phase() const {
    return m_impl->phase;
}

std::size_t LogoFaderScreen::logo_count() const {
    return m_impl->logos.size();
}

void LogoFaderScreen::on_calculate() {
    BasicScreen::on_calculate();
    Impl& impl = *m_impl;
    if (impl.logos.empty()) {
        if (impl.finish)
            impl.finish();
        return;
    }
    // Only a drawn frame lets the sequence move on: a stalled start-up shows every logo whole.
    if (!impl.drawn)
        return;
    impl.drawn = false;
    // The first step that finds a logo starts the sequence, and it already counts: the timer drops
    // from 2 to 1.968 before the first draw.
    if (impl.phase == 0) {
        impl.phase = 1;
        impl.timer = impl.fade_time;
    }
    impl.logos.front()->update(impl.time_step);
    impl.timer -= impl.time_step;
}

void LogoFaderScreen::on_screen_control_draw(Lumo::Graphics& g) {
    Impl& impl = *m_impl;
    // Set before the early return below, or on_calculate would wait forever after a frame that
    // shows only the background.
    impl.drawn = true;
    g.draw_image(impl.background.get(), 0, 0);
    // A skip empties the queue but leaves the phase as it was, so both are tested.
    if (impl.phase == 0 || impl.logos.empty())
        return;
    // The share of a fade that has passed: with a fade time of 2, a timer of 1.5 gives 0.25, which
    // is the alpha when fading in and leaves 0.75 when fading out.
    const float faded = (impl.fade_time - impl.timer) / impl.fade_time;
    float alpha = 0.0f;
    if (impl.phase == 1)
        alpha = faded;
    else if (impl.phase == 2)
        alpha = 1.0f;
    else if (impl.phase == 3)
        alpha = 1.0f - faded;
    // The last step of a fade can take the timer below 0: -0.016 gives 1.008 when fading in, cut
    // to 1 here, and -0.008 when fading out, which the next test keeps from being drawn.
    alpha = std::min(alpha, 1.0f);
    if (alpha > 0.0f)
        impl.logos.front()->draw(g, alpha);
    impl.advance();
}

} // namespace zorva::lumo
