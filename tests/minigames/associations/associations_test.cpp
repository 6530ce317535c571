// The associations on a pushed screen's control: answers laid on questions by clicks in either
// order, the glide, the swaps, the selections, the check and release; three questions and four
// answers in the test's language texts, the cards' texts in the shipped image font.
#include "lumo/gui/screen_fixture.h"

#include "lumo/controls/Control.h"
#include "lumo/controls/StaticControls.h"
#include "lumo/gui/BasicScreen.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "minigames/associations/AssociationElement.h"
#include "minigames/associations/Associations.h"
#include "minigames/associations/AssociationsSettings.h"
#include "zorva/log_capture.h"
#include "zorva/math/Box2.h"
#include "zorva/math/Point2.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Named: the folder's tests share one unit.
namespace associations_test {
namespace {

using zorva::associations::AssociationAnswer;
using zorva::associations::AssociationQuestion;
using zorva::associations::Associations;
using zorva::associations::AssociationsSettings;
using Point = zorva::math::Point2<int>;

// One node per look of a card, all in the same font: "question" gives question_normal,
// question_active and question_selected. A shown_text() of 1 is the active look, 2 the selected
// one.
std::string card_nodes(const std::string& kind) {
    std::string xml;
    for (const char* state : {"_normal", "_active", "_selected"})
        xml += "<" + kind + state + "><font id=\"FONT_Body\"/></" + kind + state + ">";
    return xml;
}

// The tests drive the game by hand: the mouse is a field that the game reads through a callback,
// and game time passes only in the update calls made here, so a glide stands still between them.
class AssociationsTest : public lumo_test::ScreenTest {
protected:
    // The font and skin come before the screen, since the cards take their texts from them. The
    // screen is pushed as a bare pointer and stays owned by the fixture, which has to keep it
    // alive while it is in use.
    void SetUp() override {
        ScreenTest::SetUp();
        copy_font();
        put("common_skin.xml", "<menu/>");
        skin_with(
            "<menu><Assoc><task_text><font id=\"FONT_Body\"/></task_text>" +
                card_nodes("question") + card_nodes("answer") + "</Assoc></menu>",
            "<menu><assoc><task_text>Match them</task_text><question_0>Cat</question_0>"
            "<question_1>Dog</question_1><question_2>Cow</question_2><answer_0>Bark</answer_0>"
            "<answer_1>Moo</answer_1><answer_2>Meow</answer_2><answer_3>Tweet</answer_3>"
            "</assoc></menu>")
            .load_resources("Fonts");
        common_skin();
        m_owner = std::make_unique<zorva::lumo::BasicScreen>(*m_screens, "");
        m_screens->push_screen(m_owner.get());
        step();
    }
    // The game goes first because its cards sit on the owner screen's control; the screen follows,
    // and the widgets are removed only after a further step.
    void TearDown() override {
        m_game.reset();
        m_owner.reset();
        step();
        m_widgets->remove_all_widgets(false, true);
        ScreenTest::TearDown();
    }

