// The quest model in the object streams: the fixture with its run-time state written and read
// back, the earlier phrase and dialog versions, the list count escape, damaged counts, and the
// line each quest read logs.
#include "lumo/lumo_fixture.h"
#include "lumo/quests/quests_fixture.h"
#include "zorva/io/stream_bytes.h"
#include "zorva/log_capture.h"

#include "lumo/quests/Quests.h"
#include "lumo/quests/quests_streams.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/OStream.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

using quests_test::describe;
using zorva::io::IStream;
using zorva::io::MemBuf;
using zorva::io::OStream;
using zorva::lumo::quests::Quest;
using zorva::lumo::quests::QuestDialog;
using zorva::lumo::quests::QuestDialogPhrase;
using zorva::lumo::quests::Quests;
using zorva::lumo::quests::SubQuest;
using zorva::testing::Bytes;

std::string byte(char value) {
    return std::string(1, value);
}

// A wide string as the stream holds it: the count of UTF-16 units, then the units.
Bytes& wide(Bytes& bytes, const std::wstring& text) {
    bytes.u32(static_cast<std::uint32_t>(text.size()));
    for (wchar_t unit : text)
        bytes.text(byte(static_cast<char>(unit & 0xFF))).text(byte(static_cast<char>(unit >> 8)));
    return bytes;
}

// Reads the bytes with a reader; the stream does not raise, so that its state can be seen.
template <class Read>
bool read_ok(const std::string& bytes, Read read) {
    MemBuf buffer;
    zorva::testing::fill(buffer, bytes);
    IStream in(&buffer);
    in.exceptions(0);
    read(in);
    return !in.fail();
}

// A dialog whose one question's one answer has a follow-up dialog, so many levels deep.
std::string nested_dialog(int depth) {
    Bytes bytes;
    bytes.u32(1).u32(depth > 1 ? 1 : 0);
    if (depth > 1) {
        bytes.u32(0).text(byte(0)).text(byte(1)); // an entry holding a question
        bytes.u32(0).u32(2).name("");             // the question and its phrase
        wide(bytes, L"").name("").name("").u32(1);
        bytes.u32(0);
        wide(bytes, L"").text(byte(1)).text(nested_dialog(depth - 1));
        bytes.u32(0).u32(0); // the answer's actions and conditions
    }
    bytes.text(byte(0)).name("").u32(0); // the diary record
    return bytes.str();
}

class QuestsStreamsTest : public lumo_test::LumoTest {};

