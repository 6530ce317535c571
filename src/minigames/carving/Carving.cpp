/*
 * Runs a game in which presses cut marks into a layer, to match those of an original picture.
 * create loads the pictures and turns each instrument's marks picture into a list of points; a
 * press on the layers then records a mark for the chosen instrument and cuts it into the upper and
 * shadow layers, which draw stacks. complete compares both sets of marks after scaling the
 * original's points to the layer. Both sets are indexed by instrument and sized together in
 * create.
 */
#include "minigames/carving/Carving.h"

#include "framework/display/directdraw/DDImage.h"
#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/drawing/GraphicsState.h"
#include "framework/graphics/images/Image.h"
#include "framework/graphics/images/MemoryImage.h"
#include "lib/images/ImagesCache.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/gui/BasicScreen.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "minigames/carving/CarvingSettings.h"
#include "minigames/carving/carve_mark.h"
#include "zorva/log/LogChannel.h"
#include "zorva/math/small_helpers.h"
#include "zorva/profile/ProfileScope.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace zorva::carving {

namespace {

// Draws the original's marks over both pictures.
lumo::ConfigValueReadOnly<bool> g_carving_cheating("debug/@cheating", false);

// A pixel of an original-marks picture whose alpha is above this is a mark.
constexpr std::uint32_t k_carving_mark_alpha = 100;
constexpr int k_carving_button_states = 3;

std::shared_ptr<Lumo::MemoryImage> as_memory_image_(const std::shared_ptr<Lumo::Image>& image) {
    return std::dynamic_pointer_cast<Lumo::MemoryImage>(image);
}

bool same_size_(const Lumo::Image& a, const Lumo::Image& b) {
    return a.get_width() == b.get_width() && a.get_height() == b.get_height();
}

} // namespace

struct Carving::Impl {
    explicit Impl(Carving& owner_) : owner(owner_) {}

    // True without the host's function, so that nothing is shown that was never hidden.
    bool cursor_shown() const { return !settings->cursor_shown || settings->cursor_shown(); }
    void show_cursor(bool show) const {
        if (settings->show_cursor)
            settings->show_cursor(show);
    }
    // The layer's size over the original's, as floats; none for an original of no size.
    std::optional<math::Point2<float>> layer_scale() const;
    void read_original_marks(int i);
    // The mark's mask and shadow laid over the layers centred on the mouse; each layer that
    // changed is told.
    void carve(const math::Point2<int>& mouse, Lumo::MemoryImage& mask,
               Lumo::MemoryImage& mark_shadow);
    void draw_original_marks(Lumo::Graphics& g) const;
    void draw_cursor(Lumo::Graphics& g);

    Carving& owner;
    game::lib::ImagesCache images_cache;
    std::shared_ptr<CarvingSettings> settings;
    // The language skin's button pictures, kept for as long as the buttons show them.
    std::vector<std::shared_ptr<Lumo::DDImage>> button_images;
    std::vector<std::shared_ptr<lumo::ImageTextPushButton>> buttons;
    int instrument = 0;
    std::shared_ptr<Lumo::MemoryImage> layer_upper;
    std::shared_ptr<Lumo::MemoryImage> layer_lower;
    std::shared_ptr<Lumo::MemoryImage> layer_shadow;
    std::shared_ptr<Lumo::Image> original;
    // In the layer's pixels, one index per instrument.
    std::vector<MarkIndex> user_marks;
    // In the original's pixels, one list per instrument; scaled to the layer before any
    // comparison.
    std::vector<std::vector<math::Point2<int>>> original_marks;
};

// A layer 400 wide over an original 200 wide gives 2, so a mark at x 30 lands at 60. A missing
// upper layer counts as size 0, which puts every mark at the layer's corner.
std::optional<math::Point2<float>> Carving::Impl::layer_scale() const {
    if (!original || original->get_width() <= 0 || original->get_height() <= 0)
        return std::nullopt;
    const float width = layer_upper ? static_cast<float>(layer_upper->get_width()) : 0.0f;
    const float height = layer_upper ? static_cast<float>(layer_upper->get_height()) : 0.0f;
    return math::Point2<float>(width / static_cast<float>(original->get_width()),
                               height / static_cast<float>(original->get_height()));
}

