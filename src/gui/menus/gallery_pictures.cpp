/*
 * Numbers the player's completed hidden-object scenes and, separately, turns one level's data into
 * an image. The walk in picture_key alone decides what counts as a picture; the file name lookup
 * and both emptiness checks go through it, so a changed filter reaches them all. Judging whether a
 * level fills the screen needs its window size, which passes through a map shared by the whole
 * process. The image path takes a file name and does not look at progress: it reads objects and
 * marking, picks one place and takes the image out of a drawer made for it.
 */
#include "gui/menus/gallery_pictures.h"

#include "Core/campaign/CampaignBase.h"
#include "Core/objdata/ObjsDataReader.h"
#include "Core/profiles/CampaignPlayer.h"
#include "Core/progress/CampaignProgressBase.h"
#include "framework/services/archive/pak.h"
#include "framework/services/files/files.h"
#include "gui/app/game_functions.h"
#include "gui/drawers/PresentationDrawer.h"
#include "gui/drawers/images/PresentationDrawerImage.h"
#include "gui/level/drawing/GameInterface.h"
#include "gui/level/screen/LevelPathInfo.h"
#include "lib/converters/vector_strings.h"
#include "logic/marking/LevelMarkingData.h"
#include "logic/marking/presentation_lookups.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/objects/ObjData.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/resources/PakIFStream.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

