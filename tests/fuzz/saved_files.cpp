/*
 * Turns fuzz inputs into what the game's readers take, such as memory streams, scratch files and
 * campaigns, and checks what is left on disk afterwards. Inputs of several parts are joined by
 * with_length and cut by take_part, which must agree on the two-byte length. The disk checks
 * compare bytes through read_native_file and report through expect. Campaigns come from
 * read_campaign, which points the levels setting at a private folder for the length of the call;
 * fixture_campaign keeps one result per kind for the process.
 */
#include "saved_files.h"

#include "Core/campaign/CampaignGraph.h"
#include "Core/campaign/CampaignGraphGroups.h"
#include "Core/campaign/CampaignRandomLevel.h"
#include "Core/campaign/campaign_xml.h"
#include "Core/progress/CampaignProgressBase.h"
#include "Core/session/word_tables.h"
#include "logic/actions/GamePacketSender.h"
#include "lumo/config/ConfigStore.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/xml/LumoXMLParser.h"
#include "lumo/xml/xml_text.h"
#include "platform/fs/files.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/OStream.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

namespace lumo_fuzz {

namespace {

namespace core = zorva::game::core;

// Used both as the configured levels folder and as the subfolder of the scratch folder that
// read_campaign writes to; the two must stay the same name.
const char k_levels_folder[] = "fuzz_levels";

// The levels folder for as long as it lives; the campaign file is read afresh inside it.
class CampaignFolder {
public:
    CampaignFolder() {
        set_(k_levels_folder);
        core::testing::reset_campaign_xml();
    }
    // Goes back to a fixed folder, not to the one found on entry, so an inner instance would end
    // the outer one's setting early.
    ~CampaignFolder() {
        core::testing::reset_campaign_xml();
        set_("data/logic/levels");
    }
    CampaignFolder(const CampaignFolder&) = delete;
    CampaignFolder& operator=(const CampaignFolder&) = delete;

private:
    static void set_(const char* folder) {
        zorva::lumo::app_config().set<std::string>("levels/@dir", folder);
        zorva::lumo::app_config().sync_values();
    }
};

std::unique_ptr<core::CampaignBase> campaign_of_type_() {
    const std::string word = core::campaign_xml().value_or_empty("campaign/@type");
    switch (
        core::kind_of_word({"empty", "graph", "random_level", "graph_groups"}, word, "campaign")) {
    case core::campaign_type_graph:
        return std::make_unique<core::CampaignGraph>();
    case core::campaign_type_random_level:
        return std::make_unique<core::CampaignRandomLevel>();
    case core::campaign_type_graph_groups:
        return std::make_unique<core::CampaignGraphGroups>();
    // An empty campaign has no case of its own and comes out as null, which read_campaign hands on
    // to its caller.
    default:
        return nullptr;
    }
}

} // namespace

std::string stream_bytes(const std::function<void(zorva::io::OStream&)>& write) {
    zorva::io::MemBuf buffer;
    {
        // The inner scope destroys the stream before the buffer is read, so nothing it might still
        // hold back is missed.
        zorva::io::OStream out(&buffer);
        write(out);
    }
    return std::string(buffer.block() ? buffer.block() : "", buffer.data_size());
}

void read_stream(Input bytes, const std::function<void(zorva::io::IStream&)>& read) {
    zorva::io::MemBuf buffer;
    buffer.sputn(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    zorva::io::IStream in(&buffer);
    // With no exception mask, a read past the end only sets the stream's state, and the reader
    // under test has to notice it by itself.
    in.exceptions(0);
    read(in);
}

// Only the low 16 bits of the size are stored, so a part may hold at most 65535 bytes. A part of
// 300 bytes starts with 0x2C 0x01, since 300 = 1 * 256 + 44.
std::string with_length(const std::string& part) {
    const auto size = static_cast<std::uint32_t>(part.size());
    return std::string{static_cast<char>(size & 0xFF), static_cast<char>((size >> 8) & 0xFF)} +
           part;
}

Input take_part(Input& rest) {
    InputReader fields(rest);
    const std::size_t length = fields.take(2);
    const Input after = fields.rest();
    const Input part = after.substr(0, length);
    // Advances by the part's real size, not the stated length: for the bytes 05 00 'a' 'b' the
    // length is 5 but the part is "ab", and substr(5) on two characters would throw. An empty rest
    // gives an empty part and stays empty, so a loop must stop on the rest, not on the part.
    rest = after.substr(part.size());
    return part;
}

// The setting stays until the next call; unlike CampaignFolder, nothing here puts the earlier
// folder back.
void set_objects_folder(const std::string& folder) {
    zorva::lumo::app_config().set<std::string>("data/@objects_folder", folder);
    zorva::lumo::app_config().sync_values();
}

std::string scratch_native(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    return scratch_folder() + "/" + name;
}

void remove_with_copies(const std::string& native) {
    const std::filesystem::path file(native);
    std::error_code error;
    std::filesystem::remove(file, error);
    if (!std::filesystem::is_directory(file.parent_path(), error))
        return;
    // The dot keeps neighbours out: for "a.sav" the prefix "a.sav." matches "a.sav.1" but not
    // "a.sav2".
    const std::string prefix = file.filename().string() + ".";
    // Copies are collected first and removed afterwards, so the folder does not change while it is
    // being iterated.
    std::vector<std::filesystem::path> copies;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), error))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            copies.push_back(entry.path());
    for (const auto& copy : copies)
        std::filesystem::remove_all(copy, error);
}

