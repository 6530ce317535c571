/*
 * Puts a yes-or-no question and sends the reply as one game action. Presses reach on_forward or
 * on_back, which run the base handler and meet in answer_; the bool they pass is the one
 * difference between the two ways out. The object data given to the constructor is stored and not
 * read here.
 */
#include "gui/dialogs/ConfirmTakeObjScreen.h"

#include "Core/session/Session.h"
#include "gui/app/game_functions.h"
#include "gui/dialogs/dialog_buttons.h"
#include "gui/screens/push_screen.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/GamePacketSender.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "lumo/controls/ImageTextPushButton.h"

namespace zorva::game::gui {

namespace {
const char* const k_confirm_take_obj_skin_path = "menu/ConfirmTakeObjScreen";
} // namespace

ConfirmTakeObjScreen::ConfirmTakeObjScreen(ScreenSystem& system,
                                           std::shared_ptr<logic::GameActionData> obj_data)
    : ModalScreenWithText(system, k_confirm_take_obj_skin_path), m_obj_data(std::move(obj_data)) {
    m_ok = make_dialog_button(*this, "/ok", [this] { on_forward(); });
    m_cancel = make_dialog_button(*this, "/cancel", [this] { on_back(); });
    set_dialog_text(*this);
}

ConfirmTakeObjScreen::~ConfirmTakeObjScreen() = default;

void ConfirmTakeObjScreen::on_forward() {
    ModalScreenWithText::on_forward();
    answer_(true);
}

void ConfirmTakeObjScreen::on_back() {
    ModalScreenWithText::on_back();
    answer_(false);
}

void ConfirmTakeObjScreen::answer_(bool take) {
    // Stands before the send and not just before the pop: a second press while the pop is queued
    // would otherwise send a second answer.
    if (!is_top_and_idle())
        return;
    // With no current session the packet is skipped, but the pop below still runs, so the dialog
    // closes either way.
    if (core::Session* session = current_session()) {
        logic::GameAction answer(logic::k_confirm_take_answer,
                                 std::make_shared<logic::GameActionData_Bool>(take));
        session->packet_sender().send_packet(answer);
    }
    pop_screen();
}

std::shared_ptr<ConfirmTakeObjScreen>
create_confirm_take_obj_screen(ScreenSystem& system,
                               std::shared_ptr<logic::GameActionData> obj_data) {
    return std::make_shared<ConfirmTakeObjScreen>(system, std::move(obj_data));
}

} // namespace zorva::game::gui
