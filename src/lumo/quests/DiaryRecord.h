// A diary page a dialog adds: the language file of its text and the chapter it belongs to. An
// empty path stands for no record. The campaign progress keeps the records of the dialogs seen,
// by chapter.
#pragma once

#include <cstdint>
#include <string>

namespace zorva::io {
class IStream;
class OStream;
} // namespace zorva::io

namespace zorva::lumo::xml {
struct Node;
}

namespace zorva::lumo::quests {

struct DiaryRecord {
    DiaryRecord() = default;
    DiaryRecord(std::string lang_xml_path_, std::int32_t diary_chapter_)
        : lang_xml_path(std::move(lang_xml_path_)), diary_chapter(diary_chapter_) {}
    // From the attributes "lang_xml_path" and "diary_chapter"; only one of them is reported and
    // leaves the path empty.
    explicit DiaryRecord(const xml::Node& node);

    bool operator==(const DiaryRecord&) const = default;

    std::string lang_xml_path;
    std::int32_t diary_chapter = 0; // also the record's key in the progress
};

// A version byte, the path, the chapter.
io::OStream& write_diary_record(io::OStream& stream, const DiaryRecord& record);
void read_diary_record(io::IStream& stream, DiaryRecord& record);

} // namespace zorva::lumo::quests