// Collects the pixels of alpha 101 and above as instrument i's marks, column by column, which
// fixes the number k by which original_mark_on_layer finds them. original_marks must already have
// a list for i. A picture that cannot be loaded leaves that list empty, and a size unlike the
// original's is reported but read all the same.
void Carving::Impl::read_original_marks(int i) {
    const std::string path = settings->original_marks_path(i);
    const std::shared_ptr<Lumo::MemoryImage> image = lumo::skin().shared_image(path);
    if (!image) {
        ZORVA_EXPECT_MSG(false, "Could not load: " + path);
        return;
    }
    if (original && !same_size_(*image, *original))
        ZORVA_EXPECT_MSG(false, "image_size(*image) == image_size(*m->original)");
    const std::uint32_t* bits = image->GetBits();
    if (!bits)
        return;
    const int width = image->get_width(), height = image->get_height();
    std::vector<math::Point2<int>>& marks = original_marks[static_cast<std::size_t>(i)];
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            if ((bits[static_cast<std::size_t>(y) * width + x] >> 24) > k_carving_mark_alpha)
                marks.emplace_back(x, y);
}

// Needs the settings and both the upper and the shadow layer, which on_select_press checks
// beforehand.
void Carving::Impl::carve(const math::Point2<int>& mouse, Lumo::MemoryImage& mask,
                          Lumo::MemoryImage& mark_shadow) {
    const auto plane = [](Lumo::MemoryImage& image) {
        return PixelPlane{image.GetBits(), image.get_width(), image.get_height()};
    };
    const auto const_plane = [](Lumo::MemoryImage& image) {
        return ConstPixelPlane{image.GetBits(), image.get_width(), image.get_height()};
    };
    const math::Point2<int> layers = settings->layers_pos;
    // The last argument is the mask's top-left corner in the layer's pixels: with the mouse at x
    // 310, a mask 21 wide and the layers at x 100, it is 310 - 10 - 100 = 200. Near the left or
    // top edge it can be negative. It serves the shadow as well, hence the size check in
    // on_select_press.
    const CarvedLayers carved = carve_mark(
        plane(*layer_upper), plane(*layer_shadow), const_plane(mask), const_plane(mark_shadow),
        {mouse.x - mask.get_width() / 2 - layers.x, mouse.y - mask.get_height() / 2 - layers.y});
    if (carved.upper)
        layer_upper->bits_changed();
    if (carved.shadow)
        layer_shadow->bits_changed();
}

// Draws each mark twice as a single pixel: at its own place on the original, and scaled and
// truncated on the layer, so x 15 at scale 1.5 becomes 22. The colours repeat after three
// instruments.
void Carving::Impl::draw_original_marks(Lumo::Graphics& g) const {
    const std::optional<math::Point2<float>> scale = layer_scale();
    // Without an original of some size the marks have no place on the layer.
    if (!scale)
        return;
    static const Lumo::Color k_colours[] = {Lumo::Color(255, 0, 0), Lumo::Color(0, 255, 0),
                                            Lumo::Color(0, 0, 255)};
    const CarvingSettings& s = *settings;
    const std::int32_t mode = g.get_draw_mode();
    const Lumo::Color colour = g.get_color();
    g.set_draw_mode(Lumo::GraphicsState::k_additive);
    for (std::size_t i = 0; i < original_marks.size(); ++i) {
        g.set_color(k_colours[i % 3]);
        for (const math::Point2<int>& p : original_marks[i]) {
            g.fill_rect(s.original_pos.x + p.x, s.original_pos.y + p.y, 1, 1);
            g.fill_rect(s.layers_pos.x + math::truncate_to_int(static_cast<float>(p.x) * scale->x),
                        s.layers_pos.y + math::truncate_to_int(static_cast<float>(p.y) * scale->y),
                        1, 1);
        }
    }
    g.set_color(colour);
    g.set_draw_mode(mode);
}

