// The quest model's two readers of outside bytes: the quests description read from a file and
// run (enabling, every sub-quest's and answer's actions, the writer), and the object-stream form
// read back and written again.
#include "fuzz_target.h"

#include "lumo/quests/Quests.h"
#include "lumo/quests/QuestsEvents.h"
#include "lumo/quests/quests_streams.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/OStream.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

using zorva::lumo::quests::QuestDialog;
using zorva::lumo::quests::Quests;

// Two quests, "q" and "c": q's condition asks for the status of c, which stands after it in the
// text. Sub-quest "a" has a dialog with an answer that holds a dialog of its own, while "b" and
// "c" are empty elements.
const char k_quests_seed[] =
    "<quests>\n"
    "  <q header=\"Q\" enabled_sub_quests=\"a; b\">\n"
    "    <enable_condition><quest_status name=\"c\" status=\"none\"/></enable_condition>\n"
    "    <sub_quests>\n"
    "      <a holder=\"h\"><dialog><phrase talker=\"t\" text=\"x\"/>\n"
    "        <question text=\"?\"><answer text=\"y\"><active_if><quest_status name=\"q\" "
    "status=\"done\"/></active_if><dialog><phrase text=\"z\"/></dialog>"
    "<actions><open_next_sub_quest name=\"b\"/></actions></answer></question>\n"
    "        <diary_record lang_xml_path=\"d\" diary_chapter=\"1\"/></dialog>\n"
    "        <actions><set_quest_status status=\"done\"/><play_sound/></actions></a>\n"
    "      <b/>\n"
    "    </sub_quests>\n"
    "  </q>\n"
    "  <c/>\n"
    "</quests>\n";

// Goes one call deeper for each answer with its own dialog, so the depth follows the input's
// nesting. In the seed it goes from a's dialog to the answer's, which has one phrase and no
// question, and ends there.
void run_quest_dialog_(const QuestDialog& dialog, zorva::lumo::quests::QuestsEvents& events) {
    for (std::size_t i = 0; i < dialog.size(); ++i)
        if (const auto* question = dialog.question(i))
            for (std::size_t k = 0; k < question->answers_count(); ++k) {
                const auto* answer = question->answer(k);
                // The result is not used: the condition is evaluated, and the actions run whether
                // the answer is active or not.
                answer->is_active(events);
                answer->run_actions(events);
                if (answer->dialog())
                    run_quest_dialog_(*answer->dialog(), events);
            }
}

void run_quests_(Quests& quests) {
    zorva::lumo::quests::QuestsEvents events;
    quests.try_enable_all(events);
    for (const auto& [name, quest] : quests.quests())
        for (const auto& [sub_name, sub_quest] : quest->sub_quests()) {
            // Nothing here asks whether the quest was enabled, so the actions of a quest whose
            // condition did not hold run too.
            sub_quest->run_actions(events);
            if (sub_quest->dialog())
                run_quest_dialog_(*sub_quest->dialog(), events);
        }
    quests.all_done();
    std::ostringstream text;
    quests.write_xml(text, true);
    quests.write_xml(text, false);
}

std::string quests_stream_bytes_(const Quests& quests) {
    zorva::io::MemBuf buffer;
    zorva::io::OStream out(&buffer);
    zorva::lumo::quests::write_quests(out, quests);
    // The length is passed with the block, so zero bytes of the stream stay in the string.
    return std::string(buffer.block(), buffer.data_size());
}

std::vector<std::string> quests_description_seeds_() {
    return {k_quests_seed};
}

std::vector<std::string> quests_stream_seeds_() {
    const std::string path = lumo_fuzz::write_scratch_file("dialogs.xml", k_quests_seed);
    Quests quests;
    quests.load(path);
    // Both "q" and "c" must be there; otherwise a description that stopped loading would still
    // pass as a seed, with its quests missing.
    lumo_fuzz::expect(quests.quests().size() == 2, "the seed description reads");
    return {quests_stream_bytes_(quests)};
}

} // namespace

LUMO_FUZZ_TARGET(quests_description, quests_description_seeds_) {
    const std::string path = lumo_fuzz::write_scratch_file("dialogs.xml", input);
    Quests quests;
    quests.load(path);
    quests.apply_texts(path, "");
    run_quests_(quests);
    lumo_fuzz::reset_process_state();
}

LUMO_FUZZ_TARGET(quests_stream, quests_stream_seeds_) {
    zorva::io::MemBuf buffer;
    buffer.sputn(input.data(), static_cast<std::streamsize>(input.size()));
    zorva::io::IStream in(&buffer);
    // With no exceptions enabled, a bad read sets the fail state tested below instead of throwing.
    in.exceptions(0);
    Quests quests;
    zorva::lumo::quests::read_quests(in, quests);
    if (in.fail())
        return;
    // What read whole writes the same bytes again.
    const std::string again = quests_stream_bytes_(quests);
    Quests twice;
    zorva::io::MemBuf back;
    back.sputn(again.data(), static_cast<std::streamsize>(again.size()));
    zorva::io::IStream second(&back);
    second.exceptions(0);
    zorva::lumo::quests::read_quests(second, twice);
    // The second model is compared with the first one's output, not with the input, so input that
    // reads well but is written differently does not fail here. fail() is tested first, so a
    // second read that failed is not written out.
    lumo_fuzz::expect(!second.fail() && quests_stream_bytes_(twice) == again,
                      "a stream read whole reads back the same");
    // Comes last because actions may change the quests: the bytes compared above show the model as
    // it was read.
    run_quests_(quests);
    lumo_fuzz::reset_process_state();
}
