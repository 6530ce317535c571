#include "platform/sys/mutex.h"

#include "platform/core/last_error.h"
#include "platform/fs/folders.h"
#include "platform/sys/kernel_object.h"
#include "platform/sys/thread.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace win {

namespace {

struct MutexState {
    std::mutex lock;
    std::condition_variable released;
    DWORD owner = 0; // thread id; 0 when free
    int count = 0;   // recursion of the owner
    std::string name;
    int lock_file = -1; // held while the mutex lives, for other processes to see
};

std::mutex g_names_lock;
std::map<std::string, std::weak_ptr<MutexState>> g_names; // guarded by g_names_lock

// The lock files lie in a folder of the user's own, so that two users of one machine, or a test
// with its own folders beside a running game, do not block each other: the runtime folder, else
// a folder in the user's data folder; only when that cannot be made, the temp folder, with the
// user's id in the name.
std::string lock_path_(const std::string& name) {
    std::string file;
    for (char c : name)
        file += (c == '/' || c == '\\') ? '_' : c;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime == '/')
        return std::string(runtime) + "/lumo-mutex-" + file + ".lock";
    const std::string own = native_app_data_folder() + "/lumo/locks";
    if (make_native_folders(own))
        return own + "/lumo-mutex-" + file + ".lock";
    const char* temp = std::getenv("TMPDIR");
    std::string folder = temp && *temp ? temp : "/tmp";
    return folder + "/lumo-mutex-" + std::to_string(::getuid()) + "-" + file + ".lock";
}

class MutexHandle : public KernelObject {
public:
    explicit MutexHandle(std::shared_ptr<MutexState> state) : m_state(std::move(state)) {}
    ~MutexHandle() override {
        if (m_state.use_count() == 1 && m_state->lock_file >= 0) {
            ::close(m_state->lock_file);
            m_state->lock_file = -1;
        }
    }

    DWORD wait(DWORD milliseconds) override {
        DWORD self = GetCurrentThreadId();
        std::unique_lock<std::mutex> guard(m_state->lock);
        auto free = [&] { return m_state->owner == 0 || m_state->owner == self; };
        if (milliseconds == INFINITE)
            m_state->released.wait(guard, free);
        else if (!m_state->released.wait_for(guard, std::chrono::milliseconds(milliseconds), free))
            return WAIT_TIMEOUT;
        m_state->owner = self;
        ++m_state->count;
        return WAIT_OBJECT_0;
    }

    MutexState& state() { return *m_state; }

private:
    std::shared_ptr<MutexState> m_state;
};

} // namespace

HANDLE CreateMutexA(SECURITY_ATTRIBUTES*, BOOL initial_owner, LPCSTR name) {
    std::shared_ptr<MutexState> state;
    bool existed = false;
    if (name && *name) {
        std::lock_guard<std::mutex> guard(g_names_lock);
        state = g_names[name].lock();
        existed = state != nullptr;
        if (!state) {
            state = std::make_shared<MutexState>();
            state->name = name;
            int file = ::open(lock_path_(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            if (file >= 0 && ::flock(file, LOCK_EX | LOCK_NB) != 0) {
                existed = true; // another process holds it
                ::close(file);
                file = -1;
            }
            state->lock_file = file;
            g_names[name] = state;
        }
    } else {
        state = std::make_shared<MutexState>();
    }
    auto* handle = new MutexHandle(state);
    if (initial_owner && !existed)
        handle->wait(INFINITE);
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return make_handle(handle);
}

BOOL ReleaseMutex(HANDLE mutex) {
    auto* handle = dynamic_cast<MutexHandle*>(object_of(mutex));
    if (!handle)
        return FALSE;
    MutexState& state = handle->state();
    {
        std::lock_guard<std::mutex> guard(state.lock);
        if (state.owner != GetCurrentThreadId()) {
            SetLastError(ERROR_NOT_OWNER);
            return FALSE;
        }
        if (--state.count == 0)
            state.owner = 0;
    }
    state.released.notify_all();
    return TRUE;
}

} // namespace win
