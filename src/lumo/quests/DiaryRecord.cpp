/*
 * Fills a diary record from XML attributes and carries it through binary streams. The stream
 * reader must take the fields in the order the writer puts them.
 */
#include "lumo/quests/DiaryRecord.h"

#include "lumo/quests/QuestAction.h"
#include "lumo/xml/XmlNodeReader.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/log/LogChannel.h"
#include "zorva/text/text_helpers.h"

namespace zorva::lumo::quests {

DiaryRecord::DiaryRecord(const xml::Node& node) {
    const std::wstring* path = xml::find_attribute(node, "lang_xml_path");
    const std::wstring* chapter = xml::find_attribute(node, "diary_chapter");
    // Set even when the path is missing, so a chapter other than 0 does not prove there is a
    // record; the path does.
    if (chapter)
        diary_chapter = leading_decimal(to_narrow_string(*chapter));
    if (path && chapter) {
        lang_xml_path = to_narrow_string(*path);
        return;
    }
    // With neither attribute the record stays empty and nothing is reported.
    if (path || chapter)
        ZORVA_EXPECT_MSG(false, "!lang_xml_path_loaded && !diary_chapter_loaded");
}

io::OStream& write_diary_record(io::OStream& stream, const DiaryRecord& record) {
    stream << std::uint8_t(0);
    stream.write_string(record.lang_xml_path);
    return stream << record.diary_chapter;
}

void read_diary_record(io::IStream& stream, DiaryRecord& record) {
    std::uint8_t version = 0;
    stream >> version;
    stream.read_string(record.lang_xml_path);
    stream >> record.diary_chapter;
}

} // namespace zorva::lumo::quests
