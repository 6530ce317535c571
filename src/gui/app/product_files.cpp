#include "gui/app/product_files.h"

#include "lumo/xml/XmlAttributesReader.h"
#include "zorva/errors/raise.h"

namespace zorva::game {

namespace {

const char* const k_properties_file = "data/properties.xml";
// Where the error says it was raised: the maker's source file and lines, kept so that a report
// reads as the players' reports always have.
const char* const k_product_source = ".\\main\\GameApp";

std::string product_value_(const char* key, std::int32_t line, const char* function) {
    lumo::XmlAttributesReader reader;
    if (!reader.load(k_properties_file))
        raise_runtime_error(SourcePosition{k_product_source, line, function},
                            std::string("Cannot open ") + k_properties_file);
    return reader.value_or_empty(key);
}

std::string& kept_publisher_folder_() {
    static std::string folder;
    return folder;
}

std::string& kept_language_id_() {
    static std::string language;
    return language;
}

// A text that is kept once read; an unreadable file leaves it empty for the next call to retry.
const std::string& kept_value_(std::string& kept, const char* file, const char* key) {
    if (!kept.empty())
        return kept;
    lumo::XmlAttributesReader reader;
    if (reader.load(file))
        kept = reader.value_or_empty(key);
    return kept;
}

} // namespace

std::string product_name() {
    return product_value_("app/@ProdName", 108, "zorva::game::product_name");
}

std::string product_version() {
    return product_value_("app/@ProductVersion", 119, "zorva::game::product_version");
}

const std::string& publisher_folder() {
    return kept_value_(kept_publisher_folder_(), "Data/publisher.xml", "path/@folder");
}

const std::string& language_id() {
    return kept_value_(kept_language_id_(), "Data/language_id.xml", "language/@lang");
}

namespace testing {

void forget_product_files() {
    kept_publisher_folder_().clear();
    kept_language_id_().clear();
}

} // namespace testing

} // namespace zorva::game
