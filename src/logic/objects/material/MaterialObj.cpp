/*
 * Gives a level object its behaviour from data: the state index picks an entry of the object data,
 * the entry names a presentation, and the presentation says whether the object is a light source
 * or is assembled from parts. on_game_set subscribes to game actions, on_init takes the shape and
 * sizes the part flags, and on_update follows the parent, retries refused state changes and picks
 * the cursor. set_state and on_click turn changes into object events and game actions. Lookups
 * that find nothing answer with null or something empty, so callers test before use.
 */
#include "logic/objects/material/MaterialObj.h"
#include "logic/actions/action_kinds.h"

#include "lib/images/ImagesCache.h"
#include "logic/fixed_texts.h"
#include "logic/game/Plane.h"
#include "logic/game/game/Game.h"
#include "logic/marking/presentation_lookups.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/TooltipCallbacks.h"
#include "logic/objdata/objects/ObjData.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objects/bool_vector_stream.h"
#include "logic/objects/material/MaterialObjImpl.h"
#include "logic/objects/placement/ObjsMap.h"
#include "logic/objects/placement/Shape.h"
#include "logic/tasks/elements/TaskElementBase.h"
#include "logic/tasks/managers/TaskElementManagerBase.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/ref_streams.h"
#include "zorva/io/streams/str_dup_stream.h"
#include "zorva/io/streams/string_vector.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"
#include "zorva/text/text_helpers.h"

#include <algorithm>
#include <utility>

