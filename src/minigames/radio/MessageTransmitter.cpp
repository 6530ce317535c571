/*
 * Turns key presses into dots and dashes and checks them against the codes of a message, letter by
 * letter. press() notes the time and starts a tone; release() judges the length of the hold,
 * compares the symbol with the next one due and lets advance_() move past finished letters.
 * update() runs the clock that both read and drives the fades, and draw() shows the state they
 * leave. init() supplies the settings, without which no symbol is judged and nothing is drawn.
 * Alphas run from 0 to 255, and some also act as switches for what happens next.
 */
#include "minigames/radio/MessageTransmitter.h"

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Font.h"
#include "framework/graphics/drawing/Graphics.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "minigames/base/MiniGameBase.h"
#include "zorva/log/LogChannel.h"
#include "zorva/text/letter_case.h"
#include "zorva/text/text_helpers.h"

#include <algorithm>
#include <limits>
#include <ostream>

namespace zorva::radio {

namespace {

constexpr const char* k_tone_sound = "data/sound/game/MiniGames/Radio/transmitter_switch";
constexpr const char* k_char_sound = "data/sound/game/MiniGames/Radio/message_char_add";

lumo::ConfigValueReadOnly<bool> g_radio_debug_out("debug/@debug_out", false);

Lumo::Color with_alpha_(Lumo::Color colour, float alpha) {
    colour.m_alpha = static_cast<int>(alpha);
    return colour;
}

// Text at its drawing point.
void draw_text_(Lumo::Graphics& graphics, Lumo::Font* font, const std::wstring& text, int x, int y,
                const Lumo::Color& colour) {
    graphics.set_font(font);
    graphics.set_color(colour);
    graphics.draw_string(text, x, y);
}

// An empty text or a missing font measures 0, so draw() can place pieces that may be empty.
int width_(Lumo::Font* font, const std::wstring& text) {
    return font && !text.empty() ? font->string_width(text) : 0;
}

} // namespace

MessageTransmitter::MessageTransmitter(game::lib::MiniGameBase& owner)
    : m_owner(owner), m_tone_id(game::lib::MiniGameBase::no_sound_id()),
      m_char_shown_time(std::numeric_limits<float>::infinity()) {}

MessageTransmitter::~MessageTransmitter() = default;

void MessageTransmitter::init(const std::shared_ptr<RadioSettings>& settings) {
    m_settings = settings;
    if (!m_settings) {
        ZORVA_EXPECT_MSG(false, "settings");
        return;
    }
    m_complete_color_keys.clear();
    const game::lib::TimeValueKeys& keys = m_settings->message_sent_complete_color_animation.keys;
    for (const auto& [time, value] : keys)
        m_complete_color_keys[time] = value;
    // The last key's time becomes the length of the pulse, so the keys have to be in order of
    // time.
    if (keys.empty())
        ZORVA_EXPECT_MSG(false, "!settings->message_sent_complete_color_animation.keys.empty()");
    else
        m_complete_color_duration = keys.back().first;
}

// 255 in m_new_char_alpha means that no sent letter is being held back. The tone is stopped as
// well, since the key may be down at that moment.
void MessageTransmitter::reset() {
    m_complete = false;
    m_total_time = 0;
    m_message_char_index = 0;
    m_correct_count = 0;
    m_wrong_count = 0;
    m_message_sent.clear();
    m_input_code.clear();
    m_new_char_alpha = 255;
    m_last_symbol = 0;
    m_last_symbol_code_alpha = 255;
    m_code_alpha = 255;
    m_wrong_text_alpha = 0;
    stop_tone();
}

// The static empty string gives the returned reference something to refer to without settings.
const std::wstring& MessageTransmitter::message_() const {
    static const std::wstring none;
    return m_settings ? m_settings->message : none;
}

// An empty result means that the character needs no keying, and advance_() passes over it.
std::string MessageTransmitter::code_of(wchar_t ch) const {
    if (!m_settings)
        return {};
    const auto found = m_settings->alphabet.find(to_lower_cp1251_letter(ch));
    return found == m_settings->alphabet.end() ? std::string() : found->second.code;
}

void MessageTransmitter::press() {
    if (m_complete)
        return;
    // The code line starts afresh after a finished letter or a wrong symbol still in view; after a
    // right symbol it stays, as the next one continues the same letter.
    if (m_char_inputed.empty()) {
        if (m_last_symbol != 0 && !m_last_correct && m_symbol_alpha > 0)
            m_input_code.clear();
    } else {
        m_input_code.clear();
    }
    m_last_symbol = 0;
    m_code_alpha = 255;
    m_last_symbol_code_alpha = 255;
    m_new_char_alpha = 255;
    m_wrong_text_alpha = 0;
    m_char_inputed.clear();
    m_press_time = m_total_time;
    // A second press without a release would otherwise overwrite the id of the running tone, and
    // stop_tone() could no longer reach it.
    stop_tone();
    m_tone_id = m_owner.play_sound(k_tone_sound, true);
}

void MessageTransmitter::release() {
    // Characters without a code at the current place have to be passed before the lookup below. If
    // the message is not complete after this, the index lies within it and its letter has a code.
    advance_();
    if (!m_complete && m_settings) {
        // A hold of exactly click_short_time is still a dot. For the code ".-" and a limit of 0.2,
        // holds of 0.1 and 0.5 give a dot and a dash; the count goes to 1, then 2, and the letter
        // is done.
        const char symbol = m_total_time - m_press_time <= m_settings->click_short_time ? '.' : '-';
        const std::string code = code_of(message_()[m_message_char_index]);
        const auto at = static_cast<std::size_t>(m_correct_count);
        const bool right = at < code.size() && code[at] == symbol;
        m_input_code += symbol;
        if (right) {
            ++m_correct_count;
        } else {
            m_wrong_text_alpha = 0;
            // A wrong symbol costs the whole letter, which has to be keyed again from its first
            // symbol. It has still gone into the code line, where draw() shows it in the wrong
            // colour.
            m_correct_count = 0;
            ++m_wrong_count;
        }
        m_last_symbol = symbol;
        m_last_symbol_time = m_total_time;
        m_symbol_alpha = 0;
        m_last_symbol_code_alpha = 0;
        m_last_correct = right;
        advance_();
    }
    stop_tone();
}

// Passes each character whose code is complete: in "a b", with no code for the space, the end of
// "a" takes the space along and the loop stops at "b". The sent text and the index grow together,
// which draw() checks. Running out of characters completes the message, an empty one at once.
void MessageTransmitter::advance_() {
    const std::wstring& message = message_();
    while (m_message_char_index < message.size()) {
        const wchar_t ch = message[m_message_char_index];
        if (static_cast<std::size_t>(m_correct_count) < code_of(ch).size())
            return;
        m_char_inputed.assign(1, ch);
        m_char_alpha = 0;
        // Infinity keeps the show time from running out before the letter is fully visible.
        m_char_shown_time = std::numeric_limits<float>::infinity();
        m_message_sent += ch;
        m_new_char_alpha = 0;
        ++m_message_char_index;
        m_correct_count = 0;
        m_wrong_count = 0;
        m_owner.play_sound(k_char_sound, false);
    }
    m_complete = true;
}

// The id doubles as the sign that a tone is running, so a repeated call does nothing.
void MessageTransmitter::stop_tone() {
    if (m_tone_id == game::lib::MiniGameBase::no_sound_id())
        return;
    m_owner.stop_sound(m_tone_id);
    m_tone_id = game::lib::MiniGameBase::no_sound_id();
}

void MessageTransmitter::update(float dt) {
    m_total_time += dt;
    if (!m_settings)
        return;
    const RadioSettings& s = *m_settings;
    const float a = s.dot_and_dash_inputed_appearing_time;
    const float show = s.dot_and_dash_inputed_show_time;
    const float d = s.dot_and_dash_inputed_disappearing_time;
    const float t0 = m_last_symbol_time;
    // With times of 0.2, 0.5 and 0.4, the symbol's alpha is 127.5 at 0.1 after the release, 255
    // from 0.2 to 0.7, 127.5 again at 0.9 and 0 from 1.1 on.
    if (m_last_symbol != 0) {
        if (m_total_time < t0 + a) {
            m_symbol_alpha = a <= 0 ? 255.0f : std::min((m_total_time - t0) / a * 255.0f, 255.0f);
            m_last_symbol_code_alpha = m_symbol_alpha;
            if (!m_last_correct)
                m_wrong_text_alpha = m_symbol_alpha;
        } else if (m_total_time < t0 + a + show) {
            m_symbol_alpha = 255;
            m_last_symbol_code_alpha = 255;
            if (!m_last_correct)
                m_wrong_text_alpha = 255;
        } else {
            // The clamp gives an exact 0, which the comparisons below rely on. A right symbol
            // fades alone; a wrong one takes the code line and the caption with it, and the line
            // is emptied for the next try.
            m_symbol_alpha =
                d <= 0 ? 0.0f
                       : std::max((1.0f - (m_total_time - (t0 + a + show)) / d) * 255.0f, 0.0f);
            if (!m_last_correct) {
                m_wrong_text_alpha = m_symbol_alpha;
                m_code_alpha = m_symbol_alpha;
                m_last_symbol_code_alpha = m_symbol_alpha;
                if (m_code_alpha == 0)
                    m_input_code.clear();
            }
            if (m_symbol_alpha == 0)
                m_last_symbol = 0;
        }
    }
    // The letter waits until its last symbol stands fully in the code line, then comes up as the
    // line goes down: with 0.5 to appear, updates of 0.1 add 51 each, so after two the letter is
    // at 102 and the line at 153.
    if (!m_char_inputed.empty() && m_last_symbol_code_alpha == 255) {
        if (m_char_alpha < 255) {
            m_char_alpha += s.char_inputed_appearing_time <= 0
                                ? 255.0f
                                : dt * 255.0f / s.char_inputed_appearing_time;
            if (m_char_alpha >= 255) {
                m_char_alpha = 255;
                m_char_shown_time = m_total_time;
            }
        }
        if (m_char_alpha == 255 && m_total_time > m_char_shown_time + s.char_inputed_show_time) {
            m_char_inputed.clear();
            m_input_code.clear();
            m_new_char_alpha = 255;
        }
        m_code_alpha = 255 - m_char_alpha;
    }
    // Without a duration above 0 the loop would never end. The remainder is kept: 1.9 + 0.3 in a
    // pulse of 2 goes on from 0.2.
    if (m_complete && m_complete_color_duration > 0) {
        m_complete_color_time += dt;
        while (m_complete_color_time >= m_complete_color_duration)
            m_complete_color_time -= m_complete_color_duration;
    }
}

void MessageTransmitter::draw(Lumo::Graphics& graphics) {
    if (!m_settings)
        return;
    const RadioSettings& s = *m_settings;
    lumo::Skin& skin = lumo::skin();

    // The message line, each piece at its place within the whole line.
    Lumo::Font* font = skin.font(s.message_font_id);
    const std::wstring& message = s.message;
    const std::size_t n = message.size();
    const std::size_t i = m_message_char_index;
    const math::Point2<int> centre = s.message_box.center();
    const int tx = centre.x - width_(font, message) / 2;
    const int ty = centre.y;
    // Each piece is placed from its right end, the width of the line up to there less its own: in
    // "abc" at index 1, "b" starts at width("ab") - width("b"). The limits on the index matter
    // once the whole message is sent, as substr() throws for a start beyond the end.
    const std::wstring current = i < n ? message.substr(i, 1) : std::wstring();
    const std::wstring next = i + 1 < n ? message.substr(i + 1, 1) : std::wstring();
    draw_text_(graphics, font, message.substr(0, std::min(i, n)), tx, ty, s.message_color);
    draw_text_(graphics, font, message.substr(std::min(i + 1, n)),
               tx + width_(font, message.substr(0, std::min(i + 2, n))) - width_(font, next), ty,
               s.message_color);
    draw_text_(graphics, font, current,
               tx + width_(font, message.substr(0, std::min(i + 1, n))) - width_(font, current), ty,
               s.message_curr_char_color);
    if (g_radio_debug_out.value())
        draw_text_(graphics, font, message, tx, ty + 20, s.message_color);

    // The sent text; it pulses in the complete colour once everything is sent and shown.
    ZORVA_EXPECT(m_message_sent.size() == m_message_char_index);
    std::wstring sent = m_message_sent;
    // The newest letter stays out of the sent text until its large display ends or the next press
    // cuts that short.
    const bool left_out = m_new_char_alpha != 255;
    if (left_out) {
        ZORVA_EXPECT_MSG(!sent.empty(), "!text.empty()");
        if (!sent.empty())
            sent.pop_back();
    }
    Lumo::Color sent_colour = s.message_sent_color;
    if (m_complete && !left_out) {
        // k is the share of the complete colour in each channel: from 100 to 200, a k of 0.25
        // gives 125.
        const float k = game::lib::value_at_time(m_complete_color_keys, m_complete_color_time);
        ZORVA_EXPECT(0 <= k && k <= 1);
        const Lumo::Color& c1 = s.message_sent_color;
        const Lumo::Color& c2 = s.message_sent_complete_color;
        const auto blend = [k](int from, int to) {
            return static_cast<int>(static_cast<float>(from) + k * static_cast<float>(to - from));
        };
        sent_colour = Lumo::Color(blend(c1.m_red, c2.m_red), blend(c1.m_green, c2.m_green),
                                  blend(c1.m_blue, c2.m_blue), blend(c1.m_alpha, c2.m_alpha));
    }
    draw_text_(graphics, skin.font(s.message_sent_font_id), sent, s.message_sent_pos.x,
               s.message_sent_pos.y, sent_colour);

    // The code line, its last symbol apart while it appears or when it was wrong.
    Lumo::Font* code_font = skin.font(s.dots_and_dashes_curr_font_id);
    const std::wstring line = to_wstring(m_input_code);
    const int lx = s.dots_and_dashes_curr_pos.x - width_(code_font, line) / 2;
    const int ly = s.dots_and_dashes_curr_pos.y;
    const Lumo::Color code_colour = with_alpha_(s.dots_and_dashes_curr_color, m_code_alpha);
    // The test for an empty line protects size() - 1 below, which would wrap round to a huge
    // number.
    if ((m_last_symbol_code_alpha != 255 || !m_last_correct) && !line.empty()) {
        const std::wstring last = line.substr(line.size() - 1);
        draw_text_(graphics, code_font, line.substr(0, line.size() - 1), lx, ly, code_colour);
        const Lumo::Color last_colour =
            m_last_correct ? s.dots_and_dashes_curr_color : s.dot_and_dash_inputed_wrong_color;
        draw_text_(graphics, code_font, last,
                   lx + width_(code_font, line) - width_(code_font, last), ly,
                   with_alpha_(last_colour, m_last_symbol_code_alpha));
    } else {
        draw_text_(graphics, code_font, line, lx, ly, code_colour);
    }

    if (m_last_symbol != 0) {
        const RadioText& big = s.dot_and_dash_inputed;
        Lumo::Font* big_font = skin.font(big.font_id);
        const std::wstring symbol(1, static_cast<wchar_t>(m_last_symbol));
        draw_text_(graphics, big_font, symbol, big.position.x - width_(big_font, symbol) / 2,
                   big.position.y,
                   with_alpha_(m_last_correct ? big.color : s.dot_and_dash_inputed_wrong_color,
                               m_symbol_alpha));
    }
    if (!m_char_inputed.empty()) {
        const RadioText& big = s.char_inputed;
        Lumo::Font* big_font = skin.font(big.font_id);
        draw_text_(graphics, big_font, m_char_inputed,
                   big.position.x - width_(big_font, m_char_inputed) / 2, big.position.y,
                   with_alpha_(big.color, m_char_alpha));
    }
    if (m_wrong_text_alpha > 0) {
        const RadioText& caption = s.message_wrong_input;
        draw_text_(graphics, skin.font(caption.font_id), caption.text, caption.position.x,
                   caption.position.y, with_alpha_(caption.color, m_wrong_text_alpha));
    }
}

} // namespace zorva::radio
