/*
 * Writes a set with awkward values, then parses the result with pugixml, so the escaping is judged
 * by an independent reader.
 */
#include "tools/globe-content/XmlSetWriter.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

TEST(XmlSetWriter, WhatItWritesReadsBackUnchanged) {
    XmlSetWriter::Set set{"DinosaurSet", "Dinosaurs", "Dinosaur", {}, {{"Version", "1"}, {"UUID", ""}}};
    // The attribute mixes quotes, a less-than sign and an ampersand, each of which would break the
    // markup if left raw. The Quote element holds quotes in text, which need no escaping.
    set.items.push_back({{{"id", "1"}, {"name", "say \"a<b\" & go"}},
                         {{"Chinese", "霸王龙 & <三角龙>"}, {"Chinese_PinYin", ""}, {"Quote", "\"as is\""}}});
    // An item without attributes must still give a plain opening tag.
    set.items.push_back({{}, {{"Chinese", "剑龙"}}});
    std::string xml = XmlSetWriter::Write(set);

    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<DinosaurSet xmlns:xsi=", 0), 0u) << xml;
    EXPECT_NE(xml.find("      <Chinese_PinYin />\n"), std::string::npos)
        << "empty elements as the serializer writes them";
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(xml.c_str())) << xml;
    pugi::xml_node root = doc.child("DinosaurSet");
    pugi::xml_node first = root.child("Dinosaurs").child("Dinosaur");
    EXPECT_STREQ(first.attribute("name").value(), "say \"a<b\" & go");
    EXPECT_STREQ(first.child_value("Chinese"), "霸王龙 & <三角龙>");
    EXPECT_STREQ(first.child_value("Quote"), "\"as is\"");
    EXPECT_STREQ(first.next_sibling("Dinosaur").child_value("Chinese"), "剑龙");
    EXPECT_STREQ(root.child_value("Version"), "1") << "the set's own elements follow the array";
    // Checks the node itself, since an empty value and a missing element would both read as an
    // empty string.
    EXPECT_TRUE(root.child("UUID"));
}
