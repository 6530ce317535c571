// What the targets of the game's saved files share: streams over an input, the checks a file
// the game writes back must pass (its bytes are never lost to a load of damaged bytes, a save on
// a full disk leaves it whole), and the world the game's readers need (the common skin and a
// campaign of each kind).
#pragma once

#include "fuzz_target.h"

#include "Core/campaign/CampaignBase.h"

#include <functional>
#include <memory>
#include <string>

namespace zorva::io {
class IStream;
class OStream;
} // namespace zorva::io
namespace zorva::game::logic {
class GamePacketSender;
}

namespace lumo_fuzz {

// The bytes that write puts into a memory stream (no header).
std::string stream_bytes(const std::function<void(zorva::io::OStream&)>& write);
// Read runs over a memory stream of the bytes that raises on nothing (mask 0).
void read_stream(Input bytes, const std::function<void(zorva::io::IStream&)>& read);

// Inputs of several parts: a part is its length in two little-endian bytes, then its bytes.
std::string with_length(const std::string& part);
// The next part of the rest, which moves past it; a length beyond the rest takes what is left.
Input take_part(Input& rest);

// The objects folder the object-data reader reads ("data/@objects_folder").
void set_objects_folder(const std::string& folder);

// The native path of a name below the private folder ("\" and "/" alike).
std::string scratch_native(std::string name);
// Removes the file and every copy kept beside it (its name followed by "."), so that one input
// leaves nothing behind for the next.
void remove_with_copies(const std::string& native);
// After a load, the input's bytes are still there: in the file itself, or in a copy the reader
// kept beside it.
void expect_kept(const std::string& native, Input input, const char* what);
// Whether a copy was kept beside the file.
bool has_copy(const std::string& native);
// A save while the disk is full (the platform layer's seam) leaves the file as it was; `save`
// answers whether the saver claimed success, which it must not.
void expect_failed_save_keeps(const std::string& native, const std::function<bool()>& save,
                              const char* what);

// Whether the framework's XML parser reads the whole file without an error and without an
// element nested deeper than the flat reader follows: what a file must be for a reader of it to
// have read all it holds.
bool whole_xml_file(const std::string& native);

// The packet sender the targets' players send through. Made once and never destroyed, as are
// the other worlds the targets keep for the process: a sender going at exit would send after the
// profiler's tables are gone.
zorva::game::logic::GamePacketSender& packet_sender();

// The common skin with an initial score, made when there is none: the progress's restart
// reads it.
void use_common_skin();
// A campaign of the kind, read once from the campaign fixture of that kind; the common skin
// made too, as a player's new campaign reads it.
const zorva::game::core::CampaignBase& fixture_campaign(zorva::game::core::CampaignType kind);
// The campaign of the text the session's way (its "campaign/@type" names the kind), read from
// a campaign file in the levels folder "fuzz_levels"; null for an empty kind or when it raises.
std::unique_ptr<zorva::game::core::CampaignBase> read_campaign(Input text);

} // namespace lumo_fuzz

namespace zorva::game::core {
class CampaignProgressBase;
}

namespace lumo_fuzz {
// A progress bound to its campaign and restarted, then played a little as a player would: the
// first level chosen and its first action done, time, score, an item and a diary page.
void advance_progress(zorva::game::core::CampaignProgressBase& progress,
                      const zorva::game::core::CampaignBase& campaign);
} // namespace lumo_fuzz
