// The names of the players' saves folders: made once from a fresh GUID and stored with the
// player, so they must never change form; and the check that a stored one is safe to become
// a folder name below the autosave folder.
#pragma once

#include <string>

namespace win {
struct GUID;
}

namespace zorva::game::core {

// The GUID's sixteen bytes as four little-endian words in memory order, each word's nibbles
// from the lowest, through the table "1234567890ABCDEF": 32 characters.
std::string save_id_of_guid(const win::GUID& guid);

// 1 to 64 characters of [0-9A-Za-z]: nothing a path could climb or reach out with.
bool is_valid_save_id(const std::string& id);

} // namespace zorva::game::core
