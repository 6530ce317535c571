/*
 * Loads the dialog's module at the first show or hide, hands it the editor's record, and passes
 * shows and hides on only while the module answers that it is ready.
 */
#include "gui/editor/EditorDialogLibrary.h"

namespace zorva::game::gui {

EditorDialogLibrary::~EditorDialogLibrary() {
    if (m_module)
        win::FreeLibrary(m_module);
}

void EditorDialogLibrary::load_() {
    if (m_load_attempted)
        return;
    m_load_attempted = true;
    m_module = win::LoadLibraryA(k_module_name);
    if (!m_module)
        return;
    auto entry = [this](const char* name) { return win::GetProcAddress(m_module, name); };
    // The second argument only carries the pointer type; a missing entry point becomes null, which
    // the callers test.
    auto function = [](win::FARPROC address, auto typed) {
        return address ? win::module_function<decltype(typed)>(address) : nullptr;
    };
    m_init = function(entry("init_editor_dialog"), InitFunction{});
    m_inited = function(entry("inited_editor_dialog"), InitedFunction{});
    m_show = function(entry("show_editor_dialog"), ShowFunction{});
    m_hide = function(entry("hide_editor_dialog"), ShowFunction{});
    m_dialog = entry("editor_dialog");
    // The record is handed over only here, so one set after the load does not reach the library.
    if (m_init && m_user_data)
        m_init(m_user_data);
}

bool EditorDialogLibrary::ready_() const {
    return m_inited && m_inited();
}

void EditorDialogLibrary::show() {
    load_();
    if (!m_show || !ready_())
        return;
    m_show();
    m_shown = true;
}

void EditorDialogLibrary::hide() {
    load_();
    if (!m_hide || !ready_())
        return;
    m_hide();
    m_shown = false;
}

} // namespace zorva::game::gui
