// A slider for screens: the framework's slider with the thumb and track images of a skin path,
// reporting the user's changes as a whole percentage. It puts itself into the container it is
// given and takes itself out when it goes.
#pragma once

#include "framework/widgets/Slider.h"
#include "framework/widgets/SliderListener.h"

#include <functional>
#include <memory>
#include <string>

namespace Lumo {
class WidgetContainer;
}

namespace zorva::lumo {

namespace impl {
// Passes a slider's change to the slide bar of the widget id; an unknown id is ignored.
class Listener : public Lumo::SliderListener {
public:
    void slider_value(int id, double value) override;
};
} // namespace impl

class Slidebar : public Lumo::Slider {
public:
    // Raises the skin's image error when the path has no "/thumb".
    Slidebar(Lumo::WidgetContainer* parent, const std::string& skin_path);
    ~Slidebar() override;
    Slidebar(const Slidebar&) = delete;
    Slidebar& operator=(const Slidebar&) = delete;

    using Lumo::Slider::set_value;
    // Not reported to the callback; only the user's changes are.
    void set_value(int percent);
    // Truncated toward zero.
    int value() const;
    void set_value_changed_callback(std::function<void(int)> callback);

private:
    friend class impl::Listener;
    Slidebar(Lumo::WidgetContainer* parent, const std::string& skin_path, Lumo::Image* thumb);

    struct Impl_;
    std::unique_ptr<Impl_> m_impl;
};

} // namespace zorva::lumo
