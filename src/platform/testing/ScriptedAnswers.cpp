/*
 * Points the message box and shell sinks at take_ while a script lives; as each destructor puts
 * the earlier sink back, scripts of one kind must go in the reverse order of their creation.
 */
#include "platform/testing/ScriptedAnswers.h"

namespace win::testing {

MessageBoxScript::MessageBoxScript() {
    m_previous = set_message_box_sink([this](const MessageBoxRequest& request) {
        return take_(request, unscripted_message_box_answer(request.type));
    });
}

MessageBoxScript::~MessageBoxScript() {
    set_message_box_sink(std::move(m_previous));
}

ShellScript::ShellScript() {
    m_previous =
        set_shell_sink([this](const ShellRequest& request) { return take_(request, SE_STARTED); });
}

ShellScript::~ShellScript() {
    set_shell_sink(std::move(m_previous));
}

} // namespace win::testing