    // Questions down from (100, 100), answers down from (400, 100), 40 apart; right answers
    // Cat: Meow, Dog: Bark, Cow: Moo.
    std::shared_ptr<AssociationsSettings> settings(std::vector<unsigned> right = {2, 0, 1}) {
        // Entry n of the list is the index of the answer that question n needs: {2, 0, 1} pairs
        // question_0 (Cat) with answer_2 (Meow). Answer 3, Tweet, belongs to no question.
        auto s = std::make_shared<AssociationsSettings>();
        s->set_owner_screen(m_owner.get(), "menu/Assoc");
        s->lang_xml_path = "menu/assoc";
        s->question_pos = {100, 100};
        s->question_interval = {0, 40};
        s->answer_shift = {150, 0};
        s->answer_pos = {400, 100};
        s->answer_interval = {0, 40};
        s->answer_motion = {2000, 1000, 2000};
        s->answers_right = std::move(right);
        // The callbacks capture the fixture, so a game made from these settings must not outlive
        // it. The second one only counts its calls; the third is ignored.
        s->set_callbacks([this] { return m_mouse; }, [this] { ++m_actions_20; }, [] {});
        return s;
    }
    // A second call destroys the previous game before the new one makes its cards, so references
    // from an earlier call, to the game or its cards, are dead afterwards.
    Associations& created(const std::shared_ptr<AssociationsSettings>& s) {
        m_game = std::make_unique<Associations>();
        m_game->create(s, nullptr);
        return *m_game;
    }
    // Taken from the card's box as it is now, so for a gliding card the point is good only for
    // that moment.
    static Point middle(const zorva::associations::AssociationElement& card) {
        const zorva::math::Box2<int> box = card.box();
        return {(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    }
    void click(const zorva::associations::AssociationElement& card) { click_at(middle(card)); }
    // The update comes before the press so that the game has seen the mouse at its new place. It
    // also moves running glides on by 0.01 s.
    void click_at(Point at) {
        m_mouse = at;
        m_game->update(0.01f);
        m_game->select_press();
        m_game->select_release();
    }
    // Four seconds of game time in steps of 0.02 s, enough for the glides in these tests to end.
    // Needed before clicking a card that was just moved, as a gliding one takes no click.
    void settle() {
        for (int n = 0; n < 200; ++n)
            m_game->update(0.02f);
    }
    AssociationQuestion& question(int n) const {
        return *m_game->questions()[static_cast<std::size_t>(n)];
    }
    AssociationAnswer& answer(int n) const {
        return *m_game->answers()[static_cast<std::size_t>(n)];
    }

    std::unique_ptr<zorva::lumo::BasicScreen> m_owner;
    std::unique_ptr<Associations> m_game;
    Point m_mouse{0, 0};
    // Goes up once for each answer laid on a question: three pairs in the first test give 3.
    int m_actions_20 = 0;
    zorva::testing::LogCapture m_log;
};

TEST_F(AssociationsTest, RightAnswersLaidInEitherOrderCompleteOnceSettled) {
    Associations& game = created(settings());
    ASSERT_EQ(game.questions().size(), 3u);
    ASSERT_EQ(game.answers().size(), 4u);
    // The third question is two intervals down: 100 + 2 * 40 = 180. The fourth answer is three
    // down, at 220.
    EXPECT_EQ(question(2).position(), Point(100, 180));
    EXPECT_EQ(answer(3).position(), Point(400, 220));
    EXPECT_GT(answer(0).box().right - answer(0).box().left, 0) << "fitted to its text";
    game.check_answers();
    EXPECT_FALSE(game.complete());

    click(question(0));
    click(answer(2)); // question first
    EXPECT_EQ(answer(2).question_index, 0);
    EXPECT_TRUE(answer(2).moving());
    // The question's position plus answer_shift: (100, 100) + (150, 0).
    EXPECT_EQ(answer(2).move_target(), Point(250, 100));
    click(answer(0)); // answer first
    click(question(1));
    click(answer(1));
    click(question(2));
    EXPECT_EQ(m_actions_20, 3);
    // All three pairs are right by now, but the check also wants the cards at rest, so the same
    // call succeeds only after settle().
    game.check_answers();
    EXPECT_FALSE(game.complete()) << "still gliding";
    settle();
    EXPECT_EQ(answer(1).position(), Point(250, 180));
    game.check_answers();
    EXPECT_TRUE(game.complete());
    EXPECT_TRUE(m_log.messages().find("EXPECT") == std::string::npos) << m_log.messages();
}

TEST_F(AssociationsTest, AnOccupiedQuestionSwapsAndEmptySpaceKeepsTheSelections) {
    Associations& game = created(settings());
    click(answer(0));
    click(question(0));
    settle();
    // Two more clicks on the same question keep it selected; empty space keeps it too.
    click(question(1));
    click(question(1));
    click_at({10, 10});
    EXPECT_TRUE(game.is_selected(question(1)));
    click(question(0)); // a question clicked over another moves the selection
    EXPECT_TRUE(game.is_selected(question(0)));
    EXPECT_FALSE(game.is_selected(question(1)));
    click(answer(3));
    EXPECT_EQ(answer(3).question_index, 0);
    EXPECT_EQ(answer(0).question_index, -1);
    // The displaced answer takes the newcomer's place in the column, not the one it started from
    // at (400, 100).
    EXPECT_EQ(answer(0).move_target(), Point(400, 220)) << "where the newcomer was";
    EXPECT_FALSE(game.is_selected(question(0)));
    settle();
    // Two answers in the column: the second only takes the selection.
    click(answer(1));
    click(answer(2));
    EXPECT_TRUE(game.is_selected(answer(2)));
    EXPECT_FALSE(game.is_selected(answer(1)));
    EXPECT_FALSE(answer(2).moving());
    // One of them on a question: swapped.
    click(answer(3));
    // Answer 2 was selected in the column and answer 3 lay on question 0, so clicking the second
    // exchanges them and clears the selection.
    EXPECT_EQ(answer(2).question_index, 0);
    EXPECT_EQ(answer(3).question_index, -1);
    EXPECT_FALSE(game.is_selected(answer(2)));
}

TEST_F(AssociationsTest, TheHitBoxIsTheNormalTextsAndAMovingCardIsNotClicked) {
    Associations& game = created(settings());
    m_mouse = middle(answer(0));
    game.update(0.01f);
    EXPECT_EQ(answer(0).shown_text(), 1) << "hovered";
    click(answer(0));
    // The click's own update ran before its press, so one more is made before the shown text is
    // read. The mouse is still over the card: selected wins over hovered.
    game.update(0.01f);
    EXPECT_EQ(answer(0).shown_text(), 2) << "selected";
    click(question(0));
    click_at(middle(answer(0))); // under the mouse but gliding: nothing
    EXPECT_FALSE(game.is_selected(answer(0)));
}

TEST_F(AssociationsTest, EdgesOfTheRightAnswersList) {
    {
        // The braces pass an empty list, not the default one, so no question needs an answer and
        // the first check completes the game.
        Associations& game = created(settings({}));
        game.check_answers();
        EXPECT_TRUE(game.complete()) << "nothing asked";
    }
    {
        // Question 2's entry names no answer: reported, and not needed.
        Associations& game = created(settings({2, 0, 9}));
        // Counted right after the creation, before any check: valid answers are 0 to 3. Questions
        // 0 and 1 are then enough to complete the game.
        EXPECT_EQ(m_log.count("question 2 names the answer 9 of 4"), 1u) << m_log.messages();
        click(question(0));
        click(answer(2));
        click(question(1));
        click(answer(0));
        settle();
        game.check_answers();
        EXPECT_TRUE(game.complete());
    }
}

// The game reports the lack of a screen once and counts as complete without check_answers(), so
// the player is not held up by a game that has no cards.
TEST_F(AssociationsTest, WithoutAnOwnerScreenNothingIsMadeAndTheGameIsDone) {
    auto s = settings();
    s->set_owner_screen(nullptr, "menu/Assoc");
    Associations& game = created(s);
    EXPECT_TRUE(game.cards().empty());
    EXPECT_TRUE(game.complete());
    EXPECT_EQ(m_log.count("EXPECT: m->settings->owner_screen"), 1u);
}

TEST_F(AssociationsTest, ReleaseTakesTheCardsOffTheScreen) {
    Associations& game = created(settings());
    // A weak pointer, so that the test does not keep the card alive itself: it expires only if
    // neither the game nor the screen's control still holds the card.
    const std::weak_ptr<zorva::associations::AssociationElement> card = game.cards().front();
    game.release();
    EXPECT_TRUE(game.cards().empty());
    EXPECT_TRUE(card.expired()) << "its texts left the control with it";
    // The same object can be created again after a release, with the full set of 3 questions and 4
    // answers.
    game.create(settings(), nullptr);
    EXPECT_EQ(game.cards().size(), 7u);
}

} // namespace
} // namespace associations_test
