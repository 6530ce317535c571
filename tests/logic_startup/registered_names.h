// What the start-up registration units of the logic and the core register, as a program that
// names none of their classes must find it before main runs. Each issue that replaces a
// factory comment of a registration unit adds the class's stream name here; a setting that
// moves into its reading unit leaves this list.
#pragma once

#include <vector>

namespace logic_startup {

// Holds the names that a start-up check looks up in three registries: settings through
// ConfigStore::exists, log channels through find_log_levels and factories through find_factory.
// The checking program loops over each list from inside main, prints every entry it cannot find
// and returns 1 if there were any. The order inside a list only sets the order of those messages.
// The vectors are inline, so all sources that include the header share one copy, and since they
// are filled at run time, code that runs before main must not count on them.
inline const std::vector<const char*> k_config_keys = {
    "screen/@ly",
    "debug/@decrease_calculations_in_debug_build",
    "debug/@tutor_lessons_info_clear",
    "debug/@score_initial_infinity",
};

// An entry goes to find_log_levels unchanged, and a null result counts as missing. The trailing
// underscore of the second name is part of the string.
inline const std::vector<const char*> k_log_channels = {
    "Core.Profiles",
    "Core.Session_Impl_",
};

// Each string begins with the keyword class or struct, and that word is part of the name handed to
// find_factory, so a new entry needs it besides the qualified name. A name entered twice would be
// counted twice, both in the total printed at the end and among the missing.
inline const std::vector<const char*> k_factories = {
    "class zorva::game::logic::NecessaryObjectsTitles",
    "class zorva::game::logic::Mission",
    "class zorva::game::logic::TasksListImages",
    "class zorva::game::logic::TaskElementGroupElementsManager",
    "struct zorva::game::logic::TaskElementObjByTitle",
    "struct zorva::game::logic::TaskElementObjByImage",
    "struct zorva::game::logic::TaskElementObjsByKeys",
    "struct zorva::game::logic::TaskElementCompoundComplete",
    "struct zorva::game::logic::TaskElementPlaceObjects",
    "struct zorva::game::logic::TaskElementGroupElements",
    "struct zorva::game::logic::TaskElementChangeObjState",
    "class zorva::game::logic::TaskPlaceObjManager",
    "class zorva::game::logic::TasksListGroups",
    "class zorva::game::logic::TasksListPairs",
    "class zorva::game::logic::TaskElementChangeObjStateManager",
    "class zorva::game::logic::TaskElementPlaceObjectsManager",
    "class zorva::game::logic::ObjsTooltipsManager",
    "class zorva::game::logic::ModeSearchPairs",
    "class zorva::game::logic::ModeSearchDifferences",
    "class zorva::game::logic::TaskElementCompoundCompleteManager",
    "class zorva::game::logic::TaskElementTakeObjsManager",
    "class zorva::game::logic::TaskElementManagerDummy",
    "class zorva::game::logic::CompoundObj",
    "struct zorva::game::logic::TaskElementStatsBase",
    "class zorva::game::logic::ConditionByTaskElementProgress",
    "class zorva::game::logic::ConditionByTaskElementsGroupProgress",
    "class zorva::game::logic::GameReactionDialog",
    "class zorva::game::logic::GameReactionMessage",
    "class zorva::game::logic::TaskListTitles",
    "class zorva::game::logic::NecessaryObjectsKeys",
    "class zorva::game::logic::NecessaryObjectsImages",
    "class zorva::game::logic::NecessaryObjectsDifferences",
    "class zorva::game::logic::NecessaryObjectsPairs",
    "class zorva::game::logic::GameMessage",
    "class zorva::game::logic::BonusTaskManager",
    "class zorva::game::logic::TasksListDifferences",
    "class zorva::game::logic::BonusWithoutTips",
    "class zorva::game::logic::BonusGoodClicks",
    "class zorva::game::logic::BonusTasksScheduleManager",
    "class zorva::game::logic::AnimatedObj",
    "class zorva::game::logic::GameReactionBase",
    "class zorva::game::logic::DynamicObj",
    "class zorva::game::logic::StaticObj",
    "class zorva::game::core::ScoreLevelResult",
    "class zorva::game::core::GameScoreResult",
    "class zorva::game::core::GameTimeResult",
    "class zorva::game::core::CampaignGraphGroupsProgress",
    "class zorva::game::core::CampaignRandomLevelProgress",
    "class zorva::game::core::CampaignGraphProgress",
};

} // namespace logic_startup
