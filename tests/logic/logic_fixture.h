// The object-data tests: XML read through the flat attribute reader from a text written into
// the sandbox or from a committed fixture, and a presentation reader that registers what it
// reads by id and counts its calls, as the object-data reader does.
#pragma once

#include "lumo/lumo_fixture.h"
#include "zorva/log_capture.h"

#include "lib/converters/StrDupLess.h"
#include "logic/objdata/objects/ObjData.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "lumo/xml/XmlAttributesReader.h"
#include "lumo/xml/XmlNodeReader.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace logic_test {

// The log indents the further lines of a message.
inline const std::string k_more = "\n          ";

class LogicTest : public lumo_test::LumoTest {
protected:
    // The body inside a root element, read into m_reader.
    void read(const std::string& body) {
        put("objects.xml", "<root>" + body + "</root>");
        ASSERT_TRUE(m_reader.load("objects.xml"));
    }
    // A file of tests/fixtures/logic/objdata, read into m_reader.
    void read_fixture(const std::string& name) {
        ASSERT_TRUE(m_reader.load(std::string(LUMO_FIXTURES_DIR) + "/logic/objdata/" + name));
    }
    // The document saved into the sandbox and read back into m_reader, as a file would be.
    void reload(const zorva::lumo::xml::XmlNodeReader& document) {
        ASSERT_TRUE(document.save("written.xml"));
        ASSERT_TRUE(m_reader.load("written.xml"));
    }
    bool logged(const std::string& line) const {
        return m_log.text().find(line) != std::string::npos;
    }

    zorva::game::logic::PresentationReader presentation_reader() {
        return [this](const zorva::lumo::XmlAttributesReader& reader, const std::string& path) {
            ++m_reader_calls;
            auto presentation = std::make_shared<zorva::game::logic::PresentationData>();
            if (!presentation->read_xml(reader, path))
                return zorva::BasicStrDup();
            m_presentations[presentation->id] = presentation;
            return presentation->id;
        };
    }
    zorva::game::logic::PresentationWriter presentation_writer() const {
        return [this](zorva::lumo::xml::Node& node, const zorva::BasicStrDup& id) {
            auto found = m_presentations.find(id);
            if (found == m_presentations.end())
                return false;
            found->second->write_xml(node);
            return true;
        };
    }

    zorva::lumo::XmlAttributesReader m_reader;
    zorva::testing::LogCapture m_log; // what the test logged
    int m_reader_calls = 0;           // calls of presentation_reader()
    std::map<zorva::BasicStrDup, std::shared_ptr<zorva::game::logic::PresentationData>,
             zorva::game::lib::StrDupLess>
        m_presentations; // registered by the presentation reader
};

} // namespace logic_test
