// The game logic's start-up registrations: the shared texts, the object factories and the
// settings whose reading units come later. Built as an object of its own and linked into every
// program that links the library: a static library's member that nothing names would be
// dropped with its registrations. A setting moves into the unit that reads it once that unit
// exists (a unit is linked only where it is used, so its own tests read the key).
#include "logic/fixed_texts.h"
#include "logic/game/bonuses/BonusTaskManager.h"
#include "logic/game/bonuses/BonusesForGoodPlay.h"
#include "logic/game/modes/ModeSearchDifferences.h"
#include "logic/game/modes/ModeSearchPairs.h"
#include "logic/game/persons/Person.h"
#include "logic/game/persons/PersonsManager.h"
#include "logic/game/reactions/GameMessage.h"
#include "logic/game/reactions/GameReaction.h"
#include "logic/game/tooltips/ObjsTooltipsManager.h"
#include "logic/marking/NecessaryObjectsDifferences.h"
#include "logic/marking/NecessaryObjectsImages.h"
#include "logic/marking/NecessaryObjectsKeys.h"
#include "logic/marking/NecessaryObjectsPairs.h"
#include "logic/marking/NecessaryObjectsTitles.h"
#include "logic/objects/material/AnimatedObj.h"
#include "logic/objects/material/CompoundObj.h"
#include "logic/objects/material/DynamicObj.h"
#include "logic/objects/material/StaticObj.h"
#include "logic/tasks/Mission.h"
#include "logic/tasks/conditions/ConditionByTaskElementProgress.h"
#include "logic/tasks/conditions/ConditionByTaskElementsGroupProgress.h"
#include "logic/tasks/elements/TaskElementChangeObjState.h"
#include "logic/tasks/elements/TaskElementCompoundComplete.h"
#include "logic/tasks/elements/TaskElementGroupElements.h"
#include "logic/tasks/elements/TaskElementObjByImage.h"
#include "logic/tasks/elements/TaskElementObjByTitle.h"
#include "logic/tasks/elements/TaskElementObjsByKeys.h"
#include "logic/tasks/elements/TaskElementPlaceObjects.h"
#include "logic/tasks/elements/TaskElementStatsBase.h"
#include "logic/tasks/lists/TaskListTitles.h"
#include "logic/tasks/lists/TasksListDifferences.h"
#include "logic/tasks/lists/TasksListGroups.h"
#include "logic/tasks/lists/TasksListImages.h"
#include "logic/tasks/lists/TasksListPairs.h"
#include "logic/tasks/managers/TaskElementChangeObjStateManager.h"
#include "logic/tasks/managers/TaskElementCompoundCompleteManager.h"
#include "logic/tasks/managers/TaskElementGroupElementsManager.h"
#include "logic/tasks/managers/TaskElementManagerDummy.h"
#include "logic/tasks/managers/TaskElementPlaceObjectsManager.h"
#include "logic/tasks/managers/TaskElementTakeObjsManager.h"
#include "logic/tasks/managers/TaskPlaceObjManager.h"
#include "lumo/config/ConfigValue.h"
#include "zorva/factory/Factory.h"

#include <string>

