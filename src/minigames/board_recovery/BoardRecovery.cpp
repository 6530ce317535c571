/*
 * Runs a board of lines and decides when it is won. Creation keeps the settings and builds the
 * lines, which read those settings and load their pictures back through this object. Each update
 * advances the lines first and then the winning delay, while button events go to every line and
 * each decides for itself whether to react. Settings and lines are dropped together, because the
 * lines use the settings without a null test.
 */
#include "minigames/board_recovery/BoardRecovery.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/Image.h"
#include "lib/images/ImagesCache.h"
#include "lumo/config/ConfigValue.h"
#include "minigames/board_recovery/BoardRecoveryLine.h"
#include "minigames/board_recovery/BoardRecoverySettings.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"

#include <algorithm>

namespace zorva::board_recovery {

namespace {

// Declared for the configuration file although the board gives no hint.
lumo::ConfigValueReadOnly<float> g_board_recovery_time_for_hint("board_recovery/@time_for_hint",
                                                                30.0f);

// The time after the last line's completion before the board is won.
constexpr float k_board_complete_delay = 1.0f;

} // namespace

struct BoardRecovery::Impl {
    // True for an empty list too, so a board without lines starts its winning delay at the first
    // update.
    bool all_lines_complete() const {
        return std::all_of(lines.begin(), lines.end(), [](const auto& line) {
            return line->state() == BoardRecoveryLine::state_complete;
        });
    }

    std::shared_ptr<BoardRecoverySettings> settings;
    game::lib::ImagesCache images;                         // every picture of the board
    std::vector<std::shared_ptr<BoardRecoveryLine>> lines; // in the settings' order
    float time_complete = 0;                               // updates while every line was done
};

BoardRecovery::BoardRecovery() : m(std::make_unique<Impl>()) {}

BoardRecovery::~BoardRecovery() = default;

void BoardRecovery::create(
    const std::shared_ptr<game::lib::MiniGameSettingsBase>& settings,
    const std::shared_ptr<game::lib::MiniGamePrecomputeDataBase>& precompute_data) {
    ProfileScope scope("BoardRecovery::create()");
    // This fills the base's cache, which release() leaves alone; release() clears the separate
    // cache behind load_image().
    merge_precompute_cache(settings, precompute_data);
    release();
    // The cast gives null for settings of another class; the board then stays without lines and
    // draw() shows nothing.
    m->settings = std::dynamic_pointer_cast<BoardRecoverySettings>(settings);
    ZORVA_EXPECT_MSG(m->settings, "settings");
    if (!m->settings)
        return;
    // The settings must be stored by now, since the constructors of a line and its ends already
    // read them through the game.
    for (std::size_t n = 0; n < m->settings->lines.size(); ++n)
        m->lines.push_back(std::make_shared<BoardRecoveryLine>(*this, static_cast<int>(n)));
}

void BoardRecovery::release() {
    m->settings.reset();
    m->images.clear();
    m->lines.clear();
    m->time_complete = 0;
}

// Lines go first, so the step that completes the last one already counts towards the delay. With
// steps of 0.25 the time reaches 1.0 at the fourth, which is not yet above the limit, and the
// fifth wins.
void BoardRecovery::on_update(float dt) {
    ProfileScope scope("BoardRecovery::on_update()");
    for (const std::shared_ptr<BoardRecoveryLine>& line : m->lines)
        line->update(dt);
    if (m->all_lines_complete())
        m->time_complete += dt;
}

// No line consumes the press, so where end markers of two lines overlap, both lines start tracing.
void BoardRecovery::on_select_press() {
    for (const std::shared_ptr<BoardRecoveryLine>& line : m->lines)
        line->on_lbutton_press();
}

void BoardRecovery::on_select_release() {
    for (const std::shared_ptr<BoardRecoveryLine>& line : m->lines)
        line->on_lbutton_release();
}

// A missing background is skipped and the lines are still drawn.
void BoardRecovery::draw(Lumo::Graphics& graphics) {
    if (!m->settings)
        return;
    if (const std::shared_ptr<Lumo::Image> background =
            load_image(m->settings->graphics_dir + "/background"))
        graphics.draw_image(background.get(), 0, 0);
    for (const std::shared_ptr<BoardRecoveryLine>& line : m->lines)
        line->draw(graphics);
}

bool BoardRecovery::complete() {
    return m->all_lines_complete() && m->time_complete > k_board_complete_delay;
}

math::Point2<int> BoardRecovery::mouse_position() const {
    return m->settings ? m->settings->mouse_position() : math::Point2<int>();
}

const BoardRecoverySettings* BoardRecovery::settings() const {
    return m->settings.get();
}

std::shared_ptr<Lumo::Image> BoardRecovery::load_image(const std::string& path) {
    return m->images.load_image(path);
}

const std::vector<std::shared_ptr<BoardRecoveryLine>>& BoardRecovery::lines() const {
    return m->lines;
}

float BoardRecovery::time_complete() const {
    return m->time_complete;
}

} // namespace zorva::board_recovery
