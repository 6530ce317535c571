// Type 11, the carving: the player copies the marks of an original picture onto a layer. Beside
// the original lie two layers, an upper one that is carved away and a lower one that shows
// through. An instrument is picked with its button; each click on the upper layer makes one mark
// of that instrument, whose mask erases the upper layer's opacity and whose shadow darkens a
// shadow layer drawn multiplied over both. Marks are never taken back. The game is won when, for
// every instrument, the player's marks pair one to one with the original's, each pair closer
// than error_dist_max on each axis. Over the layers the game draws the instrument's cursor and
// hides the system's through the host's functions. Main thread only.
#pragma once

#include "minigames/base/MiniGameBase.h"
#include "minigames/carving/MarkIndex.h"
#include "zorva/math/Box2.h"
#include "zorva/math/Point2.h"

#include <memory>
#include <string>
#include <vector>

namespace Lumo {
class Image;
class MemoryImage;
} // namespace Lumo
namespace zorva::lumo {
class Control;
class ImageTextPushButton;
} // namespace zorva::lumo

namespace zorva::carving {

struct CarvingSettings;

class Carving : public game::lib::MiniGameBase {
public:
    Carving();
    // Shows the cursor again when the game left it hidden.
    ~Carving() override;

    // Merges the precompute cache, releases, keeps the settings, loads the original and the two
    // layers, makes the white shadow layer, reads each instrument's original marks and selects
    // instrument 0. Missing pictures are logged and leave their part out.
    void
    create(const std::shared_ptr<game::lib::MiniGameSettingsBase>& settings,
           const std::shared_ptr<game::lib::MiniGamePrecomputeDataBase>& precompute_data) override;
    // Background, original, lower, upper, the shadow multiplied; with debug/@cheating the
    // original marks over both pictures; the instrument's cursor while the mouse is over the
    // layers.
    void draw(Lumo::Graphics& g) override;
    // For every instrument as many marks as the original has, paired one to one within
    // error_dist_max; at once with no instruments.
    bool complete() override;
    // Drops the settings.
    virtual void release();

    // By the host after create: one button per instrument under the parent, from the skin path
    // + "/instrument_" + i, showing the instrument's button pictures; a press selects it.
    void create_instrument_buttons(lumo::Control* parent, const std::string& skin_path);
    void set_instrument(int i);
    int instrument() const;

    // Null before create and after release.
    const CarvingSettings* settings() const;
    math::Point2<int> mouse_position() const;
    // Through the game's cache; kept, also when missing.
    std::shared_ptr<Lumo::Image> load_image(const std::string& path);

    // The layers' box on the screen: layers_pos and the upper layer's size (empty without it).
    math::Box2<int> layers_box() const;
    // The original's marks scaled to the layer by the pictures' sizes, as the judging scales
    // them, truncated; in layer pixels.
    math::Point2<int> original_mark_on_layer(int instrument, std::size_t k) const;
    // Per instrument: the player's marks, 1 × 1 boxes in layer pixels numbered in order made.
    const std::vector<MarkIndex>& user_marks() const;
    // Per instrument: the original's marks in the original picture's pixels.
    const std::vector<std::vector<math::Point2<int>>>& original_marks() const;
    Lumo::MemoryImage* layer_upper() const;
    Lumo::MemoryImage* layer_lower() const;
    Lumo::MemoryImage* layer_shadow() const;
    const std::vector<std::shared_ptr<lumo::ImageTextPushButton>>& buttons() const;

private:
    void on_update(float dt) override;
    // Carves one mark of the instrument at the mouse.
    void on_select_press() override;
    void on_select_release() override;
    void on_context_press() override;
    void on_context_release() override;

public:
    struct Impl;

private:
    std::unique_ptr<Impl> m;
};

} // namespace zorva::carving
