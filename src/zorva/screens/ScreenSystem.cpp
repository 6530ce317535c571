/*
 * Requests append to a queue and notify the screen on top at that moment; the stack itself changes
 * when calculate takes the queue over in batches and executes them. Around each change screens are
 * hidden, deactivated, activated and shown, and such a notification may queue more commands,
 * destroy a screen or call calculate again. A destroyed screen therefore leaves a null entry in
 * the stack instead of shrinking it, and commands naming it are dropped. Stack, queue and running
 * batches sit in one shared block, whose lifetime tells screens whether the system still exists.
 */
#include "zorva/screens/ScreenSystem.h"

#include "zorva/screens/Screen.h"

#include "zorva/errors/raise.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"

#include <algorithm>

namespace zorva::screens {

namespace {

LogChannel g_log("ScreenSystem", 4, 0);

// A command of these kinds whose screen was destroyed is dropped.
bool names_screen_(std::int32_t kind) {
    return kind == ScreenSystem::k_push || kind == ScreenSystem::k_push_modal ||
           kind == ScreenSystem::k_pop_to;
}

bool removes_screens_(std::int32_t kind) {
    return kind == ScreenSystem::k_pop || kind == ScreenSystem::k_pop_to ||
           kind == ScreenSystem::k_pop_all;
}

} // namespace

// Its operations read the top again before each notification instead of keeping a pointer, since
// the previous notification may have destroyed that screen or changed the stack.
struct ScreenSystem::Impl {
    // Commands taken from the queue for one pass, and the next one to execute.
    struct Batch {
        std::vector<Command> commands;
        std::size_t next = 0;
    };

    ScreenSystem* owner;         // through which every notification is made
    std::vector<Screen*> stack;  // bottom first; not owned
    std::vector<Command> queue;  // in the order queued
    bool suspended = false;      // no screen is calculated while set
    std::vector<Batch*> running; // batches being executed (nested calculates included)

    Screen* top() const { return stack.empty() ? nullptr : stack.back(); }
    // Whether the screen is still the top entry (it may have been destroyed by a notification).
    bool on_top(const Screen* screen) const { return !stack.empty() && stack.back() == screen; }

    // A screen pushed again moves instead of appearing twice: with A, B on the stack, pushing A
    // gives B, A.
    void remove_entries(Screen* screen) {
        stack.erase(std::remove(stack.begin(), stack.end(), screen), stack.end());
    }

    void hide_and_deactivate_top() {
        if (Screen* screen = top())
            screen->set_shown(false);
        if (Screen* screen = top())
            screen->deactivate_();
    }

    // A screen that stayed shown under a modal one is only activated here, so it gets no second
    // on_shown.
    void uncover_top() {
        Screen* screen = top();
        if (!screen)
            return;
        screen->activate_();
        if (on_top(screen) && !screen->is_shown())
            screen->set_shown(true);
    }

    void remove_top() {
        // The hook can run a nested calculate that empties the stack, hence the check before the
        // removal.
        owner->on_screen_popping();
        if (!stack.empty())
            stack.pop_back();
    }

    void push_screen(Screen* screen) {
        if (!stack.empty())
            hide_and_deactivate_top();
        remove_entries(screen);
        stack.push_back(screen);
        owner->on_screen_pushed(screen);
        // Compares pointers without touching the screen, which the hook above may have destroyed;
        // a screen no longer on top is not activated or shown.
        if (on_top(screen))
            screen->activate_();
        if (on_top(screen))
            screen->set_shown(true);
    }

    void push_modal_screen(Screen* screen) {
        if (Screen* below = top())
            below->deactivate_(); // stays shown and keeps being calculated under the modal one
        remove_entries(screen);
        screen->set_modal_();
        stack.push_back(screen);
        owner->on_modal_screen_pushed(screen);
        if (on_top(screen))
            screen->activate_();
        if (on_top(screen))
            screen->set_shown(true);
    }

    // Removes the top entry and the entries of destroyed screens right below it.
    void pop_screen() {
        while (!stack.empty()) {
            hide_and_deactivate_top();
            remove_top();
            uncover_top();
            // With A, a destroyed entry and B on the stack, the first round removes B and finds
            // null, the second removes the null and uncovers A, which ends the loop.
            if (stack.empty() || stack.back())
                break;
        }
    }

