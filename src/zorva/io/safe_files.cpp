/*
 * Wraps object stream saving and loading so that callers get a plain true or false, with failures
 * logged by logged_. A save writes to a temporary path given by win::replace_file, and its result
 * decides what the callback answers. A damaged file is moved to a single ".bad" name, where the
 * newest copy takes the place of the previous one.
 */
#include "zorva/io/safe_files.h"

#include "zorva/io/FStream.h"
#include "zorva/io/file_functions.h"
#include "zorva/io/paths.h"
#include "zorva/log/LogChannel.h"

#include "platform/fs/replace_file.h"

#include <exception>
#include <string>

namespace zorva::io {

namespace {

LogChannel g_safe_file_errors("zorva.io", 1, 0);

constexpr std::uint32_t k_save_mode = 0x12; // write, truncate
constexpr std::uint32_t k_load_mode = 1;
constexpr std::uint32_t k_mask = Stream::k_default_exceptions;

// Runs the action; an exception becomes a logged failure.
bool logged_(const char* what, const char* path, const std::function<bool()>& action) {
    try {
        // A false result and an exception end in the same answer; only a std::exception adds its
        // text to the line.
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
    if (!path || !*path)
        return false;
    bool written = false;
    bool saved = win::replace_file(path, [&](const std::string& temporary) {
        written = logged_("Failed to save ", path, [&] {
            // Uses the final path, not the temporary one; a failure here ends the save before any
            // stream is opened.
            if (!create_directories(path))
                return false;
            OFStream out;
            if (!out.open(temporary.c_str(), k_save_mode, k_mask))
                return false;
            // If this throws, unwinding destroys the stream before logged_ writes its line, and
            // written becomes false.
            write(out);
            bool good = out.good();
            return out.close() && good;
        });
        return written;
    });
    // Logs only the case that logged_ could not see: the data was written but the replacement
    // failed.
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

bool keep_damaged_file(const std::string& path, const char* what) {
    const std::string kept = path + ".bad";
    // Frees the name for the move below; the result is ignored, as there may be no earlier copy.
    delete_file(kept.c_str());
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