namespace zorva::game::gui {

namespace {

// A level's window must equal this size on both axes: with the defaults 1024 by 768 counts and
// 1024 by 600 does not.
lumo::ConfigValueReadOnly<int> g_gallery_screen_lx("screen/@lx", 1024);
lumo::ConfigValueReadOnly<int> g_gallery_screen_ly("screen/@ly", 768);

// Level files do not change while the program runs; the main menu asks at every activation.
std::map<std::string, lib::Vector2I>& gallery_window_sizes_() {
    static std::map<std::string, lib::Vector2I> sizes;
    return sizes;
}

// Keyed by the exact path text, so two spellings of one path are read and kept apart. An entry is
// stored after the read returns, so a read that raises leaves nothing behind.
lib::Vector2I gallery_window_size_(const std::string& path) {
    std::map<std::string, lib::Vector2I>& sizes = gallery_window_sizes_();
    const auto found = sizes.find(path);
    if (found != sizes.end())
        return found->second;
    const lib::Vector2I size = logic::LevelMarkingData::window_size(path);
    sizes.emplace(path, size);
    return size;
}

// The level file of a hidden-object action of the campaign; null for any other action.
const core::LevelActionData_Game* gallery_game_action_(const core::CampaignBase& campaign,
                                                       const BasicStrDup& level_id,
                                                       std::int32_t index) {
    const core::LevelActionList& actions = campaign.level_actions(level_id);
    // With three actions the indices 0 to 2 pass and 3 gives null; the negative test runs before
    // the cast to an unsigned type.
    if (index < 0 || static_cast<std::size_t>(index) >= actions.size())
        return nullptr;
    const core::LevelActionDescriptor& action = actions[static_cast<std::size_t>(index)];
    if (action.type != core::LevelActionDescriptor::game)
        return nullptr;
    return dynamic_cast<const core::LevelActionData_Game*>(action.data.get());
}

bool gallery_full_screen_level_(const std::string& level_file) {
    const LevelPathInfo level(BasicStrDup(), level_file + ".xml");
    const lib::Vector2I size = gallery_window_size_(level.path());
    return size.x == g_gallery_screen_lx.value() && size.y == g_gallery_screen_ly.value();
}

// The place whose first position has the lowest level, the earlier on a tie; a place without
// positions has nothing to show.
const logic::Place* gallery_lowest_place_(const std::list<logic::Place>& places) {
    const logic::Place* lowest = nullptr;
    for (const logic::Place& place : places) {
        const logic::Positions& positions = place.m_obj_creation_data.positions;
        if (positions.empty())
            continue;
        // Strictly lower lets the earlier place win a tie: levels 3, 1, 1 give the second place.
        // Reading the front position of lowest needs no test, since places without positions were
        // skipped.
        if (!lowest ||
            positions.front().level() < lowest->m_obj_creation_data.positions.front().level())
            lowest = &place;
    }
    return lowest;
}

} // namespace

core::LevelActionID picture_key(int chapter, int index) {
    const std::shared_ptr<core::CampaignPlayer> player = current_campaign_player();
    const core::CampaignBase* campaign = current_campaign();
    if (!player || !player->progress() || !campaign)
        return {};
    // Starts one below the first index, so the first match becomes 0. For index 1 with matches A
    // and B, A raises it to 0 and B to 1, and B is returned; a negative index matches nothing.
    int found = -1;
    for (const core::LevelKey& key : player->progress()->completed_levels_actions()) {
        // The chapter test stands first, so levels of other chapters are dropped before their
        // window size is looked up.
        if (chapter >= 0 && campaign->chapter_index(key.level_id()) != chapter)
            continue;
        const core::LevelActionData_Game* game =
            gallery_game_action_(*campaign, key.level_id(), key.action_index());
        if (!game || !gallery_full_screen_level_(game->fname))
            continue;
        if (++found == index)
            return {key.level_id(), static_cast<unsigned int>(key.action_index())};
    }
    return {};
}

std::string picture_level_file(int chapter, int index) {
    const core::LevelActionID key = picture_key(chapter, index);
    const core::CampaignBase* campaign = current_campaign();
    if (key.level_id().empty() || !campaign)
        return {};
    // The key holds ids only, so the action is looked up once more to reach its file name.
    const core::LevelActionData_Game* game = gallery_game_action_(
        *campaign, key.level_id(), static_cast<std::int32_t>(key.level_action_index()));
    return game ? game->fname : std::string();
}

bool chapter_has_no_pictures(int chapter) {
    // Index 0 exists exactly when there is at least one picture, so the walk stops at the first
    // match.
    return picture_key(chapter, 0).level_id().empty();
}

bool gallery_has_open_pictures() {
    return !chapter_has_no_pictures(-1);
}

std::shared_ptr<Lumo::Image> picture_image_of_level(const std::string& level_file) {
    const LevelPathInfo level(BasicStrDup(), level_file);
    const logic::LevelDataFiles files = logic::LevelMarkingData::level_data_files(level.path());
    // As a level's own reader is made: the session's common objects, then the level's files.
    core::ObjsDataReader reader;
    if (const core::ObjsDataReader* session_reader = objs_data_reader())
        reader = *session_reader;
    // Loading comes after the assignment, which would otherwise replace the level's objects with
    // the common ones.
    reader.try_load_level_objs(files);
    logic::LevelMarkingData marking;
    const std::string& marking_file = files.level_marking_file;
    // The marking may lie in an archive or as a loose file. With neither, the marking stays empty,
    // no place is found and the result is null.
    if (!marking_file.empty() &&
        (pak_file_exists(marking_file.c_str()) || Lumo::file_exists(marking_file))) {
        lumo::PakIFStream stream(marking_file);
        // A marking cut short keeps the places read before the damage.
        (void)marking.load_user_marking(stream);
    }
    // The place points into the marking's list, so the marking has to live until the last use of
    // the place below.
    const logic::Place* place = gallery_lowest_place_(marking.places());
    if (!place)
        return nullptr;
    const logic::ObjsDataManager manager = reader.objs_data_manager();
    const std::shared_ptr<logic::ObjData> obj =
        manager.obj_data(place->m_obj_creation_data.obj_name);
    if (!obj)
        return nullptr;
    const std::shared_ptr<logic::PresentationData> presentation =
        manager.presentation_data(logic::first_presentation_name(*obj));
    if (!presentation)
        return nullptr;
    const GameInterfaceDummy game;
    // One flag per compound part, each of them true: three parts give three flags, none gives an
    // empty vector.
    const std::shared_ptr<PresentationDrawer> drawer = make_presentation_drawer(
        game, presentation, place->m_obj_creation_data.positions.front().m_drawing_params,
        std::vector<bool>(presentation->compound_out_data.parts.size(), true), nullptr, true);
    const auto* image_drawer = dynamic_cast<const PresentationDrawerImage*>(drawer.get());
    if (!image_drawer || !image_drawer->image_cache())
        return nullptr;
    // The shared pointer keeps the image alive after the drawer, the manager and the reader are
    // gone.
    return image_drawer->image_cache()->image;
}

namespace testing {

void forget_gallery_window_sizes() {
    gallery_window_sizes_().clear();
}

} // namespace testing

} // namespace zorva::game::gui
