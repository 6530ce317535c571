// What every XML writer of the program shares: the one entity table that values and texts are
// escaped with, the names it may write, the copy kept of a file that did not load whole, and the
// writing of a finished file. The document writer, the configuration files and the property
// files call them; the framework's parser reads every entity back.
#pragma once

#include <string>
#include <vector>

namespace zorva::lumo::xml {

// "&", '"', "<", ">", "'" and the line feed become "&amp;", "&quot;", "&lt;", "&gt;", "&apos;"
// and "&cr;"; Ctrl-Z, which would end the file's text where it stands, is left out; every other
// character stays.
std::string escape(const std::string& text);
std::wstring escape(const std::wstring& text);

// Whether a name (code page 1251) is an XML name, the only names a writer puts out: the lenient
// parser reads others, but not always back as the same name.
bool is_writable_name(const std::string& name);

// The names a writer left out of one file, logged in one line when the file is written.
class RefusedNames {
public:
    void add(const std::string& name);
    bool empty() const { return m_count == 0; }
    // One line naming the file and the first few names; nothing when none was refused.
    void log(const std::string& path) const;

private:
    std::vector<std::string> m_first; // the first names refused, at most a few, without repeats
    std::size_t m_count = 0;          // every refusal
};

// Keeps a file that did not load whole as "<path>.broken", in place of an earlier copy, before
// a writer puts a new file in its place; logs it in one line. False when the file is there but
// could not be copied: the caller must not write over it then.
bool keep_broken_copy(const std::string& path);

// Every line a writer puts out ends so.
inline constexpr const char* k_line_end = "\r\n";

// The declaration line with version "1.0" and the encoding, ending with its line end.
std::string declaration(const char* encoding);

// The flat readers (the configuration, the attribute table) key every value by its element's
// whole path, so a file's keys grow with the square of its depth: an element whose path has more
// parts than this ends the reading as a syntax error would. The document reader keeps to as
// many levels. Settings files are a few levels deep.
inline constexpr std::size_t k_max_path_parts = 256;
// Logs that the file's elements went deeper than that and the rest was not read.
void log_too_deep(const std::string& path);

// The parts between the "/" of a path, empty ones included: "a//b/" gives a, "", b, "".
std::vector<std::string> split_at_slashes(const std::string& path);

enum class TextFileResult {
    written,
    not_created, // the file could not be created; nothing was written
    failed,      // created, but not every byte went out, or a replace did not take place
};

// Creates (or truncates) the file and writes the bytes as they are: the caller puts the CR LF
// line ends in.
TextFileResult write_text_file(const std::string& path, const std::string& bytes);

// Writes the bytes to a temporary file beside the target and renames it over the target only
// when every byte went out (win::replace_file), so a crash or a full disk leaves the old file as
// it was and no temporary file beside it.
[[nodiscard]] TextFileResult replace_text_file(const std::string& path, const std::string& bytes);

} // namespace zorva::lumo::xml
