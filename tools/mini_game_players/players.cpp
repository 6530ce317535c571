// The table of the scripted players: each lives in a source file of its own in this folder and
// is named here, one declaration and one row.
#include "mini_game_players/mini_game_player.h"

#include <fstream>
#include <iterator>

namespace mini_game_players {

// The players, one line each.
extern const MiniGamePlayer k_test_game_player;
// A const at namespace scope is private to its source file unless declared extern, so each line
// here needs the keyword to reach the object the player's own file defines.
extern const MiniGamePlayer k_pipe_player;
extern const MiniGamePlayer k_combination_lock_player;
extern const MiniGamePlayer k_gears_player;
extern const MiniGamePlayer k_jigsaw_player;
extern const MiniGamePlayer k_walk_player;
extern const MiniGamePlayer k_jumble_player;
extern const MiniGamePlayer k_carving_player;
extern const MiniGamePlayer k_places_player;
extern const MiniGamePlayer k_board_player;
extern const MiniGamePlayer k_pipe_move_player;
extern const MiniGamePlayer k_lock_player;
extern const MiniGamePlayer k_radio_player;
extern const MiniGamePlayer k_associations_player;
extern const MiniGamePlayer k_tiles_player;

// Splices the level into the campaign as plain text, without parsing the XML. Failures append a
// line to errors and return false. Every successful call inserts another element under the same
// level number, so call it once per data copy.
bool add_campaign_level(const std::filesystem::path& data_copy, const std::string& level_name,
                        const std::string& mini_game_type, const std::string& mini_game_name,
                        std::string& errors) {
    const std::filesystem::path campaign = data_copy / "logic/levels/campaign.xml";
    std::ifstream in(campaign, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    in.close();
    // The match includes the four spaces of indentation, so a reindented campaign is not
    // recognised. A file that could not be opened reads as empty text and ends in the same error.
    const std::size_t end = text.find("    </chapter0>");
    if (end == std::string::npos) {
        errors += campaign.string() + " has no chapter0 to take the level " + level_name + "\n";
        return false;
    }
    // After the chapter's committed levels: the level number is the id's.
    const std::string id = k_added_level_id;
    // Takes what follows the semicolon: an id of "0;14" would give the element name "level14".
    const std::string level = "level" + id.substr(id.find(';') + 1);
    // Inserting at the closing tag's position pushes that tag down, which leaves the new level as
    // the chapter's last child.
    text.insert(end, "      <" + level + " level_button_id=\"" + level_name +
                         "\">\n        <action0 type=\"mini_game\" mini_game_type=\"" +
                         mini_game_type + "\" id=\"" + mini_game_name + "\"/>\n      </" + level +
                         ">\n");
    std::ofstream out(campaign, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    // Tested after the close, which flushes the buffer, so a failed open, write or flush all end
    // up here.
    if (!out) {
        errors += "cannot write " + campaign.string() + "\n";
        return false;
    }
    return true;
}

const std::vector<MiniGamePlayer>& players() {
    // Filled on the first call, so the rows are copied from the other files' constants then and
    // not during this file's own static initialisation.
    static const std::vector<MiniGamePlayer> table = {
        // One row each: k_<player>_player,
        // clang-format off
        k_test_game_player,
        k_pipe_player,
        k_combination_lock_player,
        k_gears_player,
        k_jigsaw_player,
        k_walk_player,
        k_jumble_player,
        k_carving_player,
        k_places_player,
        k_board_player,
        k_pipe_move_player,
        k_lock_player,
        k_radio_player,
        k_associations_player,
        k_tiles_player,
        // clang-format on
    };
    return table;
}

// The name must match exactly, and nullptr means no such player. The result points into the static
// table, so the caller must not delete it.
const MiniGamePlayer* find_player(const std::string& name) {
    for (const MiniGamePlayer& player : players())
        if (name == player.name)
            return &player;
    return nullptr;
}

} // namespace mini_game_players
