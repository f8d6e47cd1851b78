// A small XML reader for replies such as the reverse-geocoding answer: load from text, find
// elements by tag name, walk child nodes, read names and values. The parser stays in the
// .cpp; nodes share ownership of their document, so a node kept longer than the document is
// still safe to read.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
struct xml_node_struct;
}

namespace tramvolta::platform {

class XmlNode {
 public:
  XmlNode() = default;  // no node: every query answers empty

  explicit operator bool() const { return node_ != nullptr; }
  bool IsElement() const;
  bool IsText() const;  // text or CDATA

  // An element's tag name; "#text" for text and "#cdata-section" for CDATA; empty for none.
  std::string Name() const;
  // The text of a text or CDATA node; empty for an element (its text sits in its children).
  std::string Value() const;
  // All text below this node in document order, joined; for a text node its own text.
  std::string Text() const;

  XmlNode FirstChild() const;
  std::vector<XmlNode> ChildNodes() const;
  // Every element below this one with that tag name, in document order.
  std::vector<XmlNode> ElementsByTagName(std::string_view name) const;

 private:
  friend class XmlDocument;
  struct Owner;
  XmlNode(std::shared_ptr<const Owner> owner, pugi::xml_node_struct* node)
      : owner_(std::move(owner)), node_(node) {}

  std::shared_ptr<const Owner> owner_;
  pugi::xml_node_struct* node_ = nullptr;
};

class XmlDocument {
 public:
  XmlDocument();
  ~XmlDocument();
  XmlDocument(XmlDocument&&) noexcept;
  XmlDocument& operator=(XmlDocument&&) noexcept;

  // Replaces the content with the parsed text. A text that is not a well-formed document leaves
  // the document empty and returns false; Error() then says where and what was wrong.
  bool Load(std::string_view text);
  bool IsLoaded() const;
  const std::string& Error() const { return error_; }

  XmlNode DocumentElement() const;
  // Every element of the document with that tag name, in document order.
  std::vector<XmlNode> ElementsByTagName(std::string_view name) const;

 private:
  std::shared_ptr<XmlNode::Owner> owner_;
  std::string error_;
};

}  // namespace tramvolta::platform
