// A tutorial tooltip: a framed text box with a close button, optionally with a pointer towards a
// target, a region of the screen the overlay leaves undimmed and a light point on the level
// lighting. The makers beside it build the usual kinds: a box centred in an area, or a pointer
// tooltip placed beside its target within the screen.
#pragma once

#include "lumo/controls/Tooltip.h"
#include "zorva/math/Box2.h"
#include "zorva/math/Point2.h"
#include "zorva/refs/VitalityInformer.h"

#include <functional>
#include <memory>
#include <string>

namespace Lumo {
class Image;
} // namespace Lumo

namespace zorva::game {
class TutorManager;
} // namespace zorva::game

namespace zorva::game::gui {

// Where the overlay stays undimmed: the image's alpha at the position, in the overlay's
// coordinates. No image: no region.
struct TutorRegion {
    math::Point2<int> position;
    std::shared_ptr<Lumo::Image> image;
};

class TutorTooltip : public lumo::Tooltip {
public:
    // Close mode 0: the button closes this tooltip; 1: every tooltip of its overlay; 2: there is
    // no button.
    TutorTooltip(const std::string& skin_path, int close_mode);
    ~TutorTooltip() override;

    void set_text(const std::wstring& text);
    // 0: a third of the window's width.
    void set_max_width(int width);
    void relayout();
    void set_region(const TutorRegion& region);
    const TutorRegion& region() const;
    // The host is the level's desktop, whose lighting gets the point as a light point until the
    // tooltip closes.
    void set_highlight(lumo::Control* host, const math::Point2<int>& point);
    void set_on_closed(std::function<void()> callback);
    // Locks the manager's owner now and unlocks it when the tooltip closes.
    void pause_owner_while_open(TutorManager& manager);
    // Once: the light point removed, the owner unlocked, the callback run, then the tooltip is
    // disabled, hidden and detached.
    void close();
    void on_close_button();

    int close_mode() const;
    bool closed() const;
    int max_width() const;
    lumo::Control& close_button() const;
    const std::wstring& text() const;

private:
    struct Impl_;
    std::unique_ptr<Impl_> m;
};

std::shared_ptr<TutorTooltip> make_tutor_tooltip(const std::string& skin_path,
                                                 const std::wstring& text, int close_mode);
// Centred in the area.
std::shared_ptr<TutorTooltip> make_tooltip_in_box(const std::wstring& text,
                                                  const math::Box2<int>& area, int close_mode);
// Beside the target, its pointer towards it, within the screen; (0, 0) when it cannot be.
std::shared_ptr<TutorTooltip> make_tooltip_with_pointer(const std::wstring& text,
                                                        const math::Point2<int>& target,
                                                        const TutorRegion& region, int close_mode);
// The same with the target lit on the host's lighting.
std::shared_ptr<TutorTooltip> make_tooltip_with_pointer_on(const std::wstring& text,
                                                           lumo::Control* host,
                                                           const math::Point2<int>& target,
                                                           const TutorRegion& region,
                                                           int close_mode);
// The pointer corner near (x, y), the margin m away sideways, mirrored where the bounds leave no
// room; a tooltip too tall for the bounds is wrapped narrower first.
void place_tooltip_near(TutorTooltip& tooltip, int x, int y, int margin,
                        const math::Box2<int>& bounds);

} // namespace zorva::game::gui
