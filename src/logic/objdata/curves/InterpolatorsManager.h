// Plays an object's position, angle and alpha curves over time, built from one set of animation
// keys. A dynamic object moving between states, a coin flying to the purse and the screen
// effects read its current values each step.
#pragma once

#include "zorva/io/streams/Object.h"
#include "zorva/math/Vector2.h"

#include <memory>

namespace zorva::game::logic {

struct AnimationKeys;

class InterpolatorsManager : public io::Object {
public:
    // No keys; every curve starts and ends flat.
    InterpolatorsManager();
    InterpolatorsManager(const InterpolatorsManager& other);
    InterpolatorsManager& operator=(const InterpolatorsManager& other);
    ~InterpolatorsManager() override;

    // Rebuilds the curves and starts them at time 0.
    void set_keys(const AnimationKeys& keys);
    // Values past the keys' end stay those of the last step within it.
    void update(float dt);
    void restart();
    bool is_finished() const;

    const math::Vector2<float>& position() const;
    float angle() const;
    float alpha() const;
    // Only the values of curves that have keys mean anything to the user.
    bool positions_empty() const;
    bool angles_empty() const;
    bool alphas_empty() const;
    float current_time() const;
    const AnimationKeys& keys() const;

    // The curves are not stored: they are rebuilt from the keys, and the stored values hold
    // until the next update.
    void write(io::OStream& stream) const override;
    void read(io::IStream& stream) override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace zorva::game::logic
