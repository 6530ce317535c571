/*
 * Stores dynamic objects and their states in a binary stream and loads them back. Fields go out in
 * a fixed sequence without names, so every read must mirror its write step by step. Both record
 * types start with a version byte of their own, which lets one layout grow without touching the
 * other. The exported list functions share two templates, and an object's record nests its state
 * list through the same functions.
 */
#include "logic/objects/records/DynObjInfo.h"

#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/string_vector.h"

#include <algorithm>

namespace zorva::game::logic {

namespace {

// What a list reserves before its records arrive: a damaged count must not claim memory.
constexpr std::int32_t k_records_reserve_limit = 16;

// Passes the characters together with their length, so no temporary std::string is built.
void write_pooled_(io::OStream& stream, const BasicStrDup& text) {
    stream.write_string(text.view().data(), text.size());
}

// The stream reads into a std::string, so the text passes through a temporary before it replaces
// the old one.
void read_pooled_(io::IStream& stream, BasicStrDup& text) {
    std::string read;
    stream.read_string(read);
    text = BasicStrDup(read);
}

template <class Record>
void write_list_(io::OStream& stream, const std::vector<Record>& records) {
    stream << static_cast<std::int32_t>(records.size());
    for (const Record& record : records) {
        record.write(stream);
        if (stream.fail())
            return;
    }
}

// Replaces the old contents. With a count of 3 and a failure inside the second record, the list
// ends up holding just the first.
template <class Record>
void read_list_(io::IStream& stream, std::vector<Record>& records) {
    records.clear();
    std::int32_t count = 0;
    if (!io::read_vector_count(stream, count))
        return;
    // A count of 1000 reserves 16 slots; beyond that the vector grows as records really arrive.
    records.reserve(static_cast<std::size_t>(std::min(count, k_records_reserve_limit)));
    for (std::int32_t i = 0; i < count; ++i) {
        Record record;
        record.read(stream);
        // Tested before the push, so a half-read record never enters the list.
        if (stream.fail())
            return;
        records.push_back(std::move(record));
    }
}

} // namespace

void DynObjState::write(io::OStream& stream) const {
    stream << std::uint8_t(1);
    write_pooled_(stream, presentation_name);
    position.write(stream);
    stream << separate_window;
    movement.write(stream);
    stream << place_id;
}

void DynObjState::read(io::IStream& stream) {
    std::uint8_t version = 0;
    stream >> version;
    read_pooled_(stream, presentation_name);
    position.read(stream);
    stream >> separate_window;
    movement.read(stream);
    // A version 0 record ends before this field; reading it anyway would consume the bytes of
    // whatever follows.
    if (version >= 1)
        stream >> place_id;
    else
        place_id = -1;
}

void DynObjInfo::write(io::OStream& stream) const {
    stream << std::uint8_t(1);
    write_pooled_(stream, obj_name);
    stream.write_string(id);
    write_dyn_obj_states(stream, states);
    stream << locked;
    stream.write_string(key_name);
    stream.write_string(mini_game_type);
    stream.write_string(mini_game_id);
    stream.write_string(mini_game_start_sound_file_path);
}

// Nothing here tests the stream; read_list_ checks it once the whole record has been read.
void DynObjInfo::read(io::IStream& stream) {
    std::uint8_t version = 0;
    stream >> version;
    read_pooled_(stream, obj_name);
    stream.read_string(id);
    read_dyn_obj_states(stream, states);
    stream >> locked;
    stream.read_string(key_name);
    stream.read_string(mini_game_type);
    stream.read_string(mini_game_id);
    if (version >= 1)
        stream.read_string(mini_game_start_sound_file_path);
}

void write_dyn_obj_states(io::OStream& stream, const std::vector<DynObjState>& states) {
    write_list_(stream, states);
}

void read_dyn_obj_states(io::IStream& stream, std::vector<DynObjState>& states) {
    read_list_(stream, states);
}

void write_dyn_obj_infos(io::OStream& stream, const std::vector<DynObjInfo>& infos) {
    write_list_(stream, infos);
}

void read_dyn_obj_infos(io::IStream& stream, std::vector<DynObjInfo>& infos) {
    read_list_(stream, infos);
}

} // namespace zorva::game::logic