namespace zorva::game::logic {

namespace {

// What a list reserves before its entries arrive: a damaged count must not claim memory.
constexpr std::int32_t k_states_stats_reserve_limit = 64;

// Cursor ids on_update sets for a light source. The match one appears when turning the light on
// needs a key object and the campaign has it.
constexpr int k_cursor_match = 5;
constexpr int k_cursor_lighting_on = 14;
constexpr int k_cursor_lighting_off = 15;

// Stands in where a state has no entry. It holds no parts, so any part index is out of range for
// it.
const PresentationStats& empty_stats_() {
    static const PresentationStats none;
    return none;
}

const std::vector<ObjReaction>& no_reactions_() {
    static const std::vector<ObjReaction> none;
    return none;
}

// Folds the test for a game and the test for its manager into one, so callers compare a single
// result with null.
const ObjsDataManager* manager_of_(const Game* game) {
    return game ? game->objs_data_manager().get() : nullptr;
}

// An index given as a signed state, inside a list of that size.
bool in_range_(std::int32_t index, std::size_t size) {
    // The sign is tested before the cast, since -1 as std::size_t would be a huge number. For a
    // size of 3 the indexes 0 to 2 pass.
    return index >= 0 && static_cast<std::size_t>(index) < size;
}

// The designers' line for a presentation the data does not hold; in code page 1251.
std::string no_presentation_line_(const BasicStrDup& obj_data_id, std::int32_t state_index,
                                  const BasicStrDup& name) {
    return to_narrow_string(L"Для MaterialObj: obj_data_id = ") + "\"" + obj_data_id.str() +
           "\" state_index = " + std::to_string(state_index) +
           to_narrow_string(L" не найдена PresentationData: id = ") + "\"" + name.str() + "\"";
}

} // namespace

MaterialObj::MaterialObj() : m(std::make_unique<Impl>(*this)) {}

// The copy gets an Impl of its own, tied to the new object, and takes nothing from the other's:
// part flags and delayed state changes stay behind, and on_init fills the flags from the data as
// for a new object. The cached data and its key are copied, so a copy of an object that has looked
// up its data can reach it before it has a game.
MaterialObj::MaterialObj(const MaterialObj& other)
    : Obj(other), m_position(other.m_position), m(std::make_unique<Impl>(*this)),
      m_client(other.m_client), m_obj_data_id(other.m_obj_data_id),
      m_creation_key(other.m_creation_key), m_creation_value(other.m_creation_value),
      m_lighting_is_on(other.m_lighting_is_on), m_parent(other.m_parent),
      m_positions_by_parent_state(other.m_positions_by_parent_state), m_shape(other.m_shape),
      m_creation_data(other.m_creation_data), m_state_index(other.m_state_index),
      m_presentation_curr(other.m_presentation_curr), m_last_variant(other.m_last_variant),
      m_last_state_presentation(other.m_last_state_presentation),
      m_obj_data_cache(other.m_obj_data_cache), m_obj_data_cache_key(other.m_obj_data_cache_key) {}

MaterialObj::~MaterialObj() = default;

// read takes the fields in this order and stops by version: 1 added the state index and the three
// names, 2 the part flags, 3 the delayed changes. A new field belongs at the end, with a higher
// k_version. A derived class such as DynamicObj writes its own fields right after these, so
// reading too much or too little here would shift them all.
void MaterialObj::write(io::OStream& stream) const {
    Obj::write(stream);
    stream << k_version;
    io::write_str_dup(stream, m_obj_data_id);
    io::write_str_dup(stream, m_creation_key);
    stream << m_creation_value[0] << m_creation_value[1];
    m_position.write(stream);
    stream << m_lighting_is_on;
    stream << m_parent;
    write_positions(stream, m_positions_by_parent_state);
    m_creation_data.write(stream);
    stream << m_state_index;
    io::write_str_dup(stream, m_presentation_curr);
    io::write_str_dup(stream, m_last_variant);
    io::write_str_dup(stream, m_last_state_presentation);
    stream << static_cast<std::int32_t>(m->states_stats.size());
    for (const PresentationStats& stats : m->states_stats) {
        // Each entry starts with a version byte of its own, 0 so far; read takes it off the stream
        // without using it.
        stream << std::uint8_t(0);
        write_bool_vector(stream, stats.compound_parts_stats);
    }
    stream << static_cast<std::int32_t>(m->delayed.size());
    for (const DelayedSetState& delayed : m->delayed)
        stream << std::uint8_t(0) << delayed.m_obj << delayed.state;
}

void MaterialObj::read(io::IStream& stream) {
    Obj::read(stream);
    // The record may bring another data id, and obj_data_sp must not answer with the data of the
    // former one.
    m_obj_data_cache.reset();
    m_obj_data_cache_key.clear();
    // The parts an older record lacks keep the values of a new object.
    m_state_index = 0;
    m_presentation_curr.clear();
    m_last_variant.clear();
    m_last_state_presentation.clear();
    // Both lists have to be empty here: the loops below append to them, and on_init fills the
    // flags only when there are none.
    m->states_stats.clear();
    m->delayed.clear();

    std::uint8_t version = 0;
    stream >> version;
    io::read_str_dup(stream, m_obj_data_id);
    io::read_str_dup(stream, m_creation_key);
    stream >> m_creation_value[0] >> m_creation_value[1];
    m_position.read(stream);
    stream >> m_lighting_is_on;
    stream >> m_parent;
    // After a failed list there is no telling where the next field starts, so nothing more is
    // read.
    if (!read_positions(stream, m_positions_by_parent_state))
        return;
    m_creation_data.read(stream);
    if (version < 1 || !stream.good())
        return;
    stream >> m_state_index;
    io::read_str_dup(stream, m_presentation_curr);
    io::read_str_dup(stream, m_last_variant);
    io::read_str_dup(stream, m_last_state_presentation);
    // A version 1 record ends here. The flags stay empty, and on_init then creates them with no
    // part installed.
    if (version < 2 || !stream.good())
        return;

    std::int32_t count = 0;
    if (!io::read_vector_count(stream, count))
        return;
    // A count of 1000 reserves 64 entries; the vector grows beyond that only as entries really
    // arrive.
    m->states_stats.reserve(
        static_cast<std::size_t>(std::min(count, k_states_stats_reserve_limit)));
    for (std::int32_t i = 0; i < count; ++i) {
        std::uint8_t stats_version = 0;
        stream >> stats_version;
        PresentationStats stats;
        // Without the fail test a damaged count would keep adding empty entries long after the
        // data ran out.
        if (!read_bool_vector(stream, stats.compound_parts_stats) || stream.fail())
            return;
        m->states_stats.push_back(std::move(stats));
    }
    if (version < 3)
        return;

    if (!io::read_vector_count(stream, count))
        return;
    for (std::int32_t i = 0; i < count; ++i) {
        std::uint8_t entry_version = 0;
        DelayedSetState delayed;
        stream >> entry_version >> delayed.m_obj >> delayed.state;
        if (stream.fail())
            return;
        m->delayed.push_back(std::move(delayed));
    }
}

void MaterialObj::set_obj_data_id(const BasicStrDup& id) {
    // on_game_set chooses its subscriptions and on_init sizes the part flags by the data of this
    // id, and neither is redone here. The id therefore has to be set before the object enters a
    // game.
    ZORVA_EXPECT(!game());
    m_obj_data_id = id;
}

void MaterialObj::set_creation_key(const BasicStrDup& key,
                                   const ObjCreationData::CreationValue& value) {
    m_creation_key = key;
    m_creation_value = value;
}

// Quiet, unlike a switch in on_click: no lighting_changed event and no k_light_source_change
// action go out.
void MaterialObj::set_lighting_is_on(bool lighting_is_on) {
    if (m_lighting_is_on != lighting_is_on)
        m_lighting_is_on = lighting_is_on;
}

void MaterialObj::set_creation_data(const ObjCreationData& creation_data) {
    m_creation_data = creation_data;
}

// The list is indexed by the parent's state_for_children, so it needs one position per parent
// state, in state order. Nothing moves here; on_update applies the position. The parent is held
// weakly, and once it is gone the object stays where it was last put.
void MaterialObj::set_parent(const std::shared_ptr<MaterialObj>& parent, Positions positions) {
    m_parent = parent;
    m_positions_by_parent_state = std::move(positions);
}

std::shared_ptr<ObjData> MaterialObj::obj_data_sp() const {
    ProfileScope scope("MaterialObj::obj_data_sp()");
    // The key tells which id the cached pointer belongs to, so a changed id misses here and is
    // looked up anew. A hit needs no game, which is why this test stands before the one for the
    // game.
    if (m_obj_data_cache_key == m_obj_data_id)
        return m_obj_data_cache;
    if (!game()) {
        ZORVA_EXPECT(game());
        return nullptr;
    }
    // The key is stored whatever the lookup gives, so a null result is kept as well and returned
    // for this id until the id changes or read clears the cache.
    m_obj_data_cache_key = m_obj_data_id;
    const ObjsDataManager* manager = manager_of_(game());
    m_obj_data_cache = manager ? manager->obj_data(m_obj_data_id) : nullptr;
    return m_obj_data_cache;
}

unsigned MaterialObj::states_count() const {
    const ObjData* data = obj_data();
    return data ? static_cast<unsigned>(data->states.size()) : 0u;
}

// True when the object was in the state already or has just been set to it, false when there is no
// game or a listener refused. With retry a refused change is remembered, and on_update asks again
// on later steps; without it the change is dropped.
bool MaterialObj::set_state(std::int32_t state, bool retry) {
    if (state == m_state_index)
        return true;
    Game* game = this->game();
    if (!game) {
        ZORVA_EXPECT_MSG(false, "game()");
        return false;
    }
    // The pair starts out as allowed, and a listener that objects sets its second value to false.
    // This relies on do_action running the listeners before it returns, because the answer is read
    // straight after it.
    auto question = std::make_shared<GameActionData_Value<std::pair<const MaterialObj*, bool>>>(
        std::pair<const MaterialObj*, bool>(this, true));
    game->do_action(std::make_shared<GameAction>(k_obj_state_change_allowed, question));
    if (!question->value.second) {
        if (retry) {
            // The entry keeps a weak pointer to the object, which can only be made from the shared
            // one; the game finds that by address.
            if (std::shared_ptr<Obj> shared = game->shared_obj_by_ptr(this))
                m->delayed.push_back({std::static_pointer_cast<MaterialObj>(shared), state});
            else
                ZORVA_EXPECT_MSG(false, "obj_shared_ptr_");
        }
        return false;
    }
    // A listener of the question may have set the state meanwhile.
    if (state != m_state_index) {
        // The index changes before the event and the action go out, so whoever handles them
        // already sees the new state and its reactions.
        m_state_index = state;
        on_obj_event(ObjEvent(ObjEventId::state_is_set));
        game->do_action(std::make_shared<GameAction>(
            k_obj_state_set, std::make_shared<GameActionData_Value<const MaterialObj&>>(*this)));
    }
    return true;
}

const PresentationStats& MaterialObj::presentation_curr_stats() const {
    const std::vector<PresentationStats>& stats = m->states_stats;
    if (in_range_(m_state_index, stats.size()))
        return stats[static_cast<std::size_t>(m_state_index)];
    // Having no flags at all is normal until on_init has run. What is reported here is a filled
    // list that the state index does not fit.
    ZORVA_EXPECT_MSG(stats.empty(),
                     "state_index() < m.states_stats.size() || m.states_stats.empty()");
    return empty_stats_();
}

PresentationStats* MaterialObj::presentation_curr_stats_mutable_() {
    std::vector<PresentationStats>& stats = m->states_stats;
    if (in_range_(m_state_index, stats.size()))
        return &stats[static_cast<std::size_t>(m_state_index)];
    ZORVA_EXPECT_MSG(stats.empty(),
                     "state_index() < m.states_stats.size() || m.states_stats.empty()");
    // Null instead of the shared empty entry, because a write to that one would show up in every
    // object that falls back on it.
    return nullptr;
}

const std::vector<PresentationStats>& MaterialObj::states_stats() const {
    return m->states_stats;
}

BasicStrDup MaterialObj::presentation_name_from_state() const {
    ProfileScope scope("MaterialObj::presentation_name_from_state()");
    const ObjData* data = obj_data();
    if (!data || !in_range_(m_state_index, data->states.size()))
        return BasicStrDup();
    return data->states[static_cast<std::size_t>(m_state_index)].presentation_name;
}

BasicStrDup MaterialObj::presentation_curr_name() const {
    ProfileScope scope("MaterialObj::presentation_curr_name()");
    // Say the state's name goes from a to b while the variant stays v: b is shown. If the variant
    // later becomes w, w is shown, although the state still says b. The method is const but
    // updates the remembered names. They are stored in the record, so that a loaded object does
    // not take an old name for a change.
    const BasicStrDup from_state = presentation_name_from_state();
    const BasicStrDup variant = presentation_variant();
    // Pooled names compare by pointer: whichever changed last is shown, the variant when both.
    if (from_state != m_last_state_presentation) {
        m_last_state_presentation = from_state;
        m_presentation_curr = from_state;
    }
    if (variant != m_last_variant) {
        m_last_variant = variant;
        m_presentation_curr = variant;
    }
    return m_presentation_curr;
}

std::shared_ptr<PresentationData> MaterialObj::presentation_data_curr() const {
    ProfileScope scope("MaterialObj::presentation_data_curr()");
    const BasicStrDup name = presentation_curr_name();
    const ObjsDataManager* manager = manager_of_(game());
    std::shared_ptr<PresentationData> presentation =
        manager ? manager->presentation_data(name) : nullptr;
    // A name the manager does not hold is reported together with the object's data id and state,
    // and the caller gets null.
    if (!presentation)
        ZORVA_EXPECT_MSG(false, no_presentation_line_(m_obj_data_id, m_state_index, name));
    return presentation;
}

const std::vector<ObjReaction>& MaterialObj::reactions(unsigned state) const {
    const ObjData* data = obj_data();
    if (!data || state >= data->states.size())
        return no_reactions_();
    return data->states[state].reactions;
}

const std::vector<ObjReaction>& MaterialObj::reactions_at_curr_state() const {
    // A negative state index turns into a huge unsigned number, -1 into 4294967295 where unsigned
    // has 32 bits, and the range test in reactions answers it with the empty list.
    return reactions(static_cast<unsigned>(m_state_index));
}

bool MaterialObj::reaction_exists(unsigned state, const ObjEvent& event) const {
    ProfileScope scope("MaterialObj::reaction_exists()");
    const std::vector<ObjReaction>& list = reactions(state);
    return std::any_of(list.begin(), list.end(),
                       [&event](const ObjReaction& reaction) { return reaction.matches(event); });
}

bool MaterialObj::reaction_exists_at_curr_state(const ObjEvent& event) const {
    ProfileScope scope("MaterialObj::reaction_exists_at_curr_state()");
    return reaction_exists(static_cast<unsigned>(m_state_index), event);
}

bool MaterialObj::reaction_exists_at_any_state(const ObjEvent& event) const {
    ProfileScope scope("MaterialObj::reaction_exists_at_any_state()");
    // Covers all the states because on_game_set decides on its subscriptions once, while the state
    // may change at any later time.
    const unsigned count = states_count();
    for (unsigned state = 0; state < count; ++state)
        if (reaction_exists(state, event))
            return true;
    return false;
}

math::Box2<float> MaterialObj::map_box() const {
    // The shape is set in on_init; an object without one has an empty box.
    if (!m_shape)
        return {};
    const math::Box2<float> box = m_shape->box();
    // A shape box of 110, 60, 150, 90 in a window at 10, 20 starts with the corner 110, 60, which
    // becomes 100, 40. Without a plane the result is 100, 40, 140, 70.
    math::Vector2<float> corner(box.left, box.top);
    if (const Game* game = this->game()) {
        // The game keeps one origin per window; the map files boxes by plane.
        const std::vector<Game::WindowRect>& windows = game->windows();
        if (in_range_(m_position.m_window, windows.size())) {
            const Game::WindowRect& window = windows[static_cast<std::size_t>(m_position.m_window)];
            corner = corner - math::Vector2<float>(window.x, window.y);
        }
        if (std::shared_ptr<Plane> plane = game->plane_by_index(m_position.m_plane))
            corner = plane->to_plane(corner);
    }
    // The plane converts the corner alone; width and height are those of the shape.
    return {corner.x, corner.y, corner.x + (box.right - box.left),
            corner.y + (box.bottom - box.top)};
}

// The common test of compound_part_installed and compound_part_installable. It hands the
// presentation back through the parameter, so the caller need not look it up again. The index has
// to fit both the parts in the data and the flags, as flags read from a record may have another
// count. The order of the tests matters: the compound data is looked at only once the presentation
// is known to exist and to be compound.
bool MaterialObj::compound_part_checked_(unsigned part_index,
                                         std::shared_ptr<PresentationData>& presentation) const {
    presentation = presentation_data_curr();
    const bool usable = presentation && presentation->out_type == OutType::compound &&
                        part_index < presentation->compound_out_data.parts.size() &&
                        part_index < presentation_curr_stats().compound_parts_stats.size();
    ZORVA_EXPECT_MSG(usable, "presentation_data && presentation_data->out_type == "
                             "presentation_data::out_compound && part_index < "
                             "presentation_data->compound_out_data.parts.size() && part_index < "
                             "presentation_curr_stats().compound_parts_stats.size()");
    return usable;
}

void MaterialObj::install_compound_part(unsigned part_index) {
    // Neither the presentation nor the order of the parts is looked at, so a caller that wants
    // install_parts_in_order kept has to ask compound_part_installable first. Installing a part
    // twice changes nothing.
    PresentationStats* stats = presentation_curr_stats_mutable_();
    const bool inside = stats && part_index < stats->compound_parts_stats.size();
    ZORVA_EXPECT_MSG(inside, "part_index < stats.compound_parts_stats.size()");
    if (inside)
        stats->compound_parts_stats[part_index] = true;
}

bool MaterialObj::compound_part_installed(unsigned part_index) const {
    std::shared_ptr<PresentationData> presentation;
    if (!compound_part_checked_(part_index, presentation))
        return false;
    return presentation_curr_stats().compound_parts_stats[part_index];
}

bool MaterialObj::compound_part_installable(unsigned part_index) const {
    std::shared_ptr<PresentationData> presentation;
    if (!compound_part_checked_(part_index, presentation))
        return false;
    const std::vector<bool>& installed = presentation_curr_stats().compound_parts_stats;
    if (installed[part_index])
        return false;
    if (!presentation->compound_out_data.install_parts_in_order)
        return true;
    // With the flags true, false, true the first missing part is 1, so part 1 is the only one that
    // may go in next. The search always finds one, since part_index itself is known to be missing
    // here.
    const auto first_missing = std::find(installed.begin(), installed.end(), false);
    return static_cast<unsigned>(first_missing - installed.begin()) == part_index;
}

void MaterialObj::load_sounds(lib::ImagesCache& cache, const ObjData& data) {
    ProfileScope scope("MaterialObj::load_sounds()");
    // Click and take sounds are named after the state's presentation, so a state asks for two
    // sounds, plus one for each of its play_sound reactions that carries sound data.
    for (const ObjState& state : data.states) {
        const std::string name = state.presentation_name.str();
        cache.load_sound(std::string(k_event_click_sound_folder) + name, false,
                         lib::ImagesCache::check_none);
        cache.load_sound(std::string(k_event_take_sound_folder) + name, false,
                         lib::ImagesCache::check_none);
        for (const ObjReaction& reaction : state.reactions) {
            if (reaction.action.type() != ObjActionId::play_sound)
                continue;
            auto sound = std::dynamic_pointer_cast<ObjActionData_PlaySound>(reaction.action.data());
            // The type and the data of an action are separate, so the type alone does not prove
            // that there is a file path to load.
            if (!sound) {
                ZORVA_EXPECT_MSG(false, "data");
                continue;
            }
            cache.load_sound(std::string(k_objects_sound_folder) + sound->file_path_relative, false,
                             lib::ImagesCache::check_none);
        }
    }
}

void MaterialObj::on_update(float /*frame_time*/) {
    ProfileScope scope("MaterialObj::on_update");
    // The position is set again on each step while the parent lives, so one written elsewhere
    // lasts only until the next update. DynamicObj writes its movement after this call, which is
    // why the movement still shows on an object with a parent.
    if (std::shared_ptr<MaterialObj> parent = m_parent.lock()) {
        ProfileScope by_parent("set_position by parent state");
        const std::int32_t parent_state = parent->state_for_children();
        // A shorter list re-applied over a parent with more states keeps the object in place.
        if (in_range_(parent_state, m_positions_by_parent_state.size()))
            m_position = m_positions_by_parent_state[static_cast<std::size_t>(parent_state)];
        else
            ZORVA_EXPECT_MSG(false, "parent_state < m_positions_by_parent_state.size()");
    }
    // An entry goes when its object is gone or has reached the state; a refused one stays for the
    // next step. The retry argument has to be false: with true, a refusal would push a further
    // entry onto the list of the very object whose list this loop is walking, which could
    // invalidate the iterator and would add a copy on each step.
    for (auto entry = m->delayed.begin(); entry != m->delayed.end();) {
        std::shared_ptr<MaterialObj> obj = entry->m_obj.lock();
        if (!obj) {
            ZORVA_EXPECT_MSG(false, "!m_obj.expired()");
            entry = m->delayed.erase(entry);
        } else if (obj->set_state(entry->state, false)) {
            entry = m->delayed.erase(entry);
        } else {
            ++entry;
        }
    }
    Game* game = this->game();
    if (!game)
        return;
    {
        ProfileScope pointing("obj_event_cursor_pointing");
        // Runs on every step while the cursor rests on the object.
        const ObjEvent cursor_pointing(ObjEventId::cursor_pointing);
        if (game->is_obj_accessible(this) && reaction_exists_at_curr_state(cursor_pointing) &&
            is_topmost_under_cursor(*game, *this))
            on_obj_event(cursor_pointing);
    }
    if (game->is_obj_accessible(this)) {
        ProfileScope light_source("cursor if light_source");
        std::shared_ptr<PresentationData> presentation = presentation_data_curr();
        if (presentation && presentation->light_source) {
            ProfileScope cursor("cursor for light_source");
            if (is_topmost_under_cursor(*game, *this)) {
                const presentation_data::LightSource& light = *presentation->light_source;
                // These tests mirror the ones in on_click and have to change together with them,
                // so that a cursor appears where a click would switch the light. The difference is
                // the key object: here the campaign is only asked whether it has one, while
                // on_click uses it.
                if (m_lighting_is_on) {
                    if (light.turn_off_available)
                        game->set_cursor_id(k_cursor_lighting_off);
                } else if (light_switch_allowed(*this)) {
                    if (light.turn_on_obj_key.empty())
                        game->set_cursor_id(k_cursor_lighting_on);
                    else if (game->campaign_has_obj_with_key(light.turn_on_obj_key))
                        game->set_cursor_id(k_cursor_match);
                }
            }
        }
    }
}

void MaterialObj::on_game_set() {
    Game* game = this->game();
    if (!game) {
        // The handlers below capture a bare this, so they must be cut off when the object leaves
        // its game.
        m_client.disconnect_all();
        return;
    }
    GamePacketSender* sender = game->game_packet_sender();
    if (!sender) {
        ZORVA_EXPECT_MSG(false, "game_packet_sender_");
        return;
    }
    // A new sender drops every subscription: they follow it here.
    m_client.set_sender(sender);
    // The action arrives for whichever object was taken, so the handler compares it with this
    // before it raises the event.
    m_client.subscribe(k_take_obj, [this](GameAction& action) {
        auto taken = action.data<GameActionTakeObj>();
        if (!taken) {
            ZORVA_EXPECT_MSG(false, "game_action.data<GameActionTakeObj>()");
            return;
        }
        if (taken->obj == this)
            on_obj_event(ObjEvent(ObjEventId::take));
    });
    // Objects whose data has no such reaction in any state do not subscribe at all. The question
    // needs the object data, and so the id and the game must be set by now.
    if (reaction_exists_at_any_state(ObjEvent(ObjEventId::animation_has_played))) {
        m_client.subscribe(k_obj_presentation_finished, [this](GameAction& action) {
            auto played = action.data<GameActionData_Value<std::weak_ptr<MaterialObj>>>();
            if (!played) {
                ZORVA_EXPECT_MSG(false, "game_action.data<GameActionData_Value<boost::weak_ptr<"
                                        "logic::MaterialObj> > >()");
                return;
            }
            // An expired pointer locks to null, which never equals this, so the end of a removed
            // object's presentation is passed over.
            if (played->value.lock().get() == this)
                on_obj_event(ObjEvent(ObjEventId::animation_has_played));
        });
    }
    if (reaction_exists_at_any_state(ObjEvent(ObjEventId::task_element_complete))) {
        m_client.subscribe(k_task_element_complete, [this](GameAction& action) {
            auto completed = action.data<GameActionData_Value<TaskElementManagerBase&>>();
            if (!completed) {
                ZORVA_EXPECT_MSG(
                    false, "game_action.data<GameActionData_Value<TaskElementManagerBase&> >()");
                return;
            }
            const std::shared_ptr<TaskElementBase>& element =
                completed->value.task_element_data_base();
            if (!element) {
                ZORVA_EXPECT_MSG(false, "element_data");
                return;
            }
            // There is no comparison with this as in the handlers above: a completed element names
            // no object, so its id travels in the event instead.
            on_obj_event(ObjEvent(ObjEventId::task_element_complete,
                                  std::make_shared<ObjEventTaskElementComplete>(element->id)));
        });
    }
}

// Must run inside a game, which supplies the shape. Flags that are already there came from a
// record and say which parts the player has installed, so they are not filled again.
void MaterialObj::on_init() {
    m_shape = game()->obj_shape(*this);
    if (m->states_stats.empty())
        fill_states_stats_();
}

void MaterialObj::fill_states_stats_() {
    const ObjData* data = obj_data();
    if (!data)
        return;
    const ObjsDataManager* manager = manager_of_(game());
    // Sized before the loop, so that entry i belongs to state i even when a presentation is
    // missing and its turn is skipped.
    m->states_stats.resize(data->states.size());
    for (std::size_t i = 0; i < data->states.size(); ++i) {
        const BasicStrDup& presentation_name = data->states[i].presentation_name;
        std::shared_ptr<PresentationData> presentation =
            manager ? manager->presentation_data(presentation_name) : nullptr;
        if (!presentation) {
            ZORVA_EXPECT_MSG(false,
                             "game()->objs_data_manager().presentation_exists(presentation_name)");
            continue;
        }
        // A plain state followed by a compound one of 3 parts gives lists of 0 and 3 flags, the 3
        // all false.
        if (presentation->out_type == OutType::compound)
            m->states_stats[i].compound_parts_stats.assign(
                presentation->compound_out_data.parts.size(), false);
    }
}

void MaterialObj::on_remove() {
    // The callback is held weakly: a tooltip that has already gone leaves nothing to call.
    if (std::shared_ptr<TooltipHideCallback> hide = m->tooltip_interface.lock())
        (*hide)();
}

void MaterialObj::on_loaded() {
    m->tooltip_records.clear();
}

bool MaterialObj::on_click() {
    Game* game = this->game();
    if (!game) {
        ZORVA_EXPECT_MSG(false, "game()");
        return false;
    }
    bool handled = false;
    if (std::shared_ptr<PresentationData> presentation = presentation_data_curr();
        presentation && presentation->light_source) {
        const presentation_data::LightSource& light = *presentation->light_source;
        // Tells a real switch from a click that left the light as it was. The event and the action
        // go out, and the light makes the click handled, only when the two values differ.
        const bool was_on = m_lighting_is_on;
        if (m_lighting_is_on) {
            if (light.turn_off_available)
                m_lighting_is_on = false;
        } else if (light_switch_allowed(*this)) {
            // The campaign is asked to use an object only when the light source names a key, and
            // only after light_switch_allowed has agreed, so an unfinished lamp does not use one
            // up.
            if (light.turn_on_obj_key.empty() ||
                game->campaign_use_obj_with_key(light.turn_on_obj_key))
                m_lighting_is_on = true;
        }
        if (m_lighting_is_on != was_on) {
            on_obj_event(ObjEvent(ObjEventId::lighting_changed,
                                  std::make_shared<ObjEventLightingChanged>(m_lighting_is_on)));
            game->do_action(std::make_shared<GameAction>(
                k_light_source_change,
                std::make_shared<GameActionLightSourceChange>(
                    std::static_pointer_cast<MaterialObj>(game->shared_obj_by_ptr(this)))));
            handled = true;
        }
    }
    // Follows a light switch as well: the click event and the k_obj_click action are both sent
    // whatever happened above. The switch, a reaction or a listener that sets click->handled can
    // each make the click handled.
    if (on_obj_event(ObjEvent(ObjEventId::click)))
        handled = true;
    auto click = std::make_shared<GameActionData_ObjClick>(this);
    game->do_action(std::make_shared<GameAction>(k_obj_click, click));
    return handled || click->handled;
}

bool is_out_compound(const MaterialObj& obj) {
    const ObjsDataManager* manager = manager_of_(obj.game());
    const BasicStrDup name = obj.presentation_curr_name();
    // A presentation that cannot be found gives false just like a plain one. Testing
    // presentation_exists first is also what allows the pointer below to be used without a null
    // test.
    if (!manager || !manager->presentation_exists(name)) {
        ZORVA_EXPECT_MSG(false, "obj.game() && obj.game()->objs_data_manager().presentation_exists("
                                "obj.presentation_curr_name())");
        return false;
    }
    return manager->presentation_data(name)->out_type == OutType::compound;
}

bool compound_complete(const MaterialObj& obj) {
    const ObjsDataManager* manager = manager_of_(obj.game());
    const BasicStrDup name = obj.presentation_curr_name();
    if (!manager || !manager->presentation_exists(name)) {
        ZORVA_EXPECT_MSG(false, "obj_out_compound.game() && "
                                "obj_out_compound.game()->objs_data_manager().presentation_exists("
                                "obj_out_compound.presentation_curr_name())");
        return false;
    }
    std::shared_ptr<PresentationData> presentation = manager->presentation_data(name);
    if (presentation->out_type != OutType::compound) {
        ZORVA_EXPECT_MSG(false, "presentation_data->out_type == presentation_data::out_compound");
        return false;
    }
    const std::vector<bool>& installed = obj.presentation_curr_stats().compound_parts_stats;
    // Flags read from a record keep the count they were saved with, which may no longer match the
    // parts in the data. Such an object counts as incomplete.
    if (installed.size() != presentation->compound_out_data.parts.size()) {
        ZORVA_EXPECT_MSG(false, "obj_out_compound.presentation_curr_stats().compound_parts_stats."
                                "size() == presentation_data->compound_out_data.parts.size()");
        return false;
    }
    // The flags true, true, false give false. With no flags at all the answer is true, so a
    // compound without parts is complete.
    return std::all_of(installed.begin(), installed.end(), [](bool part) { return part; });
}

bool light_switch_allowed(const MaterialObj& obj) {
    // An object that is not compound has nothing to assemble and passes at once. A lamp of 3 parts
    // with 2 installed cannot be turned on, but callers ask this only for an unlit one, so a
    // burning lamp can still be turned off.
    return !is_out_compound(obj) || compound_complete(obj);
}

std::string obj_presentation_title_key(const MaterialObj& obj) {
    if (!obj.game()) {
        ZORVA_EXPECT(obj.game());
        return {};
    }
    const ObjsDataManager* manager = manager_of_(obj.game());
    // The key follows the name shown at the moment, variant included, and is empty when there is
    // no manager.
    return manager ? presentation_title_key(*manager, obj.presentation_curr_name()) : std::string();
}

} // namespace zorva::game::logic
