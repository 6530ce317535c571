// The campaign and session core's start-up registrations: the shared texts, the log channels,
// the object factories and the settings whose reading units come later. Built as an object of
// its own and linked into every program that links the library: a static library's member
// that nothing names would be dropped with its registrations.
#include "Core/core_log.h"
#include "Core/fixed_texts.h"
#include "Core/profiles/CampaignPlayer.h"
#include "Core/profiles/Profile.h"
#include "Core/progress/CampaignGraphGroupsProgress.h"
#include "Core/progress/CampaignGraphProgress.h"
#include "Core/progress/CampaignRandomLevelProgress.h"
#include "Core/results/PlayResults.h"
#include "lumo/config/ConfigValue.h"
#include "zorva/factory/Factory.h"
#include "zorva/log/LogChannel.h"

#include <string>

namespace zorva::game::core {

const char k_cursors_skin_path[] = "menu/cursors";
// Our own key: the results manager only needs one that no other table uses.
const char k_session_results_key[] = "5b1e0c7a-93d2-4f68-a4c1-2e8d7f60b94e";

LogChannel log_profiles("Core.Profiles", 4, 0);
LogChannel log_session("Core.Session_Impl_", 4, 0);

namespace {

using lumo::ConfigValueReadOnly;
using zorva::Factory;

// Constructed in this order, destroyed in the reverse.
// The cursor manager declares its "debug/@cheating" and "debug/@cursor_pos"
// (cursors/CursorManager.cpp).
// "debug/@tutor_lessons_info_clear" is declared by the campaign player
// (profiles/CampaignPlayer.cpp).
// "debug/@score_initial_infinity" is read by the progress and its level records
// (progress/CampaignProgressBase.cpp, progress/LevelInfo.cpp).
// "levels/@dir" is declared by its readers: the campaign file (campaign/campaign_xml.cpp) and
// the level paths (objdata/small_readers.cpp).

// The log channels "Core.Profiles" and "Core.Session_Impl_" are defined above, outside this
// namespace, for the units that write to them (core_log.h).

// The object factories, each registered under its class's stream name, in this order. A class
// that is not built yet stands here as a comment until its issue replaces it.
Factory<Profile, 3> g_profile_factory;
Factory<CampaignPlayer, 3> g_campaign_player_factory;
Factory<ScoreLevelResult, 3> g_score_level_result_factory;
Factory<GameScoreResult, 3> g_game_score_result_factory;
Factory<GameTimeResult, 3> g_game_time_result_factory;
// Factory<MaskData, 3> is registered with the masks (objdata/MaskData.cpp).
Factory<CampaignGraphGroupsProgress, 3> g_campaign_graph_groups_progress_factory;
Factory<CampaignRandomLevelProgress, 3> g_campaign_random_level_progress_factory;
Factory<CampaignGraphProgress, 3> g_campaign_graph_progress_factory;

} // namespace

} // namespace zorva::game::core
