// The radio's transmitting phase: the player sends the settings' message character by
// character, tapping each character's code on the transmitter key (a short hold a dot, a longer
// one a dash). A wrong symbol starts the character over; characters without a code are sent by
// themselves. Draws the message line, the sent text, the code typed so far, the big symbol of
// the last tap, the big completed character and the wrong-input caption. Main thread only.
#pragma once

#include "minigames/radio/RadioSettings.h"

#include <map>
#include <memory>
#include <string>

namespace Lumo {
class Graphics;
}

namespace zorva::game::lib {
class MiniGameBase;
}

namespace zorva::radio {

class MessageTransmitter {
public:
    // The owner plays and stops the sounds; not owned.
    explicit MessageTransmitter(game::lib::MiniGameBase& owner);
    ~MessageTransmitter();
    MessageTransmitter(const MessageTransmitter&) = delete;
    MessageTransmitter& operator=(const MessageTransmitter&) = delete;

    // Keeps the settings and takes the complete-colour animation's keys.
    void init(const std::shared_ptr<RadioSettings>& settings);
    // Back to the message's start, the tone stopped.
    void reset();
    void press();
    // Judges the symbol of the hold, after completing every character already done.
    void release();
    bool is_complete() const { return m_complete; }
    void update(float dt);
    void draw(Lumo::Graphics& graphics);
    void stop_tone();
    // The code under the character's small letter; empty outside the alphabet.
    std::string code_of(wchar_t ch) const;

    unsigned message_char_index() const { return m_message_char_index; }
    int correct_count() const { return m_correct_count; }
    int wrong_count() const { return m_wrong_count; }
    const std::wstring& message_sent() const { return m_message_sent; }
    const std::string& input_code() const { return m_input_code; }
    const std::wstring& char_inputed() const { return m_char_inputed; }
    char last_symbol() const { return m_last_symbol; }
    bool last_correct() const { return m_last_correct; }
    float symbol_alpha() const { return m_symbol_alpha; }
    float wrong_text_alpha() const { return m_wrong_text_alpha; }
    float new_char_alpha() const { return m_new_char_alpha; }
    float complete_color_time() const { return m_complete_color_time; }

private:
    void advance_();
    const std::wstring& message_() const;

    game::lib::MiniGameBase& m_owner;
    std::shared_ptr<RadioSettings> m_settings;
    bool m_complete = false;
    float m_total_time = 0;
    float m_press_time = 0;
    int m_tone_id;
    unsigned m_message_char_index = 0;
    int m_correct_count = 0;
    int m_wrong_count = 0;
    std::wstring m_message_sent;
    float m_new_char_alpha = 255;
    std::map<float, float> m_complete_color_keys;
    float m_complete_color_time = 0;
    float m_complete_color_duration = 0;
    std::string m_input_code;
    float m_wrong_text_alpha = 0;
    char m_last_symbol = 0;
    float m_last_symbol_time = 0;
    float m_symbol_alpha = 0;
    bool m_last_correct = false;
    float m_code_alpha = 255;
    float m_last_symbol_code_alpha = 255;
    std::wstring m_char_inputed;
    float m_char_alpha = 0;
    float m_char_shown_time = 0;
};

} // namespace zorva::radio
