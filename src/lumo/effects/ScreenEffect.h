// The show transitions a screen plays as it comes up (a wave, a brush stroke wiping the old
// picture away): the screen asks itself for its effect, hosts it in a ScreenEffectControl above
// every screen, starts it, asks it every calculate whether it still runs and takes it down when
// it has ended or when the screen is hidden first. The game's effects derive from
// PushScreenEffect; they take a picture of the screen when they start.
#pragma once

namespace Lumo {
class Graphics;
}

namespace zorva::lumo {

class BasicScreen;
class ScreenEffectControl;

class ScreenEffect {
public:
    explicit ScreenEffect(BasicScreen* screen);
    ScreenEffect(const ScreenEffect&) = delete;
    ScreenEffect& operator=(const ScreenEffect&) = delete;

    // Keep the virtual operations in this order.
    virtual ~ScreenEffect();
    // When the effect has ended or its screen is hidden while it runs.
    virtual void stop();
    // Once the effect and its control are wired up and the screen's content is hidden.
    virtual void start();
    // True while the effect still runs; the base ends at once.
    virtual bool calculate();
    // From the hosting control.
    virtual void update(float dt);
    virtual void draw(Lumo::Graphics& g);

    BasicScreen* screen() const { return m_screen; }
    void set_control(ScreenEffectControl* control) { m_control = control; }
    void set_running(bool running) { m_running = running; }
    bool is_running() const { return m_running; }

protected:
    BasicScreen* m_screen;                    // not owned
    ScreenEffectControl* m_control = nullptr; // hosts the effect while it runs; not owned
    bool m_running = false;
};

// An effect played when a screen is pushed; the game's effects tell their end by calculate or by
// advance.
class PushScreenEffect : public ScreenEffect {
public:
    using ScreenEffect::ScreenEffect;

    ~PushScreenEffect() override;
    void stop() override;
    void start() override;
    void update(float dt) override;
    void draw(Lumo::Graphics& g) override;
    // True while still running; the base ends at once.
    virtual bool advance(float dt);
};

} // namespace zorva::lumo