// Swaps the system cursor for the instrument's picture while the owner screen is active and the
// mouse is over the layers, and brings it back otherwise. The host is only called when the state
// has to change, so this can run on every draw.
void Carving::Impl::draw_cursor(Lumo::Graphics& g) {
    const CarvingSettings& s = *settings;
    ZORVA_EXPECT_MSG(s.owner_screen, "settings().owner_screen");
    const math::Point2<int> mouse = owner.mouse_position();
    if (s.owner_screen && s.owner_screen->is_active() && owner.layers_box().contains(mouse)) {
        if (cursor_shown())
            show_cursor(false);
        if (instrument < 0 || static_cast<std::size_t>(instrument) >= s.instruments.size())
            return;
        if (const std::shared_ptr<Lumo::Image> cursor = owner.load_image(s.cursor_path(instrument)))
            g.draw_image(cursor.get(), mouse.x - s.instruments[instrument].x,
                         mouse.y - s.instruments[instrument].y);
        // Halved the same way as in carve, so the preview sits at the position that a press hands
        // on for the cut.
        if (const std::shared_ptr<Lumo::Image> mask =
                owner.load_image(s.mark_mask_path(instrument)))
            g.draw_image(mask.get(), mouse.x - mask->get_width() / 2,
                         mouse.y - mask->get_height() / 2);
    } else if (!cursor_shown()) {
        show_cursor(true);
    }
}

Carving::Carving() : m(std::make_unique<Impl>(*this)) {}

// draw will not run again to give the cursor back, so a hidden one is shown here.
Carving::~Carving() {
    if (m->settings && !m->cursor_shown())
        m->show_cursor(true);
}

// Settings of another type are reported and leave the game without any, so later calls return
// early. Missing pictures are only reported, which is why the other methods test the layers and
// the original for null.
void Carving::create(
    const std::shared_ptr<game::lib::MiniGameSettingsBase>& settings,
    const std::shared_ptr<game::lib::MiniGamePrecomputeDataBase>& precompute_data) {
    merge_precompute_cache(settings, precompute_data);
    release();
    m->settings = std::dynamic_pointer_cast<CarvingSettings>(settings);
    ZORVA_EXPECT(m->settings);
    if (!m->settings)
        return;
    const CarvingSettings& s = *m->settings;
    m->original = load_image(s.original_path());
    ZORVA_EXPECT_MSG(m->original, "m->original");
    m->layer_upper = as_memory_image_(load_image(s.layer_upper_path()));
    m->layer_lower = as_memory_image_(load_image(s.layer_lower_path()));
    ZORVA_EXPECT_MSG(m->layer_upper && m->layer_lower, "m->layer_upper && m->layer_lower");
    m->layer_shadow = std::make_shared<Lumo::MemoryImage>();
    // The shadow is drawn by multiplication, where white changes nothing, so an uncut layer starts
    // all white. For a missing or empty upper layer it is not filled, and draw skips a shadow
    // without pixels.
    if (m->layer_upper && m->layer_upper->get_width() > 0 && m->layer_upper->get_height() > 0) {
        m->layer_shadow->Create(m->layer_upper->get_width(), m->layer_upper->get_height());
        std::fill_n(m->layer_shadow->GetBits(), m->layer_shadow->pixel_count(), 0xFFFFFFFFu);
        m->layer_shadow->bits_changed();
    }
    const std::size_t count = s.instruments.size();
    // Sized before the reading loop, which writes into the lists by number. The original has to be
    // loaded by then too, for the size comparison.
    m->user_marks.assign(count, MarkIndex(1));
    m->original_marks.assign(count, {});
    for (std::size_t i = 0; i < count; ++i)
        m->read_original_marks(static_cast<int>(i));
    m->instrument = 0;
}

// Drops only the settings, which is enough to switch off drawing, presses and complete; the
// pictures and marks stay until create replaces them.
void Carving::release() {
    m->settings.reset();
}

void Carving::create_instrument_buttons(lumo::Control* parent, const std::string& skin_path) {
    // The buttons go before their pictures, since they were given plain pointers to them.
    m->buttons.clear();
    m->button_images.clear();
    if (!m->settings || !parent)
        return;
    lumo::Skin& skin = lumo::skin();
    const CarvingSettings& s = *m->settings;
    for (std::size_t n = 0; n < s.instruments.size(); ++n) {
        const int i = static_cast<int>(n);
        auto button = std::make_shared<lumo::ImageTextPushButton>(
            parent, skin_path + "/instrument_" + std::to_string(i));
        button->set_on_activated([this, i] { set_instrument(i); });
        for (int state = 0; state < k_carving_button_states; ++state) {
            std::shared_ptr<Lumo::DDImage> image = skin.shared_image(s.button_path(i, state));
            button->set_state_image(image.get(), state);
            m->button_images.push_back(std::move(image));
        }
        m->buttons.push_back(std::move(button));
    }
}