    // The top goes first, whatever screen it is; then everything above the screen.
    void pop_screen_to(Screen* screen) {
        if (stack.empty())
            return;
        hide_and_deactivate_top();
        remove_top();
        // A screen that is not on the stack is never met, so the stack is emptied. Screens passed
        // on the way are hidden but not deactivated, as only the top was active.
        while (!stack.empty() && stack.back() != screen) {
            if (Screen* top_screen = top(); top_screen && top_screen->is_shown())
                top_screen->set_shown(false);
            remove_top();
        }
        uncover_top();
    }

    // Deactivates before it hides, unlike the pops.
    void pop_all() {
        while (!stack.empty()) {
            if (Screen* screen = top(); screen && screen->is_active())
                screen->deactivate_();
            if (Screen* screen = top(); screen && screen->is_shown())
                screen->set_shown(false);
            remove_top();
        }
    }

    // Looks at what has not started yet, in the queue and in each running batch from its next
    // index on; the command being executed does not count.
    bool removal_pending() const {
        for (const Command& command : queue)
            if (removes_screens_(command.kind))
                return true;
        for (const Batch* batch : running)
            for (std::size_t i = batch->next; i < batch->commands.size(); ++i)
                if (removes_screens_(batch->commands[i].kind))
                    return true;
        return false;
    }

