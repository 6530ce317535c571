// The keys of the animation tracks: a value, then its time in animation time units, in memory
// and in the stream. LinearFloatKey has the bytes of LinearKey<float> but is a class of its
// own, with its own interpolator registration.
#pragma once

namespace zorva::g {

template <class T>
struct LinearKey {
    using Value = T;
    T value{};
    float time = 0;

    bool operator==(const LinearKey&) const = default;
};

struct LinearFloatKey {
    using Value = float;
    float value = 0;
    float time = 0;

    bool operator==(const LinearFloatKey&) const = default;
};

template <class T>
struct DiscreteKey {
    using Value = T;
    T value{};
    float time = 0;

    bool operator==(const DiscreteKey&) const = default;
};

} // namespace zorva::g