// Any number is accepted here; a press or the cursor drawing ignores one outside the settings'
// instruments.
void Carving::set_instrument(int i) {
    m->instrument = i;
}

int Carving::instrument() const {
    return m->instrument;
}

const CarvingSettings* Carving::settings() const {
    return m->settings.get();
}

math::Point2<int> Carving::mouse_position() const {
    return m->settings ? m->settings->mouse_position() : math::Point2<int>();
}

std::shared_ptr<Lumo::Image> Carving::load_image(const std::string& path) {
    return m->images_cache.load_image(path);
}

// In screen coordinates and sized by the upper layer alone; without that layer the box has no
// width or height.
math::Box2<int> Carving::layers_box() const {
    const math::Point2<int> at = m->settings ? m->settings->layers_pos : math::Point2<int>();
    if (!m->layer_upper)
        return {at.x, at.y, at.x, at.y};
    return math::Box2<int>::from_corner_and_size(at, m->layer_upper->get_width(),
                                                 m->layer_upper->get_height());
}

// Relative to the layer's corner, not the screen. Numbers out of range throw std::out_of_range;
// with no scale to be had, the point comes back in the original's pixels.
math::Point2<int> Carving::original_mark_on_layer(int instrument, std::size_t k) const {
    const std::optional<math::Point2<float>> scale = m->layer_scale();
    const math::Point2<int>& p = m->original_marks.at(static_cast<std::size_t>(instrument)).at(k);
    if (!scale)
        return p;
    return math::to_point2i(
        {static_cast<float>(p.x) * scale->x, static_cast<float>(p.y) * scale->y});
}

const std::vector<MarkIndex>& Carving::user_marks() const {
    return m->user_marks;
}

const std::vector<std::vector<math::Point2<int>>>& Carving::original_marks() const {
    return m->original_marks;
}

Lumo::MemoryImage* Carving::layer_upper() const {
    return m->layer_upper.get();
}

Lumo::MemoryImage* Carving::layer_lower() const {
    return m->layer_lower.get();
}

Lumo::MemoryImage* Carving::layer_shadow() const {
    return m->layer_shadow.get();
}

const std::vector<std::shared_ptr<lumo::ImageTextPushButton>>& Carving::buttons() const {
    return m->buttons;
}

// Goes from bottom to top: the lower layer has to come before the upper one, which it would
// otherwise cover, and the shadow after both so that it darkens what they show. The cursor comes
// last, on top of everything.
void Carving::draw(Lumo::Graphics& g) {
    if (!m->settings)
        return;
    const CarvingSettings& s = *m->settings;
    if (const std::shared_ptr<Lumo::Image> background = load_image(s.background_path()))
        g.draw_image(background.get(), 0, 0);
    if (m->original)
        g.draw_image(m->original.get(), s.original_pos.x, s.original_pos.y);
    if (m->layer_lower)
        g.draw_image(m->layer_lower.get(), s.layers_pos.x, s.layers_pos.y);
    if (m->layer_upper)
        g.draw_image(m->layer_upper.get(), s.layers_pos.x, s.layers_pos.y);
    if (m->layer_shadow && m->layer_shadow->pixel_count() > 0) {
        const std::int32_t mode = g.get_draw_mode();
        g.set_draw_mode(Lumo::GraphicsState::k_multiply);
        g.draw_image(m->layer_shadow.get(), s.layers_pos.x, s.layers_pos.y);
        g.set_draw_mode(mode);
    }
    if (g_carving_cheating.value())
        m->draw_original_marks(g);
    m->draw_cursor(g);
}

