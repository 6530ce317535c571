/*
 * Keeps a tree of registry keys and values in memory, answers the Reg* calls from it and mirrors
 * it to a text file. The file is read on the first open or create, unless set_registry_file has
 * already chosen one. Creating a key, setting a value or deleting one rewrites the whole file.
 * Callers hold either a predefined root or a handle, which is a pointer looked up in a set of open
 * handles before use. One recursive lock guards the shared state, and the Reg* calls report their
 * outcome to an optional observer while holding it.
 */
#include "platform/registry/registry.h"

#include "platform/backend/backend.h"
#include "platform/core/ascii.h"
#include "platform/core/debug.h"
#include "platform/core/last_error.h"
#include "platform/fs/replace_file.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace win {

namespace {

// Orders names without regard to ASCII case, so "Path" and "PATH" are one map entry. When one name
// is the start of the other, the shorter sorts first. The bytes are compared as unsigned so that
// those from 0x80 up sort after ASCII.
struct CaseLess {
    bool operator()(const std::string& a, const std::string& b) const {
        std::size_t n = a.size() < b.size() ? a.size() : b.size();
        for (std::size_t i = 0; i < n; ++i) {
            unsigned char x = static_cast<unsigned char>(ascii_upper(a[i]));
            unsigned char y = static_cast<unsigned char>(ascii_upper(b[i]));
            if (x != y)
                return x < y;
        }
        return a.size() < b.size();
    }
};

struct Value {
    std::string name; // as first written
    DWORD type = REG_NONE;
    // The data exactly as the caller passed it, including a terminating zero if there was one;
    // type is never used to interpret it.
    std::string bytes;
};

// Children live inside the map itself. A std::map does not move its elements when others are
// added, so a KeyHandle's node pointer survives the creation of further keys.
struct Node {
    std::string name; // as first created
    std::map<std::string, Node, CaseLess> children;
    std::map<std::string, Value, CaseLess> values;
};

// What an opened HKEY points to. open_or_create_ allocates it, and RegCloseKey or clear_registry
// deletes it.
struct KeyHandle {
    Node* node;
    std::string path;
    // Recorded at opening and checked by the calls that read, set or delete values.
    REGSAM access;
};

struct RootInfo {
    HKEY key;
    const char* name;
};

// Predefined roots are fixed HKEY values, recognised by comparison; they never enter the set of
// handles.
const RootInfo k_roots[] = {{HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT"},
                            {HKEY_CURRENT_USER, "HKEY_CURRENT_USER"},
                            {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"},
                            {HKEY_USERS, "HKEY_USERS"}};

class Registry {
public:
    // Recursive because the observer runs with the lock held and may itself call registry
    // functions on the same thread.
    std::recursive_mutex lock;
    std::map<std::string, Node, CaseLess> roots;
    // An HKEY is dereferenced only after it is found here; any other value is refused without
    // being read.
    std::set<KeyHandle*> handles;
    std::string file;              // where the tree is kept; empty: memory only
    bool loaded = false;           // the file was read once
    bool keep_broken_copy = false; // the file had unreadable lines: keep it before overwriting
    RegistryObserver observer;

    void ensure_loaded() {
        if (loaded)
            return;
        // Set before the backend is asked, so the decision is made once. A backend that keeps no
        // settings leaves the file name empty and the tree in memory only.
        loaded = true;
        if (!backend().keeps_settings())
            return;
        const char* config = std::getenv("XDG_CONFIG_HOME");
        std::string folder;
        // An empty variable counts as unset. With XDG_CONFIG_HOME=/x the file is
        // /x/lumo/registry.txt; otherwise it lies under $HOME/.config, or under ./.config without
        // HOME.
        if (config && *config) {
            folder = config;
        } else {
            const char* home = std::getenv("HOME");
            folder = std::string(home ? home : ".") + "/.config";
        }
        file = folder + "/lumo/registry.txt";
        load_file();
    }

    void load_file();
    void save();

    // Turns a predefined root or an open handle into its node and full path. Roots come into being
    // on first use. Null means an unknown key, and then the path is left alone.
    Node* root_node(HKEY root, std::string* path) {
        for (const RootInfo& info : k_roots)
            if (info.key == root) {
                *path = info.name;
                Node& node = roots[info.name];
                if (node.name.empty())
                    node.name = info.name;
                return &node;
            }
        auto* handle = reinterpret_cast<KeyHandle*>(root);
        if (handles.count(handle)) {
            *path = handle->path;
            return handle->node;
        }
        return nullptr;
    }

    // Null for predefined roots as well as for unknown keys. Callers therefore use root_node to
    // judge validity and this only to find the access mask, which roots do not have.
    KeyHandle* handle_of(HKEY key) {
        auto* handle = reinterpret_cast<KeyHandle*>(key);
        return handles.count(handle) ? handle : nullptr;
    }

    // Runs with the lock held, so an observer that waits for another thread using the registry
    // would deadlock.
    void report(const char* call, const std::string& key, LPCSTR value, LONG result) {
        if (observer)
            observer(RegistryCall{call, key, value ? value : "", result});
    }
};

Registry& registry_() {
    static Registry* instance = new Registry; // lives to the very end: handles may outlive statics
    return *instance;
}

// Leading, trailing and doubled backslashes leave no empty parts: "\a\\b\" gives "a" and "b". Null
// or empty text gives no parts, which stands for the starting key itself.
std::vector<std::string> split_path_(LPCSTR sub_key) {
    std::vector<std::string> parts;
    if (!sub_key)
        return parts;
    std::string part;
    for (const char* p = sub_key;; ++p) {
        // The terminating zero is treated as one more separator, so the last part is stored before
        // the loop ends.
        if (*p == '\\' || *p == 0) {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
            if (*p == 0)
                break;
        } else {
            part += *p;
        }
    }
    return parts;
}

// Text file form: "[key path]" lines, then "name=type:hex" lines of that key's values; bytes that
// would break the form are written as %XX.
std::string escape_(std::string_view text) {
    static const char k_hex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        // Control characters would break lines, "=" ends a value's name, brackets frame a key line
        // and "%" starts an escape. So "a=b" becomes "a%3Db". A colon may stay, because the reader
        // looks for it only after the "=".
        if (c < 0x20 || c >= 0x7F || c == '%' || c == '=' || c == '[' || c == ']') {
            out += '%';
            out += k_hex[c >> 4];
            out += k_hex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

int hex_digit_(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Reverses escape_. On false the output holds only what was decoded before the bad escape.
bool unescape_(std::string_view text, std::string* out) {
    out->clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            *out += text[i];
            continue;
        }
        // Both digits have to exist: in "ab%4" the "%" is at 2 and 2 + 2 reaches the size 4, so it
        // is refused, while "%41" passes.
        if (i + 2 >= text.size())
            return false;
        int high = hex_digit_(text[i + 1]);
        int low = hex_digit_(text[i + 2]);
        if (high < 0 || low < 0)
            return false;
        *out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

// "Width=4:20030000" gives the name "Width", type 4 and the bytes 20 03 00 00, which is 800 as a
// little-endian number. An empty name is accepted, as the default value has one. On false the
// value may be half filled and must be dropped.
bool parse_value_line_(const std::string& line, Value* value) {
    std::size_t equals = line.find('=');
    // Searching from the "=" lets a name contain a colon: in "C:=1:41" the colon at 4 is taken,
    // not the one at 1.
    std::size_t colon = line.find(':', equals == std::string::npos ? 0 : equals);
    if (equals == std::string::npos || colon == std::string::npos || colon == equals + 1)
        return false;
    if (!unescape_(std::string_view(line).substr(0, equals), &value->name))
        return false;
    unsigned long type = 0;
    for (std::size_t i = equals + 1; i < colon; ++i) {
        if (line[i] < '0' || line[i] > '9' || type > 0xFFFFFFFFul / 10)
            return false;
        type = type * 10 + static_cast<unsigned long>(line[i] - '0');
    }
    // The loop lets 429496729 take one more digit, so with a 64-bit unsigned long 4294967296 to
    // 4294967299 get this far and are refused here.
    if (type > 0xFFFFFFFFul)
        return false;
    value->type = static_cast<DWORD>(type);
    std::string_view hex = std::string_view(line).substr(colon + 1);
    // Each byte takes two digits. No digits at all is fine and means a value without data.
    if (hex.size() % 2)
        return false;
    value->bytes.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int high = hex_digit_(hex[i]);
        int low = hex_digit_(hex[i + 1]);
        if (high < 0 || low < 0)
            return false;
        value->bytes += static_cast<char>(high * 16 + low);
    }
    return true;
}

// Replaces the whole tree with what the file holds. A missing file gives an empty tree; an
// unreadable line is counted and skipped, and the rest still loads.
void Registry::load_file() {
    roots.clear();
    keep_broken_copy = false;
    if (file.empty())
        return;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return;
    Node* current = nullptr;
    std::string line;
    int bad_lines = 0;
    while (std::getline(in, line)) {
        // getline leaves the carriage return of a CRLF line, which would otherwise spoil the
        // closing bracket or the last digit.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        if (line.front() == '[') {
            // Cleared first, so the values below an unreadable key line are skipped too instead of
            // landing in the previous key.
            current = nullptr;
            std::string path;
            // A line that starts with "[" and ends with "]" has at least two characters, so the
            // size minus 2 cannot wrap; a lone "[" fails the first test.
            if (line.back() != ']' || !unescape_(line.substr(1, line.size() - 2), &path)) {
                ++bad_lines;
                continue;
            }
            std::vector<std::string> parts = split_path_(path.c_str());
            if (parts.empty()) {
                ++bad_lines;
                continue;
            }
            // Two names are equal when neither sorts before the other, so equal answers from both
            // comparisons mean a match: "hkey_users" finds HKEY_USERS. Any other first part leaves
            // this null.
            Node* node = nullptr;
            for (const RootInfo& info : k_roots)
                if (CaseLess{}(parts[0], info.name) == CaseLess{}(info.name, parts[0])) {
                    node = &roots[info.name];
                    node->name = info.name;
                }
            if (!node) {
                ++bad_lines;
                continue;
            }
            for (std::size_t i = 1; i < parts.size(); ++i) {
                Node& child = node->children[parts[i]];
                if (child.name.empty())
                    child.name = parts[i];
                node = &child;
            }
            current = node;
            continue;
        }
        Value value;
        if (!current || !parse_value_line_(line, &value)) {
            ++bad_lines;
            continue;
        }
        // If a name occurs twice under one key, the later line wins.
        current->values[value.name] = value;
    }
    if (bad_lines > 0) {
        keep_broken_copy = true;
        std::string text = "registry: " + std::to_string(bad_lines) + " unreadable line(s) in " +
                           file + " skipped; the file is kept as " + file + ".broken\n";
        OutputDebugStringA(text.c_str());
        std::fputs(text.c_str(), stderr);
    }
}

void write_node_(std::ostream& out, const Node& node, const std::string& path) {
    // A key with children but no values needs no line of its own, because loading a child's path
    // creates its parents. A key with neither is written, or it would vanish on the next load.
    if (!node.values.empty() || node.children.empty()) {
        out << '[' << escape_(path) << "]\n";
        for (const auto& [key, value] : node.values) {
            static const char k_hex[] = "0123456789ABCDEF";
            out << escape_(value.name) << '=' << value.type << ':';
            for (char ch : value.bytes) {
                unsigned char c = static_cast<unsigned char>(ch);
                out << k_hex[c >> 4] << k_hex[c & 15];
            }
            out << '\n';
        }
    }
    // The backslash is not escaped, so split_path_ can cut the path again on loading. No key name
    // contains one, as names come from split_path_ themselves.
    for (const auto& [key, child] : node.children)
        write_node_(out, child, path + "\\" + child.name);
}

// Writes the whole tree each time; without a file name it does nothing.
void Registry::save() {
    if (file.empty())
        return;
    std::error_code ignored;
    std::filesystem::path target(file);
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), ignored);
    // The copy has to be taken before the file is replaced. The flag is then cleared so that a
    // later save does not overwrite the copy with the rewritten file.
    if (keep_broken_copy) {
        std::filesystem::copy_file(target, file + ".broken",
                                   std::filesystem::copy_options::overwrite_existing, ignored);
        keep_broken_copy = false;
    }
    std::ostringstream text;
    for (const auto& [key, root] : roots)
        write_node_(text, root, root.name);
    // A crash or a full disk while saving leaves the previous file whole; two programs saving at
    // once each write their own temporary file.
    const std::string content = text.str();
    bool saved = replace_native_file(
        file,
        [&](const std::string& temporary) {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out << content;
            // Closing flushes the buffer, so the test below also sees a write error that appears
            // only then.
            out.close();
            return !out.fail();
        },
        ".tmp" + std::to_string(::getpid()));
    if (!saved) {
        // The values stay in memory for this run; the file keeps what it had.
        std::string note = "registry: cannot save " + file + " (error " +
                           std::to_string(GetLastError()) + "); the previous file stays\n";
        OutputDebugStringA(note.c_str());
        std::fputs(note.c_str(), stderr);
    }
}

// Walks from the given key one part at a time, adding missing keys only when create is set. Each
// success allocates a new handle, even for a key that is already open, and the caller ends it with
// RegCloseKey.
LONG open_or_create_(HKEY root, LPCSTR sub_key, REGSAM access, PHKEY result, bool create,
                     LPDWORD disposition) {
    Registry& reg = registry_();
    std::lock_guard<std::recursive_mutex> guard(reg.lock);
    reg.ensure_loaded();
    const char* call = create ? "RegCreateKeyExA" : "RegOpenKeyExA";
    std::string path;
    Node* node = reg.root_node(root, &path);
    if (!node || !result) {
        LONG code = !node ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER;
        reg.report(call, sub_key ? sub_key : "", nullptr, code);
        return code;
    }
    bool created = false;
    std::vector<std::string> parts = split_path_(sub_key);
    for (const std::string& part : parts) {
        auto found = node->children.find(part);
        if (found == node->children.end()) {
            if (!create) {
                *result = nullptr;
                // The observer gets the full path asked for: the part already walked plus the
                // rest. If only "A" of "A\B\C" exists, the index is 1 and "\B\C" is appended. The
                // subtraction works because part refers into the vector.
                std::string asked = path;
                for (std::size_t i = &part - parts.data(); i < parts.size(); ++i)
                    asked += "\\" + parts[i];
                reg.report(call, asked, nullptr, ERROR_FILE_NOT_FOUND);
                return ERROR_FILE_NOT_FOUND;
            }
            found = node->children.emplace(part, Node{}).first;
            found->second.name = part;
            created = true;
        }
        node = &found->second;
        // Uses the stored spelling, so reports name a key the same way however the caller wrote
        // it.
        path += "\\" + node->name;
    }
    auto* handle = new KeyHandle{node, path, access};
    reg.handles.insert(handle);
    *result = reinterpret_cast<HKEY>(handle);
    if (disposition)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    // One save covers all the keys added on the way; opening an existing key leaves the file
    // alone.
    if (created)
        reg.save();
    reg.report(call, path, nullptr, ERROR_SUCCESS);
    return ERROR_SUCCESS;
}

} // namespace

LONG RegOpenKeyExA(HKEY root, LPCSTR sub_key, DWORD, REGSAM access, PHKEY result) {
    return open_or_create_(root, sub_key, access, result, false, nullptr);
}

LONG RegCreateKeyExA(HKEY root, LPCSTR sub_key, DWORD, LPSTR, DWORD, REGSAM access, void*,
                     PHKEY result, LPDWORD disposition) {
    return open_or_create_(root, sub_key, access, result, true, disposition);
}

// Null data asks for type and size only. For a 5-byte value, a buffer size of 4 gives
// ERROR_MORE_DATA, copies nothing and sets the size to 5, so the caller can retry with enough
// room.
LONG RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size) {
    Registry& reg = registry_();
    std::lock_guard<std::recursive_mutex> guard(reg.lock);
    std::string path;
    Node* node = reg.root_node(key, &path);
    LONG code = ERROR_SUCCESS;
    KeyHandle* handle = reg.handle_of(key);
    if (!node) {
        code = ERROR_INVALID_HANDLE;
    } else if (handle && !(handle->access & KEY_QUERY_VALUE)) {
        code = ERROR_ACCESS_DENIED;
    } else if (data && !size) {
        code = ERROR_INVALID_PARAMETER;
    } else {
        // A null name means the key's default value, stored under the empty name.
        auto found = node->values.find(name ? name : "");
        if (found == node->values.end()) {
            code = ERROR_FILE_NOT_FOUND;
        } else {
            const Value& value = found->second;
            DWORD needed = static_cast<DWORD>(value.bytes.size());
            if (type)
                *type = value.type;
            if (data && *size < needed) {
                code = ERROR_MORE_DATA;
            } else if (data) {
                std::copy(value.bytes.begin(), value.bytes.end(), data);
            }
            if (size)
                *size = needed;
        }
    }
    reg.report("RegQueryValueExA", path, name, code);
    return code;
}

