// The associations (mini-game type 10): a task caption, a column of question cards and one of
// answer cards. The player lays an answer on a question by clicking both (in either order); it
// glides there. Clicking two answers swaps them when one lies on a question. The host's test
// button checks: the game is complete when every right answer lies, settled, on its question.
// The cards live on the host screen's control, which draws their texts. Main thread only.
#pragma once

#include "minigames/base/MiniGameBase.h"

#include <memory>
#include <string>
#include <vector>

namespace zorva::associations {

class AssociationElement;
class AssociationAnswer;
class AssociationQuestion;
class AssociationsSettings;

class Associations : public game::lib::MiniGameBase {
public:
    Associations();
    ~Associations() override;

    // Releases, then makes the caption and the cards on the owner screen's control from the
    // language texts "question_0", "answer_0" and on. Without an owner screen nothing is made
    // and the game is complete, so that the host moves on; an entry of answers_right naming no
    // answer is reported and not needed for completion.
    void
    create(const std::shared_ptr<game::lib::MiniGameSettingsBase>& settings,
           const std::shared_ptr<game::lib::MiniGamePrecomputeDataBase>& precompute_data) override;
    void draw(Lumo::Graphics& graphics) override;
    bool complete() override;
    // Drops the settings, the caption and the cards; not complete.
    void release();
    // The test button: complete when every needed right answer lies, settled, on its question.
    void check_answers();

    const AssociationsSettings* settings() const;
    // Questions first, then answers, each by its number.
    const std::vector<std::shared_ptr<AssociationElement>>& cards() const;
    std::vector<AssociationQuestion*> questions() const;
    std::vector<AssociationAnswer*> answers() const;
    bool is_selected(const AssociationElement& card) const;
    bool is_hovered(const AssociationElement& card) const;
    // The answer lying on the question, or null.
    AssociationAnswer* answer_on(const AssociationQuestion& question) const;

    struct Impl;

private:
    void on_update(float dt) override;
    void on_select_press() override;
    void on_select_release() override {}
    void on_context_press() override {}
    void on_context_release() override {}

    std::unique_ptr<Impl> m;
};

} // namespace zorva::associations