// True when each instrument has as many user marks as original ones and they can be paired off one
// to one within error_dist_max. Nearness alone is not enough: if two originals both reach the same
// user mark and no other, each finds one, but only one pair can be made.
bool Carving::complete() {
    if (!m->settings)
        return false;
    const std::size_t count = m->user_marks.size();
    for (std::size_t i = 0; i < count; ++i)
        if (m->user_marks[i].size() != m->original_marks[i].size())
            return false;
    const float reach = m->settings->error_dist_max;
    std::vector<MarkIndex::Entry> found;
    for (std::size_t i = 0; i < count; ++i) {
        const std::vector<math::Point2<int>>& originals = m->original_marks[i];
        const int n = static_cast<int>(originals.size());
        if (n == 0)
            continue;
        const std::optional<math::Point2<float>> scale = m->layer_scale();
        if (!scale)
            return false;
        // The first n vertices are the originals, the next n the user marks. With n = 2, original
        // 0 near mark 1 gives a = 0 and b = 3, that is cells 12 and 3: both directions are set, so
        // the table is symmetric.
        const std::size_t vertices = 2 * static_cast<std::size_t>(n);
        std::vector<bool> graph(vertices * vertices, false);
        for (int k = 0; k < n; ++k) {
            const math::Point2<float> q(static_cast<float>(originals[k].x) * scale->x,
                                        static_cast<float>(originals[k].y) * scale->y);
            // A square, not a circle, around the mark's place on the layer: at 50.5 with a reach
            // of 4 it spans 46 to 54 after truncation.
            const math::Box2<int> search(
                math::truncate_to_int(q.x - reach), math::truncate_to_int(q.y - reach),
                math::truncate_to_int(q.x + reach), math::truncate_to_int(q.y + reach));
            found.clear();
            m->user_marks[i].query(search, found);
            if (found.empty())
                return false;
            for (const MarkIndex::Entry& mark : found) {
                if (mark.number < 0 || mark.number >= n)
                    continue;
                const std::size_t a = static_cast<std::size_t>(k);
                const std::size_t b = static_cast<std::size_t>(n + mark.number);
                graph[a + b * vertices] = true;
                graph[b + a * vertices] = true;
            }
        }
        if (MarkMatching(std::move(graph), static_cast<int>(vertices)).count() != n)
            return false;
    }
    return true;
}

void Carving::on_update(float) {
    ProfileScope scope("Carving::on_update()");
}

// Records the press as a 1 by 1 mark for the current instrument, then cuts it into the layers.
// Presses outside the layers or without a valid instrument are ignored, and so is one where that
// instrument already has a mark.
void Carving::on_select_press() {
    if (!m->settings)
        return;
    const CarvingSettings& s = *m->settings;
    const math::Point2<int> mouse = mouse_position();
    const int i = m->instrument;
    if (!layers_box().contains(mouse) || i < 0 ||
        static_cast<std::size_t>(i) >= s.instruments.size())
        return;
    MarkIndex& marks = m->user_marks[static_cast<std::size_t>(i)];
    // Layer coordinates, the same ones to which complete scales the original's marks.
    const math::Box2<int> mark = math::Box2<int>::from_corner_and_size(
        {mouse.x - s.layers_pos.x, mouse.y - s.layers_pos.y}, 1, 1);
    std::vector<MarkIndex::Entry> found;
    marks.query(mark, found);
    if (!found.empty())
        return;
    // The size before the insertion is the new mark's number, so the numbers run from 0 without
    // gaps. With equal counts they therefore stay below n in complete, where they pick the graph's
    // vertices.
    marks.insert(mark, static_cast<int>(marks.size()));

    const std::shared_ptr<Lumo::MemoryImage> mask =
        as_memory_image_(load_image(s.mark_mask_path(i)));
    const std::shared_ptr<Lumo::MemoryImage> mark_shadow =
        as_memory_image_(load_image(s.mark_shadow_path(i)));
    if (!mask || !mark_shadow) {
        ZORVA_EXPECT_MSG(false, "mark_mask && mark_shadow");
        return;
    }
    if (!m->layer_upper || !m->layer_shadow) {
        ZORVA_EXPECT_MSG(false, "m->layer_upper && m->layer_shadow");
        return;
    }
    if (!same_size_(*m->layer_upper, *m->layer_shadow))
        ZORVA_EXPECT_MSG(false, "image_size(*m->layer_upper)== image_size(*m->layer_shadow)");
    if (!same_size_(*mask, *mark_shadow))
        ZORVA_EXPECT_MSG(false, "image_size(*mark_mask) == image_size(*mark_shadow)");
    m->carve(mouse, *mask, *mark_shadow);
    s.send_action_20();
}

void Carving::on_select_release() {}

void Carving::on_context_press() {}

void Carving::on_context_release() {}

} // namespace zorva::carving
