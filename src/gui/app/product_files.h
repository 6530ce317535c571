// The small files beside the program that name the product, its version, the publisher's folder
// and the language; their names become folder names, file names and window texts. The game's
// application reads them while it is made and started.
#pragma once

#include <string>

namespace zorva::game {

// "app/@ProdName" and "app/@ProductVersion" of "data/properties.xml", read on every call (empty
// when absent); a file that cannot be read raises "Cannot open data/properties.xml".
std::string product_name();
std::string product_version();
// "path/@folder" of "Data/publisher.xml" and "language/@lang" of "Data/language_id.xml": read
// once and kept; while the file cannot be read the text stays empty and the next call tries again.
const std::string& publisher_folder();
const std::string& language_id();

namespace testing {
// Forgets the kept publisher folder and language, as at the start of a run.
void forget_product_files();
} // namespace testing

} // namespace zorva::game
