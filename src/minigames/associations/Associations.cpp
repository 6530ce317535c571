/*
 * Builds the question and answer cards from the language texts, finds the card under the mouse and
 * turns clicks into selections, placements and swaps. create fills the shared Impl and release
 * empties it. A click pairs the clicked card with the selected one and starts glides, which
 * on_update then advances. Which question an answer lies on is kept in the answer's
 * question_index, changed as the glide starts, not as it ends. Completion is worked out in
 * check_answers, not while cards move.
 */
#include "minigames/associations/Associations.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/Image.h"
#include "lib/images/ImagesCache.h"
#include "lumo/controls/Control.h"
#include "lumo/controls/StaticControls.h"
#include "lumo/gui/BasicScreen.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "minigames/associations/AssociationElement.h"
#include "minigames/associations/AssociationsSettings.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"

#include <ostream>

namespace zorva::associations {

struct Associations::Impl {
    AssociationElement* card_under(const math::Point2<int>& point) const;
    math::Point2<int> mouse() const {
        return settings ? settings->mouse_position() : math::Point2<int>();
    }
    void swap(AssociationAnswer& a, AssociationAnswer& b) const;

    game::lib::ImagesCache images;
    std::shared_ptr<AssociationsSettings> settings;
    std::unique_ptr<lumo::StaticText> task_text;
    std::vector<std::shared_ptr<AssociationElement>> cards;
    // Weak, so a selection does not keep a card alive and reads as null once the cards are
    // cleared.
    std::weak_ptr<AssociationAnswer> selected_answer;
    std::weak_ptr<AssociationQuestion> selected_question;
    bool complete = false;
};

// The last card holding the point, unless an earlier one holding it moves: a moving card wins.
AssociationElement* Associations::Impl::card_under(const math::Point2<int>& point) const {
    AssociationElement* found = nullptr;
    // Backwards, because answers come after questions in the list: a resting answer is found
    // before the question beneath it.
    for (auto it = cards.rbegin(); it != cards.rend(); ++it) {
        AssociationElement& card = **it;
        if (!card.box().contains(point))
            continue;
        // A later resting card is kept for now but gives way to an earlier moving one, and the
        // first moving card ends the search. With answer 1 gliding beneath answer 3 at rest,
        // answer 1 is found.
        if (!found || card.moving())
            found = &card;
        if (found->moving())
            break;
    }
    return found;
}

// Trades the places the cards are bound for, not where they are now, so swapping during a glide
// still ends on proper places. The first target is saved because move_to overwrites it. If a lies
// on question 2 and b in the column with -1, b ends on question 2 and a in b's place with -1.
void Associations::Impl::swap(AssociationAnswer& a, AssociationAnswer& b) const {
    const math::Point2<int> a_target = a.move_target();
    a.move_to(b.move_target());
    b.move_to(a_target);
    std::swap(a.question_index, b.question_index);
}

Associations::Associations() : m(std::make_unique<Impl>()) {}

Associations::~Associations() = default;

void Associations::create(
    const std::shared_ptr<game::lib::MiniGameSettingsBase>& settings,
    const std::shared_ptr<game::lib::MiniGamePrecomputeDataBase>& precompute_data) {
    merge_precompute_cache(settings, precompute_data);
    // Must come before the new settings are stored, since it drops the settings along with the old
    // cards and resets completion.
    release();
    m->settings = std::dynamic_pointer_cast<AssociationsSettings>(settings);
    if (!m->settings || !m->settings->owner_screen) {
        // Nothing to play on: done, so that the host moves on.
        ZORVA_EXPECT_MSG(false, "m->settings->owner_screen");
        m->complete = true;
        return;
    }
    const AssociationsSettings& s = *m->settings;
    lumo::Control& control = s.owner_screen->control();
    lumo::Skin& skin = lumo::skin();
    m->task_text = std::make_unique<lumo::StaticText>(&control, s.owner_skin_path + "/task_text");
    m->task_text->set_text(skin.text(s.lang_xml_path + "/task_text"));
    m->task_text->set_ignore_mouse(true);
    const auto add_cards = [&](const char* kind, const math::Point2<int>& from,
                               const math::Point2<int>& step, bool answers) {
        // The numbering has to run without gaps: the first number without a text ends the column.
        for (int i = 0;; ++i) {
            const std::string text_path = s.lang_xml_path + "/" + kind + "_" + std::to_string(i);
            if (!skin.text_exist(text_path))
                return;
            const std::string card_path = s.owner_skin_path + "/" + kind;
            const std::wstring text = skin.text(text_path);
            std::shared_ptr<AssociationElement> card;
            if (answers)
                card = std::make_shared<AssociationAnswer>(*this, control, card_path, text, i);
            else
                card = std::make_shared<AssociationQuestion>(*this, control, card_path, text, i);
            // The step is counted from the first card: from 100;50 with a step of 0;60, card 2
            // stands at 100;170.
            card->place_at({from.x + i * step.x, from.y + i * step.y});
            m->cards.push_back(std::move(card));
        }
    };
    // Questions go first: card_under relies on this order to prefer an answer lying on a question.
    add_cards("question", s.question_pos, s.question_interval, false);
    add_cards("answer", s.answer_pos, s.answer_interval, true);
    const std::size_t answer_count = answers().size();
    for (std::size_t q = 0; q < s.answers_right.size(); ++q) {
        // Needs the answers to be made already. With 4 answers the valid entries are 0 to 3, so an
        // entry of 4 is reported.
        if (s.answers_right[q] < answer_count)
            continue;
        log_error.message("Associations: question ")
            << q << " names the answer " << s.answers_right[q] << " of " << answer_count
            << "; not needed for completion" << std::endl;
    }
}

void Associations::release() {
    m->settings.reset();
    m->selected_answer.reset();
    m->selected_question.reset();
    m->cards.clear();
    // There is no caption before the first create or after an earlier release, so calling this
    // twice does no harm.
    if (m->task_text)
        m->task_text->remove_from_parent();
    m->task_text.reset();
    m->complete = false;
}

bool Associations::complete() {
    return m->complete;
}

const AssociationsSettings* Associations::settings() const {
    return m->settings.get();
}

const std::vector<std::shared_ptr<AssociationElement>>& Associations::cards() const {
    return m->cards;
}

std::vector<AssociationQuestion*> Associations::questions() const {
    std::vector<AssociationQuestion*> found;
    for (const auto& card : m->cards)
        if (auto* question = dynamic_cast<AssociationQuestion*>(card.get()))
            found.push_back(question);
    return found;
}

std::vector<AssociationAnswer*> Associations::answers() const {
    std::vector<AssociationAnswer*> found;
    for (const auto& card : m->cards)
        if (auto* answer = dynamic_cast<AssociationAnswer*>(card.get()))
            found.push_back(answer);
    return found;
}

bool Associations::is_selected(const AssociationElement& card) const {
    // An expired or empty selection locks to null, which matches no card.
    return m->selected_answer.lock().get() == &card || m->selected_question.lock().get() == &card;
}

bool Associations::is_hovered(const AssociationElement& card) const {
    // A moving card is not hovered, yet card_under still prefers it, so it also keeps the cards
    // beneath it from being hovered.
    return !card.moving() && m->card_under(m->mouse()) == &card;
}

// An answer still gliding to the question counts, because its question_index is set when the glide
// starts.
AssociationAnswer* Associations::answer_on(const AssociationQuestion& question) const {
    for (AssociationAnswer* answer : answers())
        if (answer->question_index == question.index())
            return answer;
    return nullptr;
}

void Associations::on_update(float dt) {
    ProfileScope scope("Associations::on_update()");
    for (const auto& card : m->cards)
        card->update(dt);
}

void Associations::draw(Lumo::Graphics& graphics) {
    if (!m->settings)
        return;
    if (const auto background = m->images.load_image(m->settings->graphics_dir + "/background"))
        graphics.draw_image(background.get(), 0, 0);
    // This adds just the cards' debug boxes; their texts are drawn by the host's control.
    for (const auto& card : m->cards)
        card->draw(graphics);
}

void Associations::on_select_press() {
    AssociationElement* under = m->card_under(m->mouse());
    std::shared_ptr<AssociationAnswer> clicked_answer;
    std::shared_ptr<AssociationQuestion> clicked_question;
    // A click on a moving card counts as a click on nothing. The loop finds the shared pointer
    // behind the raw one, which the weak selections need.
    if (under && is_hovered(*under))
        for (const auto& card : m->cards)
            if (card.get() == under) {
                clicked_answer = std::dynamic_pointer_cast<AssociationAnswer>(card);
                clicked_question = std::dynamic_pointer_cast<AssociationQuestion>(card);
            }
    std::shared_ptr<AssociationAnswer> selected_answer = m->selected_answer.lock();
    std::shared_ptr<AssociationQuestion> selected_question = m->selected_question.lock();
    // A second question takes over the selection.
    if (selected_question && clicked_question) {
        m->selected_question = clicked_question;
        return;
    }
    // Here at most one answer is involved. What was selected is joined with what was clicked, so
    // the order of the two clicks does not matter.
    if (!(selected_answer && clicked_answer)) {
        const std::shared_ptr<AssociationQuestion> question =
            selected_question ? selected_question : clicked_question;
        const std::shared_ptr<AssociationAnswer> answer =
            selected_answer ? selected_answer : clicked_answer;
        // Half a pair is remembered as the selection. A click on nothing comes through here too
        // and leaves the selection as it was.
        if (!question || !answer) {
            m->selected_question = question;
            m->selected_answer = answer;
            return;
        }
        // An occupied question trades its answer for the new one, so two answers do not share a
        // question. If the chosen answer is the one already lying there, it is swapped with itself
        // and stays.
        if (AssociationAnswer* lying = answer_on(*question)) {
            m->swap(*answer, *lying);
        } else {
            // With the question at 100;200 and a shift of 0;40 the answer goes to 100;240.
            // Overwriting question_index also frees the question it lay on before.
            answer->move_to({question->position().x + m->settings->answer_shift.x,
                             question->position().y + m->settings->answer_shift.y});
            answer->question_index = question->index();
        }
        m->selected_question.reset();
        m->selected_answer.reset();
        return;
    }
    // Two answers in the column have nothing to trade, so the selection just passes to the clicked
    // one.
    if (selected_answer->question_index < 0 && clicked_answer->question_index < 0) {
        m->selected_answer = clicked_answer;
        return;
    }
    // At least one of the two lies on a question. Clicking a selected answer that lies on a
    // question swaps it with itself, which leaves it in place and deselects it.
    m->swap(*selected_answer, *clicked_answer);
    m->selected_answer.reset();
}

void Associations::check_answers() {
    if (!m->settings)
        return;
    const std::vector<unsigned>& right = m->settings->answers_right;
    const std::vector<AssociationAnswer*> all = answers();
    ZORVA_EXPECT_MSG(questions().size() == right.size(),
                     "questions.size() == settings().answers_right.size()");
    std::size_t count = 0;
    for (const AssociationAnswer* answer : all) {
        // The test for -1 comes first, since the cast would turn it into a huge index. An answer
        // still gliding is not counted, so a check made too early fails and has to be repeated.
        const int q = answer->question_index;
        if (q >= 0 && !answer->moving() && static_cast<std::size_t>(q) < right.size() &&
            right[static_cast<std::size_t>(q)] == static_cast<unsigned>(answer->index()))
            ++count;
    }
    // An entry naming no answer can never be met: it is not asked for.
    std::size_t needed = 0;
    // The comparison adds 1 or 0. With 4 answers and the entries 1, 0 and 7, two are needed and 7
    // is passed over.
    for (unsigned entry : right)
        needed += entry < all.size();
    // Set either way, so a later check can take completion back after an answer was moved. With no
    // entries needed and none met, 0 equals 0 and the game is complete.
    m->complete = count == needed;
}

} // namespace zorva::associations