    // No command may keep pointing at a destroyed screen, queued or about to run.
    void drop_commands(Screen* screen) {
        queue.erase(std::remove_if(queue.begin(), queue.end(),
                                   [&](const Command& c) { return c.screen == screen; }),
                    queue.end());
        // Batches are walked by index further up the call stack, so their entries are nulled
        // rather than erased; run_commands_ skips them.
        for (Batch* batch : running)
            for (std::size_t i = batch->next; i < batch->commands.size(); ++i)
                if (batch->commands[i].screen == screen)
                    batch->commands[i].screen = nullptr;
    }
};

ScreenSystem::ScreenSystem() : m_impl(std::make_shared<Impl>()) {
    m_impl->owner = this;
}

ScreenSystem::~ScreenSystem() = default;

void ScreenSystem::push_screen(Screen* screen) {
    if (!screen) {
        g_log.message("push_screen: no screen given") << std::endl;
        return;
    }
    // The hook runs before the command is queued, and the top is read afterwards, so a screen
    // destroyed by the hook is not called.
    on_push_requested(screen);
    m_impl->queue.push_back({k_push, screen});
    m_pending = true;
    if (Screen* top = top_screen(); top && !top->is_modal())
        top->on_top_change_queued();
    if (Screen* top = top_screen())
        top->on_command_queued();
}

void ScreenSystem::push_modal_screen(Screen* screen) {
    if (!screen) {
        g_log.message("push_modal_screen: no screen given") << std::endl;
        return;
    }
    on_push_modal_requested(screen);
    m_impl->queue.push_back({k_push_modal, screen});
    m_pending = true;
    if (Screen* top = top_screen(); top && !top->is_modal())
        top->on_top_change_queued();
    if (Screen* top = top_screen())
        top->on_command_queued();
}

void ScreenSystem::pop_screen() {
    on_pop_requested();
    m_impl->queue.push_back({k_pop, nullptr});
    m_pending = true;
    if (Screen* top = top_screen(); top && !top->is_modal())
        top->on_top_change_queued();
    if (Screen* top = top_screen())
        top->on_command_queued();
}

void ScreenSystem::pop_all_screens() {
    m_impl->queue.push_back({k_pop_all, nullptr});
    m_pending = true;
    if (Screen* top = top_screen())
        top->on_command_queued();
}

// The kind is not checked here; one that execute_ doesn't know raises only when it runs.
void ScreenSystem::queue_command(const Command& command) {
    m_impl->queue.push_back(command);
    m_pending = true;
}

void ScreenSystem::calculate() {
    ProfileScope scope("screens::ScreenSystem::calculate()");
    run_commands_();
    Impl& impl = *m_impl;
    // Still true only when may_run_commands refused a pass, because run_commands_ otherwise
    // returns with an empty queue.
    m_pending = !impl.queue.empty();
    on_calculate();
    if (impl.suspended)
        return;
    // A screen's step may destroy screens: their entries turn null and are skipped.
    for (std::size_t i = 0; i < impl.stack.size(); ++i) {
        Screen* screen = impl.stack[i];
        if (screen && screen->is_shown())
            screen->on_calculate();
    }
}

void ScreenSystem::run_commands_() {
    Impl& impl = *m_impl;
    while (!impl.queue.empty()) {
        if (!may_run_commands())
            return;
        Impl::Batch batch;
        // Leaves the queue empty for commands queued during this pass; they run in a further pass
        // of the same calculate, once may_run_commands has agreed again.
        batch.commands.swap(impl.queue);
        impl.running.push_back(&batch);
        // The batch is a local, so its pointer must leave the list even when a notification
        // throws. Nested runs finish first, which makes the last entry this one.
        struct Unregister {
            Impl& impl;
            ~Unregister() { impl.running.pop_back(); }
        } unregister{impl};
        while (batch.next < batch.commands.size()) {
            // Advancing before execution keeps the running command out of removal_pending and
            // drop_commands.
            const Command command = batch.commands[batch.next++];
            if (names_screen_(command.kind) && !command.screen)
                continue; // its screen was destroyed before it ran
            execute_(command);
            on_command_done();
        }
    }
}

void ScreenSystem::execute_(const Command& command) {
    Impl& impl = *m_impl;
    switch (command.kind) {
    case k_push:
        impl.push_screen(command.screen);
        break;
    case k_push_modal:
        impl.push_modal_screen(command.screen);
        break;
    case k_pop:
        impl.pop_screen();
        break;
    case k_pop_to:
        impl.pop_screen_to(command.screen);
        break;
    case k_pop_all:
        impl.pop_all();
        break;
    default:
        raise_exception("NOT IMPLEMENTED");
    }
}

Screen* ScreenSystem::top_screen() const {
    return m_impl->top();
}

const std::vector<Screen*>& ScreenSystem::screens() const {
    return m_impl->stack;
}

bool ScreenSystem::empty() const {
    const auto& stack = m_impl->stack;
    return std::none_of(stack.begin(), stack.end(), [](Screen* s) { return s != nullptr; });
}

bool ScreenSystem::commands_empty() const {
    return m_impl->queue.empty();
}

bool ScreenSystem::contains(const Screen* screen) const {
    const auto& stack = m_impl->stack;
    return std::find(stack.begin(), stack.end(), screen) != stack.end();
}

bool ScreenSystem::will_change_base_screen() const {
    // Plays the queue on a copy, so no screen is notified and the real stack is untouched.
    std::vector<Screen*> stack = m_impl->stack;
    auto removes_base = [&] {
        Screen* top = stack.back();
        stack.pop_back();
        return top && !top->is_modal();
    };
    for (const Command& command : m_impl->queue) {
        switch (command.kind) {
        case k_push:
            return true;
        case k_push_modal:
            // Null stands for the modal screen, whose removal must not count. With only a
            // non-modal A on the stack, a modal push and one pop answer false; a second pop
            // removes A and answers true.
            stack.push_back(nullptr);
            break;
        case k_pop:
            if (!stack.empty() && removes_base())
                return true;
            break;
        case k_pop_all:
            while (!stack.empty())
                if (removes_base())
                    return true;
            break;
        default:
            break;
        }
    }
    return false;
}

// Replays the queue without notifications: A, B with a pop and a push of C queued gives A, C.
// Entries of destroyed screens are copied as null.
std::vector<Screen*> ScreenSystem::screens_snapshot() const {
    std::vector<Screen*> stack = m_impl->stack;
    for (const Command& command : m_impl->queue) {
        switch (command.kind) {
        case k_push:
        case k_push_modal:
            stack.push_back(command.screen);
            break;
        case k_pop:
            if (!stack.empty())
                stack.pop_back();
            break;
        case k_pop_all:
            stack.clear();
            break;
        default:
            break;
        }
    }
    return stack;
}

void ScreenSystem::suspend() {
    m_impl->suspended = true;
    if (Screen* top = top_screen())
        top->deactivate_();
}

void ScreenSystem::resume() {
    m_impl->suspended = false;
    // Commands run during the suspension may have put another screen on top and activated it
    // already.
    if (Screen* top = top_screen(); top && !top->is_active())
        top->activate_();
}

void ScreenSystem::on_screen_destroyed(Screen* screen) {
    Impl& impl = *m_impl;
    if (contains(screen)) {
        // The dying screen's own notifications are the base class's empty ones by now.
        if (impl.on_top(screen) && screen->is_shown() && !impl.removal_pending())
            pop_screen();
        *std::find(impl.stack.begin(), impl.stack.end(), screen) = nullptr;
    }
    // The pop queued above names no screen, so it survives this.
    impl.drop_commands(screen);
}

std::vector<Screen*> visible_screens(const std::vector<Screen*>& stack) {
    std::vector<Screen*> visible;
    visible.reserve(stack.size());
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (!*it)
            continue;
        visible.push_back(*it);
        // With non-modal A and B under a modal C, the answer is C, B: B covers A. The shown flag
        // plays no part.
        if (!(*it)->is_modal())
            break;
    }
    return visible;
}

} // namespace zorva::screens
