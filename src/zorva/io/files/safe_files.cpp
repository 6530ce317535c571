/*
 * Saves and loads whole files through object streams, turning exceptions and false results into
 * log lines and a false answer. Saving runs the caller's writer on a temporary file inside
 * win::replace_file, while loading runs the reader on the opened file. A file found damaged is
 * moved aside under a free name.
 */
#include "zorva/io/files/safe_files.h"

#include "zorva/io/files/FStream.h"
#include "zorva/io/files/file_functions.h"
#include "zorva/io/paths/paths.h"
#include "zorva/log/LogChannel.h"

#include "platform/fs/replace_file.h"

#include <exception>
#include <string>

namespace zorva::io {

namespace {

LogChannel g_safe_file_errors("zorva.io", 1, 0);

// 0x12 is 16 + 2, the truncate and output bits.
constexpr std::uint32_t k_save_mode = 0x12; // write, truncate
constexpr std::uint32_t k_load_mode = 1;
constexpr std::uint32_t k_mask = Stream::k_default_exceptions;

// Runs the action; an exception becomes a logged failure.
bool logged_(const char* what, const char* path, const std::function<bool()>& action) {
    try {
        if (action())
            return true;
        g_safe_file_errors.message(what) << path << std::endl;
    } catch (const std::exception& error) {
        g_safe_file_errors.message(what) << path << ": " << error.what() << std::endl;
    } catch (...) {
        g_safe_file_errors.message(what) << path << std::endl;
    }
    return false;
}

} // namespace

bool save_object_file(const char* path, const std::function<void(OStream&)>& write) {
    // A null or empty path is refused without a log line.
    if (!path || !*path)
        return false;
    // Kept outside the callback so that the code below can tell a failed write, already logged,
    // from a failed replacement.
    bool written = false;
    bool saved = win::replace_file(path, [&](const std::string& temporary) {
        written = logged_("Failed to save ", path, [&] {
            if (!create_directories(path))
                return false;
            OFStream out;
            if (!out.open(temporary.c_str(), k_save_mode, k_mask))
                return false;
            write(out);
            bool good = out.good();
            // Calling close first makes it run even when good is false, and its own failure also
            // fails the save.
            return out.close() && good;
        });
        return written;
    });
    if (!saved && written)
        g_safe_file_errors.message("Failed to replace ") << path << std::endl;
    return saved;
}

bool read_object_file(const char* path, const std::function<void(IStream&)>& read) {
    if (!path || !*path)
        return false;
    return logged_("Failed to load ", path, [&] {
        IFStream in;
        if (!in.open(path, k_load_mode, k_mask))
            return false;
        read(in);
        return in.good();
    });
}

bool keep_damaged_file(const std::string& path, const char* what, const char* suffix) {
    // The first copy holds the oldest damage, the likeliest to hold what was lost: it stays.
    // Later ones are numbered; past the last number the oldest numbered copy gives way.
    const std::string first = path + suffix;
    std::string kept = first;
    // With path "a.dat" and the default suffix, the names tried are a.dat.bad, then a.dat.bad.1 to
    // a.dat.bad.3. An empty kept means that no free name has been found yet.
    if (file_exists(kept.c_str())) {
        kept.clear();
        for (int n = 1; n <= k_numbered_damaged_copies && kept.empty(); ++n) {
            std::string numbered = first + "." + std::to_string(n);
            if (!file_exists(numbered.c_str()))
                kept = std::move(numbered);
        }
        if (kept.empty()) {
            // All names are taken: .1 is deleted, .2 becomes .1 and .3 becomes .2, which frees .3
            // for the new copy. The moves must go upwards from 2, because MoveFileA does not
            // replace an existing file and each one needs the name freed before it.
            delete_file((first + ".1").c_str());
            for (int n = 2; n <= k_numbered_damaged_copies; ++n)
                move_file_to((first + "." + std::to_string(n)).c_str(),
                             (first + "." + std::to_string(n - 1)).c_str());
            kept = first + "." + std::to_string(k_numbered_damaged_copies);
        }
    }
    if (move_file_to(path.c_str(), kept.c_str())) {
        log_error.message(what) << " " << path << " is damaged; it is kept as " << kept
                                << std::endl;
        return true;
    }
    log_error.message(what) << " " << path << " is damaged and could not be kept as " << kept
                            << std::endl;
    return false;
}

} // namespace zorva::io
