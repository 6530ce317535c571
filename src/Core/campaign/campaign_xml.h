// The campaign file, "campaign.xml" in the levels folder, read once into the flat attribute
// table that every campaign reader and the session's reading of the campaign kind share.
//
// The flat table drops the outermost element's name from its keys, so the file wraps its
// campaign element in a root element: <root><campaign type="graph" ...>...</campaign></root>
// gives the keys "campaign/@type", "campaign/chapter0/@background" and so on.
#pragma once

#include "lumo/xml/XmlAttributesReader.h"

namespace zorva::game::core {

// The localised copy of the file when one exists, else the one in the levels folder. Raises
// "Cannot open campaign file" when it cannot be read; the next call tries again.
const lumo::XmlAttributesReader& campaign_xml();

namespace testing {
// Empties the table and marks it unread, so that a test can read another file.
void reset_campaign_xml();
} // namespace testing

} // namespace zorva::game::core