namespace zorva::game::logic {

const char k_event_click_sound_folder[] = "data/sound/game/Objects/Reactions/event_click/";
const char k_event_take_sound_folder[] = "data/sound/game/Objects/Reactions/event_take/";
const char k_objects_sound_folder[] = "data/sound/game/Objects/";
const char k_task_element_place_objects_skin_path[] = "menu/game/task/TaskElementPlaceObjects";
const char k_objs_tooltips_manager_skin_path[] = "menu/game/ObjsTooltipsManager";

namespace {

using lumo::ConfigValueReadOnly;
using zorva::Factory;

// Constructed in this order, destroyed in the reverse.
// The level marking loader reads these through its own declarations; these make them known at
// start-up, before any level is loaded.
ConfigValueReadOnly<bool> g_marking_cheating("debug/@cheating", false);
ConfigValueReadOnly<bool> g_check_empty_places("debug/@check_empty_places", false);
ConfigValueReadOnly<bool> g_check_places_in_window("debug/@check_places_in_window", false);
// "debug/@play_mode_prefer" is read by the level marking's choice of the play parameters.
// "debug/@create_empty_wav_for_event_sound" is read by the material objects' reactions.
// "debug/@check_level_complete_ability" is read by the completion check and the fillings.
// "game/@objs_box_search_size" is read by the object map (its first declaration).
// "debug/@disable_auto_mission_complete" is read by the mission's update.
// "screen/@ly" is read by the persons.
// The three "bad_clicks/@..." rows are read by the bad clicks.
// "game/@objs_box_search_size" is declared again by the object tooltips.
// Declared; nothing reads it.
ConfigValueReadOnly<bool>
    g_decrease_calculations_in_debug_build("debug/@decrease_calculations_in_debug_build", false);

// The object factories, each registered under its class's stream name, in this order. A class
// that is not built yet stands here as a comment until its issue replaces it.
Factory<NecessaryObjectsTitles, 3> g_necessary_objects_titles_factory;
Factory<DynamicObj, 3> g_dynamic_obj_factory;
Factory<Mission, 3> g_mission_factory;
Factory<TasksListImages, 3> g_tasks_list_images_factory;
Factory<TaskElementGroupElementsManager, 3> g_task_element_group_elements_manager_factory;
Factory<TaskElementObjByTitle, 3> g_task_element_obj_by_title_factory;
Factory<TaskElementObjByImage, 3> g_task_element_obj_by_image_factory;
Factory<TaskElementObjsByKeys, 3> g_task_element_objs_by_keys_factory;
Factory<TaskElementCompoundComplete, 3> g_task_element_compound_complete_factory;
Factory<TaskElementPlaceObjects, 3> g_task_element_place_objects_factory;
Factory<TaskElementGroupElements, 3> g_task_element_group_elements_factory;
Factory<TaskElementChangeObjState, 3> g_task_element_change_obj_state_factory;
Factory<TaskPlaceObjManager, 3> g_task_place_obj_manager_factory;
Factory<Person, 3> g_person_factory;
Factory<TasksListGroups, 3> g_tasks_list_groups_factory;
Factory<TasksListPairs, 3> g_tasks_list_pairs_factory;
Factory<ModeSearchPairs, 3> g_mode_search_pairs_factory;
Factory<ModeSearchDifferences, 3> g_mode_search_differences_factory;
Factory<ObjsTooltipsManager, 3> g_objs_tooltips_manager_factory;
Factory<PersonsManager, 3> g_persons_manager_factory;
Factory<TaskElementChangeObjStateManager, 3> g_task_element_change_obj_state_manager_factory;
Factory<TaskElementPlaceObjectsManager, 3> g_task_element_place_objects_manager_factory;
Factory<TaskElementCompoundCompleteManager, 3> g_task_element_compound_complete_manager_factory;
Factory<TaskElementTakeObjsManager, 3> g_task_element_take_objs_manager_factory;
Factory<TaskElementManagerDummy, 3> g_task_element_manager_dummy_factory;
Factory<CompoundObj, 3> g_compound_obj_factory;
Factory<TaskElementStatsBase, 3> g_task_element_stats_base_factory;
Factory<ConditionByTaskElementProgress, 3> g_condition_by_task_element_progress_factory;
Factory<ConditionByTaskElementsGroupProgress, 3>
    g_condition_by_task_elements_group_progress_factory;
Factory<GameReactionDialog, 3> g_game_reaction_dialog_factory;
Factory<GameReactionMessage, 3> g_game_reaction_message_factory;
Factory<TaskListTitles, 3> g_task_list_titles_factory;
Factory<NecessaryObjectsKeys, 3> g_necessary_objects_keys_factory;
Factory<NecessaryObjectsImages, 3> g_necessary_objects_images_factory;
Factory<NecessaryObjectsDifferences, 3> g_necessary_objects_differences_factory;
Factory<NecessaryObjectsPairs, 3> g_necessary_objects_pairs_factory;
Factory<GameMessage, 3> g_game_message_factory;
Factory<BonusTaskManager, 3> g_bonus_task_manager_factory;
Factory<TasksListDifferences, 3> g_tasks_list_differences_factory;
Factory<BonusWithoutTips, 3> g_bonus_without_tips_factory;
Factory<BonusGoodClicks, 3> g_bonus_good_clicks_factory;
Factory<BonusTasksScheduleManager, 3> g_bonus_tasks_schedule_manager_factory;
Factory<StaticObj, 3> g_static_obj_factory;
Factory<AnimatedObj, 3> g_animated_obj_factory;
Factory<GameReactionBase, 3> g_game_reaction_base_factory;

} // namespace

} // namespace zorva::game::logic