// Creates the value or replaces its type and data, then saves. Null data is accepted only with
// size 0 and stores an empty value.
LONG RegSetValueExA(HKEY key, LPCSTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
    Registry& reg = registry_();
    std::lock_guard<std::recursive_mutex> guard(reg.lock);
    std::string path;
    Node* node = reg.root_node(key, &path);
    KeyHandle* handle = reg.handle_of(key);
    LONG code = ERROR_SUCCESS;
    if (!node) {
        code = ERROR_INVALID_HANDLE;
    } else if (handle && !(handle->access & KEY_SET_VALUE)) {
        code = ERROR_ACCESS_DENIED;
    } else if (!data && size > 0) {
        code = ERROR_INVALID_PARAMETER;
    } else {
        std::string value_name = name ? name : "";
        // Adds an empty value if there is none. An existing one keeps its first spelling, since
        // the name is filled in only while empty.
        Value& value = node->values[value_name];
        if (value.name.empty())
            value.name = value_name;
        value.type = type;
        value.bytes.assign(reinterpret_cast<const char*>(data), data ? size : 0);
        reg.save();
    }
    reg.report("RegSetValueExA", path, name, code);
    return code;
}

// The erase happens inside the last condition, so it runs only once the key and its access have
// passed. The file is rewritten only if something was removed.
LONG RegDeleteValueA(HKEY key, LPCSTR name) {
    Registry& reg = registry_();
    std::lock_guard<std::recursive_mutex> guard(reg.lock);
    std::string path;
    Node* node = reg.root_node(key, &path);
    KeyHandle* handle = reg.handle_of(key);
    LONG code = ERROR_SUCCESS;
    if (!node)
        code = ERROR_INVALID_HANDLE;
    else if (handle && !(handle->access & KEY_SET_VALUE))
        code = ERROR_ACCESS_DENIED;
    else if (node->values.erase(name ? name : "") == 0)
        code = ERROR_FILE_NOT_FOUND;
    else
        reg.save();
    reg.report("RegDeleteValueA", path, name, code);
    return code;
}

