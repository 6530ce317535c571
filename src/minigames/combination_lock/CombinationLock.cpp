/*
 * Runs a lock of rolling drums whose symbols must spell an answer text. create builds one drum per
 * configured position and loads the two submit animations; a press starts the drum under the
 * mouse, and submit compares the symbols with the answer and starts the matching animation. The
 * solved flag and the playing animations together decide whether input is taken, so on_update has
 * to keep running for an animation to end and input to return. Once solved, on_update also pulses
 * the drums' colour. Null settings mark the game as not created, and the main entry points then do
 * nothing.
 */
#include "minigames/combination_lock/CombinationLock.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/Image.h"
#include "lib/drawing/UniversalDrawer.h"
#include "lib/images/ImagesCache.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "minigames/combination_lock/CombinationLockRoller.h"
#include "minigames/combination_lock/CombinationLockSettings.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"

#include <algorithm>
#include <map>

namespace zorva::combination_lock {

struct CombinationLock::Impl {
    explicit Impl(CombinationLock& owner_) : owner(owner_) {}

    // An animation that did not load never plays, so that it holds up neither input nor the
    // win.
    static bool playing(const game::lib::UniversalDrawer& drawer, bool loaded) {
        return loaded && drawer.is_playing();
    }
    bool load_drawer(game::lib::UniversalDrawer& drawer, const SubmitAnimationParams& params,
                     bool report);
    bool combination_is_right() const;
    void set_test_button_visible(bool visible) const;
    void pulse(float dt);