bool has_copy(const std::string& native) {
    const std::filesystem::path file(native);
    std::error_code error;
    if (!std::filesystem::is_directory(file.parent_path(), error))
        return false;
    const std::string prefix = file.filename().string() + ".";
    // Counts regular files only, whereas remove_with_copies also clears folders whose names start
    // with the prefix.
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), error))
        if (entry.is_regular_file() && entry.path().filename().string().rfind(prefix, 0) == 0)
            return true;
    return false;
}

void expect_kept(const std::string& native, Input input, const char* what) {
    // The file itself is tried first, and its copies are searched only when it differs. An empty
    // input also passes when the file is missing, because an unreadable file reads as empty.
    if (read_native_file(native) == input)
        return;
    const std::filesystem::path file(native);
    const std::string prefix = file.filename().string() + ".";
    std::error_code error;
    bool kept = false;
    if (std::filesystem::is_directory(file.parent_path(), error))
        for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), error))
            if (entry.path().filename().string().rfind(prefix, 0) == 0 &&
                read_native_file(entry.path().string()) == input)
                kept = true;
    expect(kept, what);
}

void expect_failed_save_keeps(const std::string& native, const std::function<bool()>& save,
                              const char* what) {
    // Existence is recorded beside the bytes because a missing file and an empty one both read as
    // an empty string; a failed save that leaves a new empty file is caught this way.
    const bool existed = std::filesystem::exists(native);
    const std::string before = read_native_file(native);
    win::testing::set_disk_full(true);
    bool claimed = false;
    try {
        claimed = save();
    } catch (...) {
        // The full-disk switch must be cleared on this path too, or later writes in the process
        // would run under it.
        win::testing::set_disk_full(false);
        throw;
    }
    win::testing::set_disk_full(false);
    expect(!claimed, what);
    expect(std::filesystem::exists(native) == existed && read_native_file(native) == before, what);
}

bool whole_xml_file(const std::string& native) {
    zorva::lumo::xml::LumoXMLParser parser;
    if (!parser.open_file(native))
        return false;
    Lumo::XMLElement element;
    while (parser.next_element(&element)) {
        if (element.kind != Lumo::XMLElement::kind_start)
            continue;
        const std::wstring path =
            element.section.empty() ? element.value : element.section + L"/" + element.value;
        // Parts are the slashes plus one: section "a/b" with value "c" gives "a/b/c", two slashes
        // and three parts. A path of exactly k_max_path_parts still passes.
        if (1 + std::count(path.begin(), path.end(), L'/') >
            static_cast<std::ptrdiff_t>(zorva::lumo::xml::k_max_path_parts))
            return false;
    }
    // The loop ending does not by itself prove a complete read, so the parser's error state
    // decides.
    return !parser.has_failed();
}

zorva::game::logic::GamePacketSender& packet_sender() {
    static zorva::game::logic::GamePacketSender& sender = *new zorva::game::logic::GamePacketSender;
    return sender;
}

void use_common_skin() {
    // An existing common skin is kept whatever its source, so repeated calls cost nothing and the
    // first skin made stays in use.
    if (zorva::lumo::skin_common_exists())
        return;
    const std::string path = write_scratch_file(
        "fuzz_common_skin.xml", "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
                                "<menu><game score_initial=\"100\"/></menu>");
    zorva::lumo::set_common_skin_file_path(path);
    zorva::lumo::create_skin_common(nullptr);
}

const core::CampaignBase& fixture_campaign(core::CampaignType kind) {
    use_common_skin();
    static std::map<core::CampaignType, std::unique_ptr<core::CampaignBase>> campaigns;
    // A new kind gets a null entry here, which is filled below. Map references survive later
    // insertions, so this one stays valid while the fixture is read.
    std::unique_ptr<core::CampaignBase>& campaign = campaigns[kind];
    if (!campaign) {
        // Any kind other than the two named ones falls to the graph fixture.
        const char* name = kind == core::campaign_type_graph_groups   ? "groups.xml"
                           : kind == core::campaign_type_random_level ? "random.xml"
                                                                      : "graph.xml";
        campaign =
            read_campaign(read_native_file(std::string(LUMO_FIXTURES_DIR) + "/campaign/" + name));
        expect(campaign != nullptr, "the campaign fixtures read");
    }
    return *campaign;
}

std::unique_ptr<core::CampaignBase> read_campaign(Input text) {
    // Must live until the campaign has been constructed, as the constructors run under this
    // setting; its destructor restores the default folder on return and on an exception alike.
    const CampaignFolder folder;
    write_scratch_file(std::string(k_levels_folder) + "/campaign.xml", text);
    try {
        return campaign_of_type_();
    } catch (const std::exception&) {
        // A number that is none, or an unreadable file: the session's start raises the same.
        return nullptr;
    }
}

} // namespace lumo_fuzz

namespace lumo_fuzz {

void advance_progress(core::CampaignProgressBase& progress, const core::CampaignBase& campaign) {
    // The skin has to exist before restart, which reads the initial score from it.
    use_common_skin();
    progress.bind(&campaign, nullptr);
    progress.restart(campaign);
    const std::vector<zorva::BasicStrDup> levels = campaign.level_ids();
    // A campaign without levels skips the level steps but still gets score, item, counter and
    // diary record, so the progress is never left bare. The time is added between the action's
    // start and its end.
    if (!levels.empty()) {
        progress.set_level_id_curr(levels.front());
        progress.level_action_started(levels.front(), 0);
        progress.add_time(12.5f);
        progress.level_action_done(levels.front(), 0);
    }
    progress.inc_score(40, core::CampaignProgressBase::k_event_found_obj);
    progress.add_item(1, zorva::BasicStrDup("key"));
    progress.add_counter(2, 3);
    progress.add_diary_record(zorva::lumo::quests::DiaryRecord("diary/page_1.xml", 1));
}

} // namespace lumo_fuzz