TEST_F(QuestsStreamsTest, TheFixtureWithItsStateReadsBackEqual) {
    std::ifstream file(quests_test::k_fixtures + "/dialogs.xml", std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    put("dialogs.xml", bytes.str());
    Quests quests;
    quests.load("dialogs.xml");
    ASSERT_EQ(quests.quests().size(), 3u);
    zorva::lumo::quests::QuestsEvents events;
    quests.find_quest("q")->try_enable(events);
    quests.find_quest("q")->set_detail(L"\u0414\u0430 detail");
    quests.find_quest("cellar")->set_status(Quest::k_status_done);
    quests.find_quest("open_all_locations")->remove_enabled_sub_quest("all");
    quests.find_quest("open_all_locations")->add_enabled_sub_quest("all");
    quests.find_quest("open_all_locations")->add_enabled_sub_quest("more");
    const std::shared_ptr<SubQuest> arrival = quests.find_quest("q")->find_sub_quest("arrival");
    arrival->set_opened(true);

    MemBuf buffer;
    OStream out(&buffer);
    EXPECT_EQ(&zorva::lumo::quests::write_quests(out, quests), &out);
    ASSERT_TRUE(out.good());
    arrival->set_opened(false);

    Quests back;
    back.add(std::make_shared<Quest>(&back, "stale"));
    IStream in(&buffer);
    zorva::testing::LogCapture log;
    zorva::lumo::quests::read_quests(in, back);
    EXPECT_FALSE(in.fail());
    EXPECT_EQ(describe(back), describe(quests));
    EXPECT_EQ(back.find_quest("q")->owner(), &back);
    const auto back_arrival = back.find_quest("q")->find_sub_quest("arrival");
    EXPECT_EQ(back_arrival->quest(), back.find_quest("q").get());
    EXPECT_FALSE(back_arrival->opened());
    const auto* question = back_arrival->dialog()->question(1);
    EXPECT_EQ(question->sub_quest(), back_arrival.get());
    EXPECT_EQ(question->answer(0)->question(), question);
    EXPECT_EQ(question->answer(0)->dialog()->size(), 2u);
    const std::string lines = log.messages();
    for (const char* line :
         {"cellar done\n", "open_all_locations in progress\n", "q in progress\n"})
        EXPECT_EQ(log.count(line), 1u) << lines;
    EXPECT_LT(lines.find("cellar done"), lines.find("q in progress"));
}

TEST_F(QuestsStreamsTest, EarlierPhraseAndDialogVersions) {
    struct Case {
        std::uint32_t version;
        std::string background;
        std::string voice;
    };
    const Case cases[] = {{0, "", ""}, {1, "bg.png", ""}, {2, "bg.png", "v.ogg"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        Bytes bytes;
        bytes.u32(c.version).name("anna");
        wide(bytes, L"Hi");
        if (c.version > 0)
            bytes.name("bg.png");
        if (c.version > 1)
            bytes.name("v.ogg");
        bytes.u32(77); // what follows the record
        QuestDialogPhrase phrase{"old", L"old", "old", "old"};
        std::uint32_t next = 0;
        EXPECT_TRUE(read_ok(bytes.str(), [&](IStream& in) {
            zorva::lumo::quests::read_phrase_state(in, phrase);
            in >> next;
        }));
        EXPECT_EQ(phrase.talker, "anna");
        EXPECT_EQ(phrase.text, L"Hi");
        EXPECT_EQ(phrase.background, c.background);
        EXPECT_EQ(phrase.voice_file_path, c.voice);
        EXPECT_EQ(next, 77u);
    }

    // A dialog of version 0 ends after its entries: no diary record.
    Bytes dialog_bytes;
    dialog_bytes.u32(0).u32(1).u32(0).text(byte(1)).u32(0).name("anna");
    wide(dialog_bytes, L"Hi").text(byte(0)).u32(77);
    QuestDialog dialog;
    dialog.set_diary_record({"old", 4});
    std::uint32_t next = 0;
    EXPECT_TRUE(read_ok(dialog_bytes.str(), [&](IStream& in) {
        zorva::lumo::quests::read_dialog_state(in, dialog, nullptr);
        in >> next;
    }));
    ASSERT_EQ(dialog.size(), 1u);
    EXPECT_EQ(dialog.phrase(0)->text, L"Hi");
    EXPECT_TRUE(dialog.diary_record().lang_xml_path.empty());
    EXPECT_EQ(next, 77u);
}

TEST_F(QuestsStreamsTest, AListCountMayComeAfterTheEscape) {
    Bytes bytes;
    bytes.u32(0).name("s");
    wide(bytes, L"").name("h").u32(static_cast<std::uint32_t>(-2)).u32(3);
    for (const char* name : {"a", "b", "c"})
        bytes.u32(0).name(name).u32(0);
    bytes.text(byte(0));
    SubQuest sub_quest(nullptr, "");
    EXPECT_TRUE(read_ok(bytes.str(), [&](IStream& in) {
        zorva::lumo::quests::read_sub_quest_state(in, sub_quest);
    }));
    EXPECT_EQ(sub_quest.name(), "s");
    ASSERT_EQ(sub_quest.actions().size(), 3u);
    EXPECT_EQ(sub_quest.actions()[2].name, "c");
    EXPECT_FALSE(sub_quest.dialog());
}

TEST_F(QuestsStreamsTest, DamagedCountsFailTheStreamBeforeAnythingIsMade) {
    struct Case {
        const char* name;
        std::uint32_t count;
        std::size_t entries; // kept
    };
    const Case cases[] = {
        // Far beyond the data: failed before a single entry.
        {"huge", 0x7FFFFFFF, 0},
        {"negative", static_cast<std::uint32_t>(-3), 0},
        // Within what the bytes could hold, but cut: the entries read so far stay, the one cut
        // short among them.
        {"cut", 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes;
        bytes.u32(1).u32(c.count).u32(0).text(byte(1)).u32(2).name("anna");
        wide(bytes, L"Hi").name("").name("").text(byte(0));
        bytes.u32(0).text(byte(0)); // a part of a second entry
        QuestDialog dialog;
        dialog.add_phrase({});
        EXPECT_FALSE(read_ok(bytes.str(), [&](IStream& in) {
            zorva::lumo::quests::read_dialog_state(in, dialog, nullptr);
        }));
        EXPECT_EQ(dialog.size(), c.entries);
        if (c.entries > 0) {
            EXPECT_EQ(dialog.phrase(0)->talker, "anna");
        }
    }

    // With the stream's default mask the failure raises at once.
    Bytes bytes;
    bytes.u32(0).u32(0x7FFFFFFF).u32(0);
    MemBuf buffer;
    zorva::testing::fill(buffer, bytes.str());
    IStream in(&buffer);
    Quests quests;
    EXPECT_THROW(zorva::lumo::quests::read_quests(in, quests), zorva::io::Failure);
    EXPECT_TRUE(quests.quests().empty());
}

TEST_F(QuestsStreamsTest, FollowUpDialogsNestOnlySoDeep) {
    for (const int depth : {1, 2, 100}) {
        SCOPED_TRACE(depth);
        QuestDialog dialog;
        EXPECT_TRUE(read_ok(nested_dialog(depth), [&](IStream& in) {
            zorva::lumo::quests::read_dialog_state(in, dialog, nullptr);
        }));
    }
    // Deeper, the stream fails instead of the stack.
    QuestDialog dialog;
    EXPECT_FALSE(read_ok(nested_dialog(101), [&](IStream& in) {
        zorva::lumo::quests::read_dialog_state(in, dialog, nullptr);
    }));
    EXPECT_FALSE(read_ok(nested_dialog(5000), [&](IStream& in) {
        zorva::lumo::quests::read_dialog_state(in, dialog, nullptr);
    }));
    // The depth is counted per reading: a later reading is not held back by an earlier one.
    EXPECT_TRUE(read_ok(nested_dialog(100), [&](IStream& in) {
        zorva::lumo::quests::read_dialog_state(in, dialog, nullptr);
    }));
}

TEST_F(QuestsStreamsTest, BrokenStreamsOfEveryLengthReadWithoutHarm) {
    // Every cut of a whole model's bytes reads as far as it goes and fails the stream.
    Quests quests;
    auto quest = std::make_shared<Quest>(&quests, "q");
    auto sub_quest = std::make_shared<SubQuest>(quest.get(), "s");
    auto dialog = std::make_shared<QuestDialog>();
    dialog->add_phrase({"a", L"x", "b", "v"});
    sub_quest->set_dialog(dialog);
    sub_quest->add_action({"set_detail", {{"text", "t"}}});
    quest->add_sub_quest(sub_quest);
    quests.add(quest);
    MemBuf buffer;
    OStream out(&buffer);
    zorva::lumo::quests::write_quests(out, quests);
    const std::string whole = zorva::testing::contents(buffer);
    for (std::size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        Quests back;
        EXPECT_FALSE(read_ok(whole.substr(0, length),
                             [&](IStream& in) { zorva::lumo::quests::read_quests(in, back); }));
        EXPECT_TRUE(back.quests().empty());
    }
    Quests back;
    EXPECT_TRUE(read_ok(whole, [&](IStream& in) { zorva::lumo::quests::read_quests(in, back); }));
    EXPECT_EQ(describe(back), describe(quests));
}

} // namespace
