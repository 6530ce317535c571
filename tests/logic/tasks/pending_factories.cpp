// Stand-ins for the start-up registrations of the task elements, the statistics, the conditions
// and the game messages until the logic's registration unit carries them.
#include "logic/game/GameMessage.h"
#include "logic/tasks/ConditionByTaskElementProgress.h"
#include "logic/tasks/ConditionByTaskElementsGroupProgress.h"
#include "logic/tasks/TaskElementChangeObjState.h"
#include "logic/tasks/TaskElementCompoundComplete.h"
#include "logic/tasks/TaskElementGroupElements.h"
#include "logic/tasks/TaskElementObjByImage.h"
#include "logic/tasks/TaskElementObjByTitle.h"
#include "logic/tasks/TaskElementObjsByKeys.h"
#include "logic/tasks/TaskElementPlaceObjects.h"
#include "logic/tasks/TaskElementStatsBase.h"
#include "zorva/factory/Factory.h"

namespace {

using namespace zorva::game::logic;

zorva::Factory<TaskElementObjByTitle, 3> g_title;
zorva::Factory<TaskElementObjByImage, 3> g_image;
zorva::Factory<TaskElementObjsByKeys, 3> g_keys;
zorva::Factory<TaskElementCompoundComplete, 3> g_compound;
zorva::Factory<TaskElementPlaceObjects, 3> g_place;
zorva::Factory<TaskElementGroupElements, 3> g_group;
zorva::Factory<TaskElementChangeObjState, 3> g_change;
zorva::Factory<TaskElementStatsBase, 3> g_stats;
zorva::Factory<ConditionByTaskElementProgress, 3> g_progress;
zorva::Factory<ConditionByTaskElementsGroupProgress, 3> g_group_progress;
zorva::Factory<GameMessage, 3> g_message;

} // namespace
