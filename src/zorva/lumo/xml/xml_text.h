// What every XML writer of the program shares: the one entity table that values and texts are
// escaped with, and the writing of a finished file. The document writer, the configuration
// files and the property files call them; the framework's parser reads every entity back.
#pragma once

#include <string>

namespace zorva::lumo::xml {

// "&", '"', "<", ">", "'" and the line feed become "&amp;", "&quot;", "&lt;", "&gt;", "&apos;"
// and "&cr;"; every other character stays.
std::string escape(const std::string& text);
std::wstring escape(const std::wstring& text);

enum class TextFileResult {
    written,
    not_created, // the file could not be created; nothing was written
    failed,      // created, but not every byte went out; what is there is incomplete
};

// Creates (or truncates) the file and writes the bytes as they are: the caller puts the CR LF
// line ends in.
TextFileResult write_text_file(const std::string& path, const std::string& bytes);

} // namespace zorva::lumo::xml