LONG RegCloseKey(HKEY key) {
    Registry& reg = registry_();
    std::lock_guard<std::recursive_mutex> guard(reg.lock);
    KeyHandle* handle = reg.handle_of(key);
    // Copied before the handle is deleted, because the report below still needs it.
    std::string path = handle ? handle->path : "";
    LONG code = ERROR_SUCCESS;
    if (handle) {
        reg.handles.erase(handle);
        delete handle;
    } else {
        std::string root;
        // Closing a predefined root succeeds and changes nothing.
        code = reg.root_node(key, &root) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
        path = root;
    }
    reg.report("RegCloseKey", path, nullptr, code);
    return code;
}

// Hands back the previous observer so that the caller can reinstate it; an empty one stops the
// reports.
RegistryObserver set_registry_observer(RegistryObserver observer) {
    Registry& reg = registry_();
    std::lock_guard<std::recursive_mutex> guard(reg.lock);
    RegistryObserver previous = std::move(reg.observer);
    reg.observer = std::move(observer);
    return previous;
}

void set_registry_file(const std::string& path) {
    Registry& reg = registry_();
    std::lock_guard<std::recursive_mutex> guard(reg.lock);
    // Keeps ensure_loaded from later switching to the default file. An empty path gives an empty
    // tree held in memory only.
    reg.loaded = true;
    reg.file = path;
    reg.load_file();
}

// Empties memory but leaves the file untouched. The next save writes the emptied tree over it.
void clear_registry() {
    Registry& reg = registry_();
    std::lock_guard<std::recursive_mutex> guard(reg.lock);
    reg.roots.clear();
    // Handles point into the tree just emptied: they become invalid.
    for (KeyHandle* handle : reg.handles)
        delete handle;
    reg.handles.clear();
}

} // namespace win