    // The game owns this Impl, so the reference stays valid as long as the Impl does.
    CombinationLock& owner;
    std::shared_ptr<CombinationLockSettings> settings;
    // Shared by load_image and both drawers, which are given its address; declared before them, it
    // is destroyed after them.
    game::lib::ImagesCache images;
    std::vector<std::shared_ptr<CombinationLockRoller>> rollers;
    game::lib::UniversalDrawer success_drawer;
    game::lib::UniversalDrawer unsuccess_drawer;
    bool success_loaded = false;
    bool unsuccess_loaded = false;
    bool solved = false;
    // Time to value, sorted by time; of two keys with the same time the later one in the settings
    // wins.
    std::map<float, float> color_keys;
    float color_time = 0;
    // Time after which the pulse repeats; at 0 the colour time stands still.
    float color_period = 0;
};

bool CombinationLock::Impl::load_drawer(game::lib::UniversalDrawer& drawer,
                                        const SubmitAnimationParams& params, bool report) {
    if (!drawer.load(params.image_path, &images, report))
        return false;
    if (drawer.image())
        drawer.set_animation_params({params.play_time, 0, false});
    else
        drawer.set_animation_cycle_time(params.play_time);
    drawer.set_position(params.position);
    // Left stopped until submit starts it: a playing drawer would make input_accepted refuse
    // presses.
    drawer.stop();
    return true;
}

// Compares drum n's current symbol with the answer's character n, both read from the skin at each
// call. The loop goes over the drums, so three drums look at the answer's first three characters.
bool CombinationLock::Impl::combination_is_right() const {
    const std::wstring answer = owner.text_(settings->lang_xml_path);
    ZORVA_EXPECT_MSG(!answer.empty(), "!str_dst.empty()");
    for (std::size_t n = 0; n < rollers.size(); ++n) {
        const CombinationLockRoller& roller = *rollers[n];
        // A drum still in motion counts as wrong, so submitting in mid-roll takes the failure path
        // instead of waiting.
        if (roller.rolling())
            return false;
        const int char_index = roller.symbol_index();
        const std::wstring roller_chars = owner.roller_symbols(static_cast<unsigned>(n));
        // Also catches a drum whose text is missing from the skin: roller_symbols then gives an
        // empty string, and no index fits. The negative test must come first, since the cast would
        // turn -1 into a huge number.
        if (char_index < 0 || static_cast<std::size_t>(char_index) >= roller_chars.size()) {
            ZORVA_EXPECT_MSG(false, "(UInt)char_index < roller_chars_.size()");
            return false;
        }
        // A drum beyond the answer's end has nothing to match.
        if (n >= answer.size()) {
            ZORVA_EXPECT_MSG(false, "roller_index < str_dst.size()");
            return false;
        }
        if (roller_chars[static_cast<std::size_t>(char_index)] != answer[n])
            return false;
    }
    return true;
}

void CombinationLock::Impl::set_test_button_visible(bool visible) const {
    ZORVA_EXPECT_MSG(settings->test_button_set_visibility, "settings().test_button_set_visibility");
    if (settings->test_button_set_visibility)
        settings->test_button_set_visibility(visible);
}

// White towards the colour by the keys' value at the time within the period.
void CombinationLock::Impl::pulse(float dt) {
    if (color_keys.empty())
        return;
    if (color_period > 0) {
        color_time += dt;
        // A loop, because one long frame may span several periods. With a period of 2, a time of
        // 1.9 and a dt of 0.3, the time becomes 2.2 and wraps to 0.2.
        while (color_period <= color_time)
            color_time -= color_period;
    }
    const float v = game::lib::value_at_time(color_keys, color_time);
    const game::lib::Rgb& target = settings->complete_animation_color;
    const auto channel = [v](int to) {
        // A value of 0 gives 255 and a value of 1 the target channel; for a target of 55, 0.5
        // gives 155. The clamp holds keys outside 0 to 1 within a valid channel.
        return std::clamp(static_cast<int>(255.0f + static_cast<float>(to - 255) * v), 0, 255);
    };
    const Lumo::Color color(channel(target.red), channel(target.green), channel(target.blue), 255);
    for (const std::shared_ptr<CombinationLockRoller>& roller : rollers)
        roller->set_color(color);
}

CombinationLock::CombinationLock() : m(std::make_unique<Impl>(*this)) {}

CombinationLock::~CombinationLock() = default;

void CombinationLock::create(
    const std::shared_ptr<game::lib::MiniGameSettingsBase>& settings,
    const std::shared_ptr<game::lib::MiniGamePrecomputeDataBase>& precompute_data) {
    merge_precompute_cache(settings, precompute_data);
    // Empties the previous game first, or a second create would add its drums and colour keys to
    // the old ones.
    release();
    // Settings of another type give null here, and the game then stays in its released state.
    m->settings = std::dynamic_pointer_cast<CombinationLockSettings>(settings);
    ZORVA_EXPECT(m->settings);
    if (!m->settings)
        return;
    const CombinationLockSettings& s = *m->settings;
    ZORVA_EXPECT_MSG(s.rollers_radius > 0, "rollers_radius > 0");
    // Built only after the settings are stored, because each drum is handed the game and
    // settings() dereferences them.
    for (unsigned n = 0; n < s.roller_positions.size(); ++n)
        m->rollers.push_back(std::make_shared<CombinationLockRoller>(*this, n));
    m->success_loaded = m->load_drawer(m->success_drawer, s.submit_success_animation, true);
    m->unsuccess_loaded = m->load_drawer(m->unsuccess_drawer, s.submit_unsuccess_animation, false);
    for (const game::lib::TimeValueKey& key : s.complete_animation.keys)
        m->color_keys[key.first] = key.second;
    if (s.complete_animation.keys.empty()) {
        ZORVA_EXPECT_MSG(false, "!m->settings->complete_animation.keys.empty()");
        return;
    }
    // The period is the time of the last key as listed, not the largest, so the settings must list
    // the keys in ascending time.
    m->color_period = s.complete_animation.keys.back().first;
}

void CombinationLock::release() {
    // The drums reach the settings through the game: they go with them.
    m->rollers.clear();
    m->settings.reset();
    m->images.clear();
    m->success_drawer.stop();
    m->unsuccess_drawer.stop();
    // With the flags down, Impl::playing is false whatever the drawers still hold.
    m->success_loaded = false;
    m->unsuccess_loaded = false;
    m->solved = false;
    m->color_keys.clear();
    m->color_time = 0;
    m->color_period = 0;
}

void CombinationLock::draw(Lumo::Graphics& g) {
    if (!m->settings)
        return;
    if (const std::shared_ptr<Lumo::Image> background = load_image(m->settings->background))
        g.draw_image(background.get(), 0, 0);
    for (const std::shared_ptr<CombinationLockRoller>& roller : m->rollers)
        roller->draw(g);
    // Drawn whenever it is loaded, not just while playing, unlike the failure animation below.
    if (m->success_loaded)
        m->success_drawer.draw(g);
    if (Impl::playing(m->unsuccess_drawer, m->unsuccess_loaded))
        m->unsuccess_drawer.draw(g);
}

bool CombinationLock::complete() {
    // The win waits for the success animation to end; if that did not load, it holds as soon as
    // submit finds the answer right.
    return m->solved && !Impl::playing(m->success_drawer, m->success_loaded);
}

void CombinationLock::submit() {
    // Refuses a second submit while either animation plays, and any submit after solving.
    if (!m->settings || !input_accepted())
        return;
    if (m->combination_is_right()) {
        m->solved = true;
        if (m->success_loaded)
            m->success_drawer.start();
    } else if (m->unsuccess_loaded) {
        // Rewound because failures can repeat; the success animation starts at most once between
        // releases.
        m->unsuccess_drawer.set_time(0);
        m->unsuccess_drawer.start();
    }
    // Asked after the start above, so the button is hidden only if an animation really began; with
    // none loaded it stays.
    if (m->settings->hide_test_button_when_submit_animation && submit_animation_playing())
        m->set_test_button_visible(false);
}

std::wstring CombinationLock::text_(const std::string& path) const {
    if (!lumo::skin_exists() || !lumo::skin().text_exist(path))
        return {};
    return lumo::skin().text(path);
}

std::wstring CombinationLock::roller_symbols(unsigned n) const {
    if (!m->settings)
        return {};
    // The answer sits at lang_xml_path itself and the drums' symbols below it: drum 2 reads
    // "/rollers/roller2" there.
    return text_(m->settings->lang_xml_path + "/rollers/roller" + std::to_string(n));
}

std::shared_ptr<Lumo::Image> CombinationLock::load_image(const std::string& path) {
    return m->images.load_image(path);
}

math::Point2<int> CombinationLock::mouse_position() const {
    return m->settings ? m->settings->mouse_position() : math::Point2<int>();
}

// Valid only between a successful create and the next release; there is no null check.
const CombinationLockSettings& CombinationLock::settings() const {
    return *m->settings;
}

const std::vector<std::shared_ptr<CombinationLockRoller>>& CombinationLock::rollers() const {
    return m->rollers;
}

bool CombinationLock::solved() const {
    return m->solved;
}

bool CombinationLock::input_accepted() const {
    return !m->solved && !submit_animation_playing();
}

bool CombinationLock::submit_animation_playing() const {
    return Impl::playing(m->success_drawer, m->success_loaded) ||
           Impl::playing(m->unsuccess_drawer, m->unsuccess_loaded);
}

game::lib::UniversalDrawer& CombinationLock::success_drawer() const {
    return m->success_drawer;
}

game::lib::UniversalDrawer& CombinationLock::unsuccess_drawer() const {
    return m->unsuccess_drawer;
}

void CombinationLock::on_update(float dt) {
    ProfileScope scope("CombinationLock::on_update()");
    if (!m->settings)
        return;
    for (const std::shared_ptr<CombinationLockRoller>& roller : m->rollers)
        roller->update(dt);
    m->success_drawer.update(dt);
    if (Impl::playing(m->unsuccess_drawer, m->unsuccess_loaded))
        m->unsuccess_drawer.update(dt);
    // Brings the button back after a failed try. After a solved one complete() is already true
    // when the animation ends, so it stays hidden. The host's function is called with true at
    // every idle update, not just once.
    if (m->settings->hide_test_button_when_submit_animation && !submit_animation_playing() &&
        !complete())
        m->set_test_button_visible(true);
    // Starts with the solving submit, so the drums already pulse while the success animation
    // plays.
    if (m->solved)
        m->pulse(dt);
}

void CombinationLock::on_select_press() {
    if (!m->settings || !input_accepted())
        return;
    const math::Point2<int> at = mouse_position();
    // One press starts at most one drum; where drums overlap, the lowest numbered takes it.
    for (const std::shared_ptr<CombinationLockRoller>& roller : m->rollers)
        if (roller->contains(at)) {
            roller->start_rolling();
            return;
        }
}

void CombinationLock::on_select_release() {}

void CombinationLock::on_context_press() {}

void CombinationLock::on_context_release() {}

} // namespace zorva::combination_lock
