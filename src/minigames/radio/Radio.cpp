/*
 * Runs the radio game as a chain of states, from tuning through matched and transmitting to
 * complete, with on_update() running the current state's step once per frame and then moving both
 * waves. While tuning, the target wave drifts toward randomly drawn goals and the panel's steps
 * change the user's wave; a match is judged against the goals, not against the drifting values.
 * The matched step blends the user's wave into its final look, fades the panel in and then asks
 * for the move to transmitting itself. From there key events go to the transmitter, whose
 * completion ends the game. Updating, drawing and stepping all need the settings that create()
 * stores and do nothing without them.
 */
#include "minigames/radio/Radio.h"

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/Image.h"
#include "lib/images/ImagesCache.h"
#include "lib/random/random_float.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "minigames/radio/MessageTransmitter.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"
#include "zorva/text/letter_case.h"
#include "zorva/text/text_helpers.h"

#include <cmath>
#include <ostream>

namespace zorva::radio {

namespace {

constexpr float k_pi = 3.1415927f;
constexpr const char* k_matched_sound = "data/sound/game/MiniGames/Radio/wave_matched";
// Draws of new goals before the farthest ends are taken: a range not wider than two steps
// has no goal more than a step from every value.
constexpr int k_goal_draws = 64;

// When on, the next tuning update counts as a match whatever the user's wave looks like.
lumo::ConfigValueReadOnly<bool> g_radio_match_wave("debug/@radio_match_wave", false);
// Read by nothing; declared with the unit's other values.
lumo::ConfigValueReadOnly<float> g_radio_place_radius("editor/@place_radius", 3.0f);

// The matched effect's vibration carries over from one radio game to the next.
float g_vibration_offset = 0;
// Change of the offset per unit of dt; the offset itself is added to the target amplitude.
float g_vibration_velocity = 0;

float random_between_(const math::Point2<float>& interval) {
    return game::random_float(interval.x, interval.y);
}

// The end of the range farther from the value.
float farthest_end_(const ParamChanging& changing, float value) {
    // A tie goes to the lower end: in a range of 10 to 30, the value 20 gives 10, and so does 25,
    // while 15 gives 30.
    return std::fabs(changing.value_min - value) >= std::fabs(changing.value_max - value)
               ? changing.value_min
               : changing.value_max;
}

} // namespace

// The cast picks the base class's assignment, which leaves the phase alone. Assigning params to
// *this directly would call this operator again without end.
Wave& Wave::operator=(const WaveParams& params) {
    static_cast<WaveParams&>(*this) = params;
    return *this;
}

// Moving by one whole length is one turn of 2π, so the distance speed * dt is divided by the
// length, which must not be 0. With length 100, speed 50 and dt 0.5 the phase grows by a quarter
// turn, about 1.57.
void Wave::update(float dt) {
    phase += speed * dt * 2.0f * k_pi / length;
    // A loop, because one long frame or a short wave can add more than a full turn.
    while (phase >= 2.0f * k_pi)
        phase -= 2.0f * k_pi;
    // Reached with a negative speed, which runs the phase backwards.
    while (phase < 0.0f)
        phase += 2.0f * k_pi;
}

// Samples the sine once per pixel column and joins neighbouring samples with lines. The box is
// drawn in the caller's colour, before the wave's own colour is set. The amplitude is the full
// height from trough to crest: 40 reaches 20 above and 20 below the box's middle.
void Wave::draw(Lumo::Graphics& graphics) const {
    graphics.draw_rect(out_box.left, out_box.top, out_box.width(), out_box.bottom - out_box.top);
    const Lumo::Color previous_colour = graphics.get_color();
    graphics.set_color(color);
    const float centre = static_cast<float>((out_box.top + out_box.bottom) / 2);
    const float left = static_cast<float>(out_box.left);
    bool has_previous = false;
    float px = 0, py = 0;
    for (float x = left; x < static_cast<float>(out_box.right); x += 1.0f) {
        const float y =
            centre + std::sin((x - left) * 2.0f * k_pi / length + phase) * amplitude * 0.5f;
        // The first column has no earlier sample to start a line from.
        if (has_previous) {
            const math::Point2<int> a(static_cast<int>(px), static_cast<int>(py));
            const math::Point2<int> b(static_cast<int>(x), static_cast<int>(y));
            // A segment with either end outside the box is dropped whole instead of being cut at
            // the edge, so a wave taller than the box shows gaps at its crests.
            if (out_box.contains(a) && out_box.contains(b))
                graphics.draw_line(a.x, a.y, b.x, b.y);
        }
        px = x;
        py = y;
        has_previous = true;
    }
    // Gives the caller's colour back, so that drawing one wave doesn't tint what follows.
    graphics.set_color(previous_colour);
}

struct Radio::Impl {
    explicit Impl(Radio& radio) : owner(radio), transmitter(radio) {}

