// BDN XML as authoring tools read it: well-formed, the video format and
// frame rate of the recording, time codes at that rate, events in order,
// one graphic per event that is the PNG it names, at the page's times.
#include "png_reader.h"
#include "program/program_runner.h"
#include "temp_directory.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace kelvane::cli::testing {
namespace {

std::string Attribute(xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    std::string text = value != nullptr ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

std::vector<xmlNode*> Children(xmlNode* node, const char* name) {
    std::vector<xmlNode*> found;
    for (xmlNode* child = node != nullptr ? node->children : nullptr; child != nullptr; child = child->next)
        if (child->type == XML_ELEMENT_NODE && xmlStrcmp(child->name, reinterpret_cast<const xmlChar*>(name)) == 0)
            found.push_back(child);
    return found;
}

xmlNode* Child(xmlNode* node, const char* name) {
    std::vector<xmlNode*> found = Children(node, name);
    EXPECT_EQ(found.size(), 1u) << name;
    return found.empty() ? nullptr : found.front();
}

// The frame number of HH:MM:SS:FF at whole frames a second; -1 when the
// text is no time code of that rate.
int64_t Frames(const std::string& code, int rate) {
    // Four fields of two digits: hours, minutes below 60, seconds below 60,
    // frames below the rate.
    const int limits[] = {100, 60, 60, rate};
    if (code.size() != 11) return -1;
    int64_t frames = 0;
    for (int field = 0; field < 4; ++field) {
        const char high = code[field * 3], low = code[field * 3 + 1];
        if (high < '0' || high > '9' || low < '0' || low > '9' || (field < 3 && code[field * 3 + 2] != ':')) return -1;
        const int value = (high - '0') * 10 + (low - '0');
        if (value >= limits[field]) return -1;
        frames = field < 3 ? (frames + value) * (field < 2 ? 60 : rate) : frames + value;
    }
    return frames;
}

TEST(BdnXml, FollowsTheFormatsRules) {
    TempDirectory dir;
    const ProgramRun run = RunKelvane({"extract", Fixture("mpeg2_ac3desc_2subs.ts"), "--format", "bdn,png", "-p",
                                       "0x102", "-o", dir.Path().string(), "--quiet"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string folder = dir / "mpeg2_ac3desc_2subs.eng.bdn";
    xmlDoc* doc = xmlReadFile((folder + "/mpeg2_ac3desc_2subs.eng.xml").c_str(), nullptr, XML_PARSE_NONET);
    ASSERT_NE(doc, nullptr) << "not well-formed";
    xmlNode* root = xmlDocGetRootElement(doc);
    ASSERT_EQ(xmlStrcmp(root->name, reinterpret_cast<const xmlChar*>("BDN")), 0);
    EXPECT_EQ(Attribute(root, "Version"), "0.93");
    xmlNode* description = Child(root, "Description");
    EXPECT_EQ(Attribute(Child(description, "Language"), "Code"), "eng");
    xmlNode* format = Child(description, "Format");
    EXPECT_EQ(Attribute(format, "VideoFormat"), "576i");
    EXPECT_EQ(Attribute(format, "FrameRate"), "25");
    EXPECT_EQ(Attribute(format, "DropFrame"), "False");

    std::ifstream indexFile(dir / "mpeg2_ac3desc_2subs.json");
    const nlohmann::json index = nlohmann::json::parse(indexFile);
    const std::vector<xmlNode*> events = Children(Child(root, "Events"), "Event");
    ASSERT_EQ(events.size(), index["pages"].size());
    xmlNode* summary = Child(description, "Events");
    EXPECT_EQ(Attribute(summary, "Type"), "Graphic");
    EXPECT_EQ(Attribute(summary, "NumberofEvents"), std::to_string(events.size()));
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(Attribute(summary, "FirstEventInTC"), Attribute(events.front(), "InTC"));
    EXPECT_EQ(Attribute(summary, "LastEventOutTC"), Attribute(events.back(), "OutTC"));
    int64_t lastOut = 0;
    for (size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        const nlohmann::json& page = index["pages"][i];
        const int64_t in = Frames(Attribute(events[i], "InTC"), 25);
        const int64_t out = Frames(Attribute(events[i], "OutTC"), 25);
        ASSERT_GE(in, 0);
        EXPECT_LT(in, out);
        EXPECT_GE(in, lastOut);
        lastOut = out;
        // The page's times on the timeline, to the nearest frame of 40 ms.
        EXPECT_EQ(in, (page["timeline_start_ms"].get<int64_t>() + 20) / 40);
        EXPECT_EQ(out, (page["timeline_end_ms"].get<int64_t>() + 20) / 40);
        const std::vector<xmlNode*> graphics = Children(events[i], "Graphic");
        ASSERT_EQ(graphics.size(), 1u);
        xmlChar* name = xmlNodeGetContent(graphics[0]);
        const std::string file = reinterpret_cast<const char*>(name);
        xmlFree(name);
        const RgbaImage image = ReadPng(folder + "/" + file);
        EXPECT_TRUE(image.ok) << file;
        EXPECT_EQ(std::to_string(image.width), Attribute(graphics[0], "Width"));
        EXPECT_EQ(std::to_string(image.height), Attribute(graphics[0], "Height"));
        EXPECT_EQ(Attribute(graphics[0], "X"), std::to_string(page["x"].get<int>()));
        EXPECT_EQ(Attribute(graphics[0], "Y"), std::to_string(page["y"].get<int>()));
    }
    xmlFreeDoc(doc);
}

}  // namespace
}  // namespace kelvane::cli::testing
