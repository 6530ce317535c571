/*
 * Carries out the saves, copies and removals of a player's files. A write or copy first asks
 * refuse_ about the target, then replaces it through a temporary file. The private variants with a
 * trailing underscore do the work and only answer false; their public callers pass that through
 * failed_, which calls the notice once. The lock covers the refused paths and the notice state,
 * and it is released before a file is written or the notice runs.
 */
#include "Core/session/SavesService.h"

#include "platform/fs/replace_file.h"
#include "zorva/io/files/DirectoryScan.h"
#include "zorva/io/files/File.h"
#include "zorva/io/files/file_functions.h"
#include "zorva/io/paths/paths.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/log/LogChannel.h"

#include <cstdint>
#include <ostream>
#include <utility>
#include <vector>

namespace zorva::game::core {

namespace {

// Copying in pieces of 65536 bytes keeps the memory used independent of the file's size.
constexpr std::uint32_t k_copy_chunk = 64 * 1024;

// The folder part of a path, without its separator; empty for a bare name.
std::string folder_of(const std::string& path) {
    // Either separator ends the folder part: "a\b/c" gives "a\b" here and "c" in name_of.
    const std::size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

std::string name_of(const std::string& path) {
    const std::size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// An empty folder adds no separator, as "/name" would mean the root instead of the working folder.
std::string joined(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : folder + "/" + name;
}

// The names of the files (not folders) directly in the folder.
std::vector<std::string> file_names(const std::string& folder) {
    // The names are gathered before the caller acts on them, so restore_files can delete files
    // without disturbing a scan in progress.
    std::vector<std::string> names;
    for (const DirectoryScan::Entry& entry : DirectoryScan(folder + "/*.*", DirectoryScan::k_other))
        names.push_back(entry.name);
    return names;
}

// Every byte of one file into the other, through the platform's writes.
bool copy_bytes(const std::string& from, const std::string& to) {
    File in;
    if (!in.open(from.c_str(), k_mode_input | k_mode_binary))
        return false;
    File out;
    if (!out.open(to.c_str(), k_mode_output | k_mode_truncate))
        return false;
    // A read that fails answers no more bytes: the count tells it from the end.
    const std::uint32_t size = in.size();
    std::uint32_t copied = 0;
    std::vector<char> buffer(k_copy_chunk);
    for (;;) {
        // A file of 100000 bytes can come as 65536, then 34464, then 0; the sum is compared with
        // the size at the end.
        const std::uint32_t got = in.read(buffer.data(), k_copy_chunk);
        if (got == 0)
            break;
        if (out.write(buffer.data(), got) != got)
            return false;
        copied += got;
    }
    // The close counts too, since buffered output may fail only then.
    return copied == size && out.close();
}

} // namespace

SavesService& saves_service() {
    // Never destroyed: the profiles list saves itself at exit, after the statics may be gone.
    static SavesService* const service = new SavesService();
    return *service;
}

// The insert into m_told answers whether the path was new there, which is how the log line is
// limited to one per path while the refusal itself is answered each time.
bool SavesService::refuse_(const std::string& path) {
    std::lock_guard lock(m_lock);
    if (m_refused.count(path) == 0)
        return false;
    if (m_told.insert(path).second)
        log_error.message("Not saved over the damaged file that could not be kept: ")
            << path << std::endl;
    return true;
}

void SavesService::set_failure_notice(FailureNotice notice) {
    std::lock_guard lock(m_lock);
    m_failure_notice = std::move(notice);
}

bool SavesService::failed_(const std::string& path) {
    FailureNotice notice;
    {
        // The notice is copied under the lock and called after it is released: the mutex is not
        // recursive, so a notice that saves something would otherwise lock it twice on one thread.
        std::lock_guard lock(m_lock);
        if (m_failure_told)
            return false;
        // Set before the notice runs, so a save that fails inside the notice does not call it
        // again.
        m_failure_told = true;
        notice = m_failure_notice;
    }
    log_error.message("A save failed; the player is told: ") << path << std::endl;
    if (notice)
        notice(path);
    return false;
}

bool SavesService::write(const std::string& path, const std::function<void(io::OStream&)>& write) {
    // The refusal is tested first, so a refused path never reaches the file.
    if (refuse_(path) || !io::save_object_file(path.c_str(), write))
        return failed_(path);
    return true;
}

bool SavesService::keep_damaged(const std::string& path, const char* what, const char* suffix) {
    if (io::keep_damaged_file(path, what, suffix))
        return true;
    std::lock_guard lock(m_lock);
    m_refused.insert(path);
    return false;
}

bool SavesService::write_refused(const std::string& path) const {
    std::lock_guard lock(m_lock);
    return m_refused.count(path) != 0;
}

bool SavesService::remove(const std::string& path) {
    // A file that is not there counts as removed, so a repeated removal succeeds.
    if (!file_exists(path.c_str()) || delete_file(path.c_str()))
        return true;
    log_error.message("Not deleted: ") << path << std::endl;
    return false;
}

bool SavesService::remove_folder(const std::string& folder) {
    if (!file_exists(folder.c_str()) || remove_directory_tree(folder))
        return true;
    log_error.message("Not deleted: ") << folder << std::endl;
    return false;
}

bool SavesService::write_with_picture(const std::string& path, const std::string& picture_stem,
                                      const PictureWriter& write_picture,
                                      const RecordWriter& write_record) {
    // failed_ answers false, so the result is that of the work, with a failure told on the way.
    return write_with_picture_(path, picture_stem, write_picture, write_record) || failed_(path);
}

bool SavesService::write_with_picture_(const std::string& path, const std::string& picture_stem,
                                       const PictureWriter& write_picture,
                                       const RecordWriter& write_record) {
    if (refuse_(path))
        return false;
    // Needed before the record is saved, because the picture is written first.
    if (!create_directories(path)) {
        log_error.message("The saves folder was not made for ") << path << std::endl;
        return false;
    }
    // A fresh name, so that the picture the old game names stays until the new game is in
    // place.
    std::string picture;
    // The counter starts from 0 in each process, so names left by an earlier run are stepped over:
    // with "g.1.png" and "g.2.png" on the disk, the stem "g" gets "g.3.png".
    do
        picture = picture_stem + "." + std::to_string(++m_picture_number) + ".png";
    while (file_exists(picture.c_str()));
    // Tells two false results apart: a writer that painted nothing is no error, while a painted
    // picture that did not reach its name ends the save.
    bool painted = false;
    const bool picture_done = win::replace_file(picture, [&](const std::string& temporary) {
        painted = write_picture && write_picture(temporary);
        // Nothing painted is no failure: the temporary file, if any, is not kept.
        if (!painted)
            delete_file(temporary.c_str());
        return painted;
    });
    if (painted && !picture_done) {
        log_error.message("The picture was not saved: ") << picture << std::endl;
        return false;
    }
    const std::string picture_name = painted ? name_of(picture) : std::string();
    // On failure only the new picture is deleted, as the old record is still in place and names
    // the older one.
    if (!io::save_object_file(path.c_str(),
                              [&](io::OStream& out) { write_record(out, picture_name); })) {
        if (painted)
            delete_file(picture.c_str());
        return false;
    }
    // Must come after the record is in place; earlier, a failed save would leave the old game
    // without its picture.
    remove_pictures(picture_stem, picture_name);
    return true;
}

void SavesService::remove_pictures(const std::string& picture_stem, const std::string& kept_name) {
    // The scan gives bare names, so the stem's folder is put in front again before a file is
    // removed.
    const std::string folder = folder_of(picture_stem);
    for (const DirectoryScan::Entry& entry :
         DirectoryScan(picture_stem + "*.png", DirectoryScan::k_other))
        if (entry.name != kept_name)
            remove(joined(folder, entry.name));
}

bool SavesService::copy_file(const std::string& from, const std::string& to) {
    return copy_file_(from, to) || failed_(to);
}

bool SavesService::copy_file_(const std::string& from, const std::string& to) {
    // The target is the path asked about, since only it is written over.
    if (refuse_(to))
        return false;
    if (!create_directories(to)) {
        log_error.message("Not copied, no folder for ") << to << ": " << from << std::endl;
        return false;
    }
    if (win::replace_file(
            to, [&](const std::string& temporary) { return copy_bytes(from, temporary); }))
        return true;
    log_error.message("Not copied: ") << from << " to " << to << std::endl;
    return false;
}

bool SavesService::copy_files(const std::string& from, const std::string& to,
                              const std::set<std::string>& except) {
    // The ending slash makes the folder itself the part to create; elsewhere the call is given a
    // file's path.
    if (!create_directories(to + "/"))
        return failed_(to);
    // copy_file has already told its failure, so the loop just passes false on.
    for (const std::string& name : file_names(from))
        if (except.count(name) == 0 && !copy_file(joined(from, name), joined(to, name)))
            return false;
    return true;
}

bool SavesService::restore_files(const std::string& snapshot, const std::string& folder,
                                 const std::set<std::string>& except) {
    // Serves twice, as the list to copy and as the list to keep. With a and b in the snapshot and
    // b and c in the folder, a and b are copied and then c is removed. A name in `except` is not
    // held, so its namesake in the folder goes as well.
    std::set<std::string> held;
    for (const std::string& name : file_names(snapshot))
        if (except.count(name) == 0)
            held.insert(name);
    if (!create_directories(folder + "/"))
        return failed_(folder);
    for (const std::string& name : held)
        if (!copy_file(joined(snapshot, name), joined(folder, name)))
            return false;
    bool removed = true;
    // remove stands first in the expression, so one file that stays does not keep the others from
    // being removed.
    for (const std::string& name : file_names(folder))
        if (held.count(name) == 0)
            removed = remove(joined(folder, name)) && removed;
    return removed;
}

// The notice and the picture counter are kept.
void SavesService::reset_for_tests() {
    std::lock_guard lock(m_lock);
    m_refused.clear();
    m_told.clear();
    m_failure_told = false;
}

} // namespace zorva::game::core
