// The XML reader as the reverse-geocoding reply needs it: elements by tag name, child nodes,
// first child, names, values and text; and bad documents refused with a message.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/web/xml_document.h"

namespace tramvolta::platform {
namespace {

// The first result has four components with the country last, and the second holds a different
// country, so a lookup that strays past the first result gives FR instead of IT. The text starts
// right after the opening bracket because an XML declaration must be the very first thing in a
// document.
constexpr const char* kGeocodeReply = R"(<?xml version="1.0" encoding="UTF-8"?>
<GeocodeResponse>
 <status>OK</status>
 <result>
  <type>street_address</type>
  <formatted_address>Via Roma 1, 10121 Torino TO, Italia</formatted_address>
  <address_component>
   <long_name>Via Roma</long_name>
   <short_name>Via Roma</short_name>
   <type>route</type>
  </address_component>
  <address_component>
   <long_name>Torino</long_name>
   <short_name>Torino</short_name>
   <type>locality</type>
   <type>political</type>
  </address_component>
  <address_component>
   <long_name>Piemonte</long_name>
   <short_name>Piemonte</short_name>
   <type>administrative_area_level_1</type>
   <type>political</type>
  </address_component>
  <address_component>
   <long_name>Italia</long_name>
   <short_name>IT</short_name>
   <type>country</type>
   <type>political</type>
  </address_component>
 </result>
 <result>
  <address_component>
   <long_name>France</long_name>
   <short_name>FR</short_name>
   <type>country</type>
  </address_component>
 </result>
</GeocodeResponse>
)";

std::vector<std::string> Names(const std::vector<XmlNode>& nodes) {
  std::vector<std::string> names;
  for (const XmlNode& node : nodes)
    names.push_back(node.Name());
  return names;
}

// The walk the player-country lookup makes: the first result's first component typed country.
std::string CountryOfFirstResult(const XmlDocument& document) {
  std::vector<XmlNode> status = document.ElementsByTagName("status");
  // The text of an element is the value of its child node, so the status is read through
  // FirstChild; the element's own value is empty.
  if (status.empty() || status[0].FirstChild().Value() != "OK") return "none";
  std::vector<XmlNode> results = document.ElementsByTagName("result");
  if (results.empty()) return "none";
  std::string code = "none";
  bool found = false;
  for (const XmlNode& component : results[0].ChildNodes()) {
    if (component.Name() != "address_component") continue;
    for (const XmlNode& part : component.ChildNodes()) {
      // Keeps the latest short name seen: for the sample reply it goes from "Via Roma" through
      // "Torino" and "Piemonte" to "IT". The loop runs to the end of the component even after the
      // type matches, so the order of the two elements does not matter.
      if (part.Name() == "short_name") code = part.Text();
      if (part.Name() == "type" && part.Text() == "country") found = true;
    }
    // Stops before the next component can overwrite the code that belongs to the country.
    if (found) break;
  }
  // Without a country the code still holds the last component's short name, which must not be
  // returned.
  return found ? code : "none";
}

TEST(XmlDocumentTest, ReadsTheGeocodingReplyByTagNameChildNodesAndValues) {
  XmlDocument document;
  ASSERT_TRUE(document.Load(kGeocodeReply)) << document.Error();
  EXPECT_EQ(document.Error(), "");
  EXPECT_EQ(document.DocumentElement().Name(), "GeocodeResponse");

  // Using at makes a missing element throw and fail the test, where plain indexing into an empty
  // list would be undefined.
  XmlNode status = document.ElementsByTagName("status").at(0);
  EXPECT_TRUE(status.IsElement());
  EXPECT_EQ(status.Value(), "");  // an element's text sits in its child
  XmlNode text = status.FirstChild();
  EXPECT_TRUE(text.IsText());
  EXPECT_EQ(text.Name(), "#text");
  EXPECT_EQ(text.Value(), "OK");

  // Every descendant with the name, in document order, across both results.
  std::vector<std::string> shortNames;
  for (const XmlNode& node : document.ElementsByTagName("short_name"))
    shortNames.push_back(node.Text());
  EXPECT_EQ(shortNames, (std::vector<std::string>{"Via Roma", "Torino", "Piemonte", "IT", "FR"}));

  // Child nodes in order; the layout whitespace between elements is not a node.
  XmlNode result = document.ElementsByTagName("result").at(0);
  EXPECT_EQ(
      Names(result.ChildNodes()),
      (std::vector<std::string>{"type", "formatted_address", "address_component",
                                "address_component", "address_component", "address_component"}));
  // The whole document has five short names; the fifth belongs to the second result and must not
  // be counted here.
  EXPECT_EQ(Names(result.ElementsByTagName("short_name")).size(), 4u);  // below this node only
  EXPECT_EQ(CountryOfFirstResult(document), "IT");
}

TEST(XmlDocumentTest, DecodesEntitiesAndCdataAndAnswersEmptyForNoNode) {
  XmlDocument document;
  ASSERT_TRUE(document.Load("<a><b>Fish &amp; Chips &lt;3</b><c><![CDATA[x<y]]></c><d/></a>"))
      << document.Error();
  XmlNode a = document.DocumentElement();
  // The text of an element joins that of all its descendants in order, with nothing between: "Fish
  // & Chips <3" and then "x<y". The empty element adds nothing.
  EXPECT_EQ(a.Text(), "Fish & Chips <3x<y");
  XmlNode cdata = a.ElementsByTagName("c").at(0).FirstChild();
  EXPECT_EQ(cdata.Name(), "#cdata-section");
  EXPECT_EQ(cdata.Value(), "x<y");

  XmlNode none = a.ElementsByTagName("d").at(0).FirstChild();
  // An absent node tests false yet can still be asked for its name, value and children, so a chain
  // of calls needs no check at each step.
  EXPECT_FALSE(none);
  EXPECT_EQ(none.Name(), "");
  EXPECT_EQ(none.Value(), "");
  EXPECT_TRUE(none.ChildNodes().empty());
  EXPECT_FALSE(none.FirstChild());
  EXPECT_TRUE(document.ElementsByTagName("missing").empty());
}

TEST(XmlDocumentTest, NodesStayReadableAfterTheDocumentMovesOn) {
  auto document = std::make_unique<XmlDocument>();
  ASSERT_TRUE(document->Load(kGeocodeReply));
  XmlNode status = document->ElementsByTagName("status").at(0);
  // The document is first reloaded and then destroyed, so the node cannot be depending on the tree
  // the document holds now, nor on the document itself.
  ASSERT_TRUE(document->Load("<other/>"));
  EXPECT_EQ(status.Text(), "OK");
  document.reset();
  EXPECT_EQ(status.FirstChild().Value(), "OK");
}

TEST(XmlDocumentTest, ABadDocumentIsRefusedWithWhereAndWhat) {
  struct Case {
    std::string text;
    std::string place;  // the start of the message's place
  };
  const Case cases[] = {
      {"", "line 1, column 1"},
      {"not xml at all", "line 1"},
      {"<a><b></a>", "line 1"},
      {"<a>\n<b>\n</a>", "line 3"},
      {"<a>", "line 1"},
      {"<status>OK</status><status>again", "line 1"},
      {"<a x=1/>", "line 1"},
      {"<a/>\n<b/>", "line 2, column 1: a second root element"},
      {"<a/>\ntrailing junk", "line 2, column 1: text outside the root element"},
      {"   \n  ", "no root element"},
  };
  for (const Case& c : cases) {
    XmlDocument document;
    // Loads a good document first, so the checks below show that a failed load also discards the
    // earlier content; on a fresh document they would pass without proving that.
    ASSERT_TRUE(document.Load("<before/>"));
    EXPECT_FALSE(document.Load(c.text)) << c.text;
    EXPECT_FALSE(document.IsLoaded()) << c.text;
    EXPECT_NE(document.Error().find(c.place), std::string::npos)
        << c.text << ": " << document.Error();
    EXPECT_FALSE(document.DocumentElement()) << c.text;
    EXPECT_TRUE(document.ElementsByTagName("before").empty()) << c.text;
  }
}

}  // namespace
}  // namespace tramvolta::platform