    void choose_goals_();
    void update_tuning_(float dt);
    void update_matched_(float dt);
    void draw_alphabet_(Lumo::Graphics& graphics);
    void step_(float& value, const ParamChanging& changing, float sign) const;

    Radio& owner;
    int state = state_tuning;
    game::lib::ImagesCache images;
    // Null before create() and after release(); the helpers of Impl use it unchecked, so their
    // callers test it first.
    std::shared_ptr<RadioSettings> settings;
    MessageTransmitter transmitter;
    Wave dst_wave;
    Wave user_wave;
    // The goals that dst_wave drifts toward and the user's wave is compared with; dst_wave itself
    // holds the values on display.
    float target_length = 0;
    float target_amplitude = 0;
    // A moment on the elapsed_time() clock, not a remaining time.
    float next_change_time = 0;
    // Runs from 0 to 1 during the matched effect; the panel starts to fade in only at 1.
    float effect_progress = 0;
    float panel_alpha = 0;
};

Radio::Radio() : m(std::make_unique<Impl>(*this)) {}

Radio::~Radio() = default;

void Radio::create(const std::shared_ptr<game::lib::MiniGameSettingsBase>& settings,
                   const std::shared_ptr<game::lib::MiniGamePrecomputeDataBase>& precompute_data) {
    merge_precompute_cache(settings, precompute_data);
    release();
    // Settings of another type become null here. After the early return, updating, drawing and the
    // step operations find no settings and do nothing.
    m->settings = std::dynamic_pointer_cast<RadioSettings>(settings);
    if (!m->settings) {
        ZORVA_EXPECT_MSG(false, "settings");
        return;
    }
    const RadioSettings& s = *m->settings;
    ZORVA_EXPECT(
        m->settings->changing_amplitude.value_min <= m->settings->wave_dst_params.amplitude &&
        m->settings->wave_dst_params.amplitude <= m->settings->changing_amplitude.value_max);
    ZORVA_EXPECT(
        m->settings->changing_amplitude.value_min <= m->settings->wave_user_params.amplitude &&
        m->settings->wave_user_params.amplitude <= m->settings->changing_amplitude.value_max);
    ZORVA_EXPECT(m->settings->changing_length.value_min <= m->settings->wave_dst_params.length &&
                 m->settings->wave_dst_params.length <= m->settings->changing_length.value_max);
    ZORVA_EXPECT(m->settings->changing_length.value_min <= m->settings->wave_user_params.length &&
                 m->settings->wave_user_params.length <= m->settings->changing_length.value_max);
    // A goal has to lie more than one step from the user's value, and a range of two steps or less
    // can lack such a place: from 10 to 30 with step 10, the value 20 leaves nothing farther than
    // 10 away. The negated comparison also reports NaN.
    for (const auto& [label, changing] :
         {std::pair<const char*, const ParamChanging&>("changing_length", s.changing_length),
          std::pair<const char*, const ParamChanging&>("changing_amplitude", s.changing_amplitude)})
        if (!(changing.value_max - changing.value_min > 2.0f * changing.step_abs))
            log_error.message("Radio: ")
                << label << " from " << changing.value_min << " to " << changing.value_max
                << " is not wider than two steps of " << changing.step_abs
                << "; new goals take the farthest end" << std::endl;
    m->dst_wave = s.wave_dst_params;
    m->user_wave = s.wave_user_params;
    // With the goals at its own values the target wave keeps its shape until the first change
    // time. A user's wave that already lies close enough to them matches on the first tuning
    // update.
    m->target_length = m->dst_wave.length;
    m->target_amplitude = m->dst_wave.amplitude;
    m->next_change_time = elapsed_time() + random_between_(s.wave_dst_change_time_interval);
    m->transmitter.init(m->settings);
}

void Radio::release() {
    m->settings.reset();
    m->panel_alpha = 0;
    m->transmitter.reset();
}

bool Radio::complete() {
    return m->state == state_complete;
}

std::string Radio::tutor_text_path(const std::string& type_name) const {
    if (m->state == state_tuning)
        return MiniGameBase::tutor_text_path(type_name);
    if (m->state == state_transmitting)
        return "menu/tutor/TutorLesson_RadioTransmitting";
    return {};
}

// Refuses a step past the limit instead of clamping it: at 95 with a maximum of 100 and a step of
// 10, the value stays 95. Only the limit in the direction of travel is tested, so a value above
// the maximum can still step down.
void Radio::Impl::step_(float& value, const ParamChanging& changing, float sign) const {
    const float stepped = value + sign * changing.step_abs;
    if (sign > 0 ? stepped <= changing.value_max : stepped >= changing.value_min)
        value = stepped;
    settings->send_action_20();
}

void Radio::inc_wave_user_length() {
    if (m->settings)
        m->step_(m->user_wave.length, m->settings->changing_length, 1.0f);
}
void Radio::dec_wave_user_length() {
    if (m->settings)
        m->step_(m->user_wave.length, m->settings->changing_length, -1.0f);
}
void Radio::inc_wave_user_amplitude() {
    if (m->settings)
        m->step_(m->user_wave.amplitude, m->settings->changing_amplitude, 1.0f);
}
void Radio::dec_wave_user_amplitude() {
    if (m->settings)
        m->step_(m->user_wave.amplitude, m->settings->changing_amplitude, -1.0f);
}

// Called on each matched update as well as being open to the panel, so a call that comes too early
// must change nothing.
void Radio::submit_wave_user() {
    if (m->state == state_matched && m->effect_progress >= 1.0f && m->panel_alpha >= 255.0f)
        m->state = state_transmitting;
}

void Radio::transmitter_press() {
    if (m->state == state_transmitting)
        m->transmitter.press();
}

void Radio::transmitter_release() {
    if (m->state != state_transmitting)
        return;
    // The release has to be judged before completion is asked, since it may finish the last
    // character of the message.
    m->transmitter.release();
    if (m->transmitter.is_complete())
        m->state = state_complete;
}

int Radio::state() const {
    return m->state;
}
float Radio::panel_alpha() const {
    return m->panel_alpha;
}
const Wave& Radio::dst_wave() const {
    return m->dst_wave;
}
const Wave& Radio::user_wave() const {
    return m->user_wave;
}
float Radio::target_length() const {
    return m->target_length;
}
float Radio::target_amplitude() const {
    return m->target_amplitude;
}
float Radio::effect_progress() const {
    return m->effect_progress;
}
const MessageTransmitter& Radio::transmitter() const {
    return m->transmitter;
}
const RadioSettings* Radio::settings() const {
    return m->settings.get();
}

// Draws both goals together until each is more than one step from the user's current value.
// Because the match window is only about half a step, goals drawn this way can't match at once.
// With a length of 100 and a step of 10, length goals from 90 to 110 are thrown away.
void Radio::Impl::choose_goals_() {
    const ParamChanging& length = settings->changing_length;
    const ParamChanging& amplitude = settings->changing_amplitude;
    const float lu = user_wave.length, au = user_wave.amplitude;
    for (int draw = 0;; ++draw) {
        // Bounds the loop for ranges where no draw can succeed; the far ends may then lie within a
        // step of the user's wave.
        if (draw == k_goal_draws) {
            target_length = farthest_end_(length, lu);
            target_amplitude = farthest_end_(amplitude, au);
            break;
        }
        target_length = game::random_float(length.value_min, length.value_max);
        target_amplitude = game::random_float(amplitude.value_min, amplitude.value_max);
        if (std::fabs(target_length - lu) > length.step_abs &&
            std::fabs(target_amplitude - au) > amplitude.step_abs)
            break;
    }
}

void Radio::Impl::update_tuning_(float dt) {
    const RadioSettings& s = *settings;
    if (owner.elapsed_time() >= next_change_time) {
        choose_goals_();
        next_change_time = owner.elapsed_time() + random_between_(s.wave_dst_change_time_interval);
    }
    // Moves by at most speed * dt and lands exactly on the goal when no more than that remains, so
    // it can't swing around it. From 50 toward 58 with speed 10 and dt 0.5, the values are 55 and
    // then 58.
    const auto drift = [dt](float& value, float goal, float speed) {
        if (std::fabs(goal - value) > speed * dt)
            value += goal > value ? speed * dt : -speed * dt;
        else
            value = goal;
    };
    drift(dst_wave.length, target_length, s.changing_length.wave_dst_changing_speed);
    drift(dst_wave.amplitude, target_amplitude, s.changing_amplitude.wave_dst_changing_speed);
    // The user's wave moves in whole steps, so a goal between two of its positions is at most half
    // a step from the nearer one; the extra hundredth leaves room for rounding. With step 10 the
    // window is 5.1: a goal of 104 is matched by 100, 4 away, but not by 110, 6 away. Length and
    // amplitude must both fit in the same frame.
    const bool matched =
        (std::fabs(target_length - user_wave.length) < 0.51f * s.changing_length.step_abs &&
         std::fabs(target_amplitude - user_wave.amplitude) <
             0.51f * s.changing_amplitude.step_abs) ||
        g_radio_match_wave.value();
    if (!matched)
        return;
    state = state_matched;
    effect_progress = 0;
    s.send_action_21();
    owner.play_sound(k_matched_sound, false);
}

void Radio::Impl::update_matched_(float dt) {
    const RadioSettings& s = *settings;
    // Differing speeds mark the first frame of the effect. Copying the speed makes the test false
    // from the next frame on, so the vibration is started once and then left to swing.
    if (user_wave.speed != dst_wave.speed) {
        user_wave.speed = dst_wave.speed;
        g_vibration_offset = 0;
        g_vibration_velocity = s.wave_vibration_speed_initial;
    }
    // An effect time of 0 or less ends the effect at once.
    effect_progress = s.wave_matched_effect_time > 0
                          ? std::min(1.0f, effect_progress + dt / s.wave_matched_effect_time)
                          : 1.0f;
    const float p = effect_progress;
    if (p < 1.0f) {
        const Lumo::Color& from = s.wave_user_params.color;
        const Lumo::Color& to = s.wave_matched_color;
        // Linear blend that also works downwards, since the difference may be negative: at p =
        // 0.25, 100 to 200 gives 125 and 200 to 100 gives 175.
        const auto channel = [p](int a, int b) {
            return a + static_cast<int>(static_cast<float>(b - a) * p);
        };
        user_wave.color.m_red = channel(from.m_red, to.m_red);
        user_wave.color.m_green = channel(from.m_green, to.m_green);
        user_wave.color.m_blue = channel(from.m_blue, to.m_blue);
        // The target wave fades out as the user's wave takes on the matched colour; at p = 0.25
        // its alpha is 191.
        dst_wave.color.m_alpha = static_cast<int>((1.0f - p) * 255.0f);
        const float k = s.wave_vibration_k, f = s.wave_vibration_friction_k;
        // A damped spring: k pulls the offset back to 0 and friction shrinks the velocity. The
        // velocity is updated first and the new one moves the offset, which keeps the swing
        // steadier than the reverse order. With k 100, friction 2, offset 0.5, velocity 10 and dt
        // 0.01, the velocity becomes 9.5 * 0.98 = 9.31 and the offset 0.5931.
        g_vibration_velocity =
            (g_vibration_velocity - k * g_vibration_offset * dt) * (1.0f - f * dt);
        g_vibration_offset += g_vibration_velocity * dt;
        user_wave.amplitude = dst_wave.amplitude + g_vibration_offset;
    } else {
        // Sets the final values outright, so neither the rest of the swing nor a blend that
        // stopped short of 1 stays visible.
        user_wave.color = s.wave_matched_color;
        user_wave.color.m_alpha = 255;
        user_wave.amplitude = dst_wave.amplitude;
        dst_wave.color.m_alpha = 0;
        // Adds a share of 255 per frame: dt 0.1 with an appearing time of 0.5 adds 51. The cap is
        // exactly 255, the value submit_wave_user() waits for.
        panel_alpha =
            s.background_1_appearing_time > 0
                ? std::min(255.0f, panel_alpha + dt * 255.0f / s.background_1_appearing_time)
                : 255.0f;
    }
    // Refused until the effect has run and the panel is opaque, so the state changes in the very
    // update that completes the fade.
    owner.submit_wave_user();
}

void Radio::on_update(float dt) {
    ProfileScope scope("Radio::on_update()");
    if (!m->settings)
        return;
    // One branch runs per frame, so a state entered here gets its first step on the next update.
    // The last branch serves the complete state too, which keeps the transmitter updated after the
    // message is done.
    if (m->state == state_tuning)
        m->update_tuning_(dt);
    else if (m->state == state_matched)
        m->update_matched_(dt);
    else
        m->transmitter.update(dt);
    m->dst_wave.update(dt);
    m->user_wave.update(dt);
}

wchar_t Radio::hint_char() const {
    if (!m->settings || m->transmitter.wrong_count() < 3)
        return 0;
    const std::wstring& message = m->settings->message;
    const unsigned index = m->transmitter.message_char_index();
    if (index >= message.size())
        return 0;
    const wchar_t c = message[index];
    const auto& alphabet = m->settings->alphabet;
    const auto found = alphabet.find(to_lower_cp1251_letter(c));
    if (found == alphabet.end()) {
        ZORVA_EXPECT_MSG(false, "it != settings().alphabet.end()");
        return 0;
    }
    if (found->second.primary)
        return c;
    // The table shows primary entries only, so a second letter is hinted through the primary one
    // with the same code. If A and b share ".-", a b in the message highlights A.
    for (const auto& [key, entry] : alphabet)
        if (entry.primary && entry.code == found->second.code)
            return entry.ch;
    ZORVA_EXPECT_MSG(false, "char_selected");
    return 0;
}

// Fills the table column by column, in the order of the map's keys, not in the order of the
// alphabet text. With 3 lines a column, position (10, 20) and interval (50, 15), the fourth entry
// lands at (60, 20).
void Radio::Impl::draw_alphabet_(Lumo::Graphics& graphics) {
    const RadioSettings& s = *settings;
    const wchar_t hint = owner.hint_char();
    graphics.set_font(lumo::skin().font(s.alphabet_font_id));
    // Below one line a column, the table is one column.
    const int per_column = std::max(1, s.alphabet_elements_num_in_col);
    math::Point2<int> at = s.alphabet_pos;
    int lines = 0;
    for (const auto& [key, entry] : s.alphabet) {
        if (!entry.primary)
            continue;
        graphics.set_color(hint != 0 && entry.ch == hint ? s.alphabet_curr_char_color
                                                         : s.alphabet_color);
        graphics.draw_string(std::wstring(1, entry.ch) + L" " + to_wstring(entry.code), at.x, at.y);
        at.y += s.alphabet_elements_interval.y;
        // Counts drawn entries only, so skipped second letters leave no holes.
        if (++lines % per_column == 0) {
            at.x += s.alphabet_elements_interval.x;
            at.y = s.alphabet_pos.y;
        }
    }
}

void Radio::draw(Lumo::Graphics& graphics) {
    if (!m->settings)
        return;
    const RadioSettings& s = *m->settings;
    if (const auto background = m->images.load_image(s.graphics_dir + "/background"))
        graphics.draw_image(background.get(), 0, 0);
    // The waves go on top of the background and under the display image, which is drawn next at
    // their box's position.
    m->dst_wave.draw(graphics);
    m->user_wave.draw(graphics);
    const math::Point2<int> display_at = s.wave_user_params.out_box.position();
    // One display image serves both waves, so their boxes should start at the same point.
    ZORVA_EXPECT_MSG(display_at == s.wave_dst_params.out_box.position(),
                     "settings().wave_user_params.out_box.position() == "
                     "settings().wave_dst_params.out_box.position()");
    const auto display = m->images.load_image(s.graphics_dir + "/display");
    ZORVA_EXPECT_MSG(display, "image");
    if (display)
        graphics.draw_image(display.get(), display_at.x, display_at.y);
    if (m->state == state_tuning)
        return;
    const RadioText& indicator = s.transmitting_indicator;
    graphics.set_font(lumo::skin().font(indicator.font_id));
    graphics.set_color(indicator.color);
    graphics.draw_string(indicator.text, indicator.position.x, indicator.position.y);
    const auto panel = m->images.load_image(s.graphics_dir + "/background_1");
    if (m->state == state_matched) {
        if (panel) {
            // The fade needs a translucent white and image colouring, both of which are shared
            // drawing state; they are saved here and put back after the image.
            const Lumo::Color colour = graphics.get_color();
            const bool colorize = graphics.get_colorize_images();
            graphics.set_color(Lumo::Color(255, 255, 255, static_cast<int>(m->panel_alpha)));
            graphics.set_colorize_images(true);
            graphics.draw_image(panel.get(), s.background_1_pos.x, s.background_1_pos.y);
            graphics.set_color(colour);
            graphics.set_colorize_images(colorize);
        }
        // The alphabet and the transmitter's texts wait for the transmitting state, when the panel
        // is fully opaque.
        return;
    }
    if (panel)
        graphics.draw_image(panel.get(), s.background_1_pos.x, s.background_1_pos.y);
    m->draw_alphabet_(graphics);
    m->transmitter.draw(graphics);
}

} // namespace zorva::radio
