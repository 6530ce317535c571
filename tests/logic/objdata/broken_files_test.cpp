/*
 * Loads every short damaged XML input and lets object records, presentations, light, shadow and
 * animation keys read whatever table the reader is left with, at two node paths and at the empty
 * path. Records are built anew for each path, so nothing read at one path can hide a failure at
 * the next.
 */
#include "logic/logic_fixture.h"

#include "logic/objdata/objects/AnimatedObjData.h"
#include "logic/objdata/objects/CompoundObjData.h"
#include "logic/objdata/objects/DynamicObjData.h"
#include "logic/objdata/objects/StaticObjData.h"
#include "logic/objdata/presentations/AnimationKeys.h"
#include "logic/objdata/presentations/LightSourcePresentationData.h"
#include "logic/objdata/presentations/ShadowData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace logic = zorva::game::logic;

class BrokenFilesTest : public logic_test::LogicTest {};

// Whatever a damaged file leaves in the table, every record reads it without harm.
TEST_F(BrokenFilesTest, EveryRecordReadsWhatADamagedFileLeaves) {
    for (const std::string& input : lumo_test::broken_xml_inputs()) {
        // The parser's own depth case: its tests cover it, and its keys hold nothing for these
        // records.
        if (input.size() > 1000)
            continue;
        put("broken.xml", input);
        // The result of the load is not looked at: a refused file is an expected case here, and
        // the reads below must cope with it too.
        m_reader.load("broken.xml");
        for (const char* path : {"app", "a", ""}) {
            logic::StaticObjData a;
            logic::DynamicObjData b;
            logic::AnimatedObjData c;
            logic::CompoundObjData d;
            for (logic::ObjData* data : std::vector<logic::ObjData*>{&a, &b, &c, &d})
                data->read_xml(m_reader, path, presentation_reader());
            logic::PresentationData presentation;
            presentation.read_xml(m_reader, path);
            logic::LightSourcePresentationData light;
            light.read_xml(m_reader, path);
            logic::ShadowData shadow;
            shadow.read_xml(m_reader, path);
            logic::AnimationKeys keys;
            keys.read_xml(m_reader, path);
            // For the other records the test is that the read returns; this one must also have
            // gained no states from the damage.
            EXPECT_TRUE(a.states.empty()) << input;
        }
    }
}

} // namespace
