// The message transmission on the virtual clock: taps judged against the current character's
// code, characters without code sent by themselves, the wrong symbols and the fading displays.
#include "radio_fixture.h"

#include <gtest/gtest.h>

#include <string>

// Named: the folder's tests share one unit.
namespace radio_transmitter_test {
namespace {

using namespace radio_test;

// Drives a MessageTransmitter directly, without a running Radio around it. A symbol is a press, an
// update that serves as the hold, and a release, at which the hold is judged as dot or dash
// against the current character's code. Time moves only through update, so the tests choose
// exactly when displays appear, show and fade. The made helper resets and initialises the one
// transmitter that tap and key then act on, and it must come first in each test.
class TransmitterTest : public RadioTest {
protected:
    MessageTransmitter& made(const std::shared_ptr<RadioSettings>& s) {
        m_transmitter.reset();
        m_transmitter.init(s);
        return m_transmitter;
    }
    // Hides the base fixture's tap, which drives a whole Radio.
    void tap(float hold) {
        m_transmitter.press();
        m_transmitter.update(hold);
        m_transmitter.release();
        m_transmitter.update(0.01f);
    }
    void key(const std::string& code) {
        for (char symbol : code)
            tap(symbol == '.' ? 0.1f : 0.4f);
    }

    // Declared before the transmitter, which is constructed with it: members are built in this
    // order and destroyed in reverse.
    Radio m_owner;
    MessageTransmitter m_transmitter{m_owner};
};

TEST_F(TransmitterTest, TheMessageIsSentSymbolBySymbolAndTheBlankByItself) {
    MessageTransmitter& t = made(settings());
    const struct {
        const char* code;
        const wchar_t* sent;
    } steps[] = {{"-", L"T"},      {".", L"TE"},     {".-", L"TEA "},
                 {"-.", L"TEA N"}, {".", L"TEA NE"}, {"-", L"TEA NET"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.code);
        EXPECT_FALSE(t.is_complete());
        key(step.code);
        EXPECT_EQ(t.message_sent(), step.sent);
        EXPECT_EQ(t.correct_count(), 0);
        EXPECT_EQ(t.wrong_count(), 0);
    }
    EXPECT_TRUE(t.is_complete());
    EXPECT_EQ(t.message_char_index(), 7u);
    // Six codes are keyed but seven characters are added: the blank, which goes along with the A,
    // plays the sound too.
    EXPECT_EQ(plays("message_char_add"), 7);
    tap(0.1f);
    EXPECT_EQ(t.message_sent(), L"TEA NET") << "nothing after completion";
}

TEST_F(TransmitterTest, AHoldOfExactlyTheShortTimeIsADot) {
    MessageTransmitter& t = made(settings(L"E"));
    t.press();
    // The whole hold comes from one update of the same 0.2f as click_short_time, so no rounding of
    // summed steps blurs the comparison.
    t.update(0.2f);
    t.release();
    EXPECT_EQ(t.last_symbol(), '.');
    EXPECT_TRUE(t.is_complete());
}

TEST_F(TransmitterTest, AWrongSymbolRestartsTheCharacterAndShowsUntilFadedOrPressed) {
    MessageTransmitter& t = made(settings(L"A"));
    key(".");
    EXPECT_EQ(t.correct_count(), 1);
    // The code of A is ".-". The first dot was right, but a dash is due now, so the second dot
    // drops the correct count from 1 to 0.
    key(".");
    EXPECT_EQ(t.correct_count(), 0);
    EXPECT_EQ(t.wrong_count(), 1);
    EXPECT_FALSE(t.last_correct());
    EXPECT_EQ(t.input_code(), "..") << "the wrong sequence stays in the code line";
    // A press while the wrong symbol shows clears it.
    t.press();
    EXPECT_EQ(t.input_code(), "");
    t.update(0.1f);
    t.release();
    EXPECT_EQ(t.input_code(), ".");
    // Faded: appearing, showing and disappearing times of 1 s each.
    key("-");
    EXPECT_EQ(t.input_code(), ".-") << "the right code shows until the big character has";
    EXPECT_TRUE(t.is_complete());
}

TEST_F(TransmitterTest, AWrongCodeFadesOutOfTheCodeLine) {
    MessageTransmitter& t = made(settings(L"A"));
    key("-");
    EXPECT_EQ(t.input_code(), "-");
    // 120 updates of 0.02 s are 2.4 s: past the second of appearing and the second of showing, and
    // inside the second of disappearing.
    for (int n = 0; n < 120; ++n)
        t.update(0.02f);
    EXPECT_GT(t.wrong_text_alpha(), 0.0f) << "still showing";
    // Another 2 s bring the total to 4.4 s, beyond the 3 s that the three phases take.
    for (int n = 0; n < 100; ++n)
        t.update(0.02f);
    EXPECT_EQ(t.input_code(), "");
    EXPECT_EQ(t.last_symbol(), 0);
    EXPECT_EQ(t.wrong_text_alpha(), 0.0f);
}

TEST_F(TransmitterTest, AnEmptyMessageCompletesOnTheFirstReleaseWithoutJudging) {
    MessageTransmitter& t = made(settings(L""));
    EXPECT_FALSE(t.is_complete());
    tap(0.4f);
    EXPECT_TRUE(t.is_complete());
    EXPECT_EQ(t.last_symbol(), 0);
    EXPECT_EQ(t.input_code(), "");
}

TEST_F(TransmitterTest, LeadingCharactersWithoutCodeGoWithTheFirstRelease) {
    MessageTransmitter& t = made(settings(L"  T"));
    // One release does two things: both blanks are sent, and the same dot is then judged against
    // T, whose code is a dash.
    tap(0.1f);
    EXPECT_EQ(t.message_sent(), L"  ");
    EXPECT_EQ(t.wrong_count(), 1) << "the dot was judged against T";
    key("-");
    EXPECT_TRUE(t.is_complete());
}

// With no appearing and showing time a right last symbol never becomes opaque in the code
// line: the big character never shows and the character joins the sent text at the next press.
TEST_F(TransmitterTest, WithoutAppearingAndShowTimesTheCharacterJoinsAtTheNextPress) {
    // The second E keeps the message unfinished after the first, so there is still a next press to
    // take the character over.
    auto s = settings(L"EE");
    s->dot_and_dash_inputed_appearing_time = 0;
    s->dot_and_dash_inputed_show_time = 0;
    MessageTransmitter& t = made(s);
    key(".");
    // 4 s in all, so the character is shown to wait for the press and not for time.
    for (int n = 0; n < 200; ++n)
        t.update(0.02f);
    EXPECT_EQ(t.new_char_alpha(), 0.0f);
    EXPECT_EQ(t.char_inputed(), L"E");
    EXPECT_EQ(t.symbol_alpha(), 0.0f);
    t.press();
    EXPECT_EQ(t.new_char_alpha(), 255.0f);
    EXPECT_EQ(t.char_inputed(), L"");
    t.release();
}

TEST_F(TransmitterTest, TheSentTextPulsesOnlyAfterCompletion) {
    MessageTransmitter& t = made(settings(L"E"));
    t.update(0.5f);
    EXPECT_EQ(t.complete_color_time(), 0.0f);
    key(".");
    // 2.5 s go by, more than the one second between the animation's keys at 0 and 1.
    for (int n = 0; n < 10; ++n)
        t.update(0.25f);
    EXPECT_GE(t.complete_color_time(), 0.0f);
    EXPECT_LT(t.complete_color_time(), 1.0f) << "looped within the animation's second";
    EXPECT_TRUE(soft_checks().empty()) << m_log.messages();
}

} // namespace
} // namespace radio_transmitter_test
