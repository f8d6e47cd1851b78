// XmlDocument and XmlNode over pugixml. Only the default parse is used: no DTD processing and
// no entity expansion beyond the five built-in ones, so a reply cannot pull in files or
// blow up in memory.
#include "platform/web/xml_document.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>

namespace tramvolta::platform {

struct XmlNode::Owner {
  pugi::xml_document document;
};

namespace {

pugi::xml_node Wrap(pugi::xml_node_struct* node) {
  return pugi::xml_node(node);
}

// Walks below `top` in document order without recursion, so a deeply nested reply cannot
// exhaust the stack.
template <class Visit>
void WalkBelow(pugi::xml_node top, Visit visit) {
  pugi::xml_node node = top.first_child();
  while (node) {
    visit(node);
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node && node != top && !node.next_sibling())
      node = node.parent();
    if (!node || node == top) break;
    node = node.next_sibling();
  }
}

std::vector<pugi::xml_node_struct*> ElementsBelow(pugi::xml_node top, std::string_view name) {
  std::vector<pugi::xml_node_struct*> found;
  WalkBelow(top, [&](pugi::xml_node node) {
    if (node.type() == pugi::node_element && name == node.name()) {
      found.push_back(node.internal_object());
    }
  });
  return found;
}

std::string PlaceOf(std::string_view text, std::ptrdiff_t offset) {
  const auto end = static_cast<std::size_t>(
      std::clamp<std::ptrdiff_t>(offset, 0, static_cast<std::ptrdiff_t>(text.size())));
  int line = 1;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(end - lineStart + 1);
}

// pugixml is lenient at the top level; a reply must have exactly one root element and no text
// beside it. Returns the fault and where it starts in `text`, or nothing.
std::optional<std::pair<std::string, std::ptrdiff_t>> TopLevelFault(
    const pugi::xml_document& document, std::string_view text) {
  int elements = 0;
  for (pugi::xml_node node : document.children()) {
    std::ptrdiff_t at = node.offset_debug();
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
      // The text node starts with the layout before it; point at the text itself.
      while (at >= 0 && static_cast<std::size_t>(at) < text.size() &&
             std::isspace(static_cast<unsigned char>(text[static_cast<std::size_t>(at)]))) {
        ++at;
      }
      return std::pair{std::string("text outside the root element"), at};
    }
    if (node.type() == pugi::node_element && ++elements > 1) {
      return std::pair{std::string("a second root element"), at - 1};  // at its "<"
    }
  }
  if (elements == 0) return std::pair{std::string("no root element"), std::ptrdiff_t{0}};
  return std::nullopt;
}

}  // namespace

bool XmlNode::IsElement() const {
  return node_ != nullptr && Wrap(node_).type() == pugi::node_element;
}

bool XmlNode::IsText() const {
  if (node_ == nullptr) return false;
  const pugi::xml_node_type type = Wrap(node_).type();
  return type == pugi::node_pcdata || type == pugi::node_cdata;
}

std::string XmlNode::Name() const {
  if (node_ == nullptr) return {};
  pugi::xml_node node = Wrap(node_);
  switch (node.type()) {
    case pugi::node_pcdata:
      return "#text";
    case pugi::node_cdata:
      return "#cdata-section";
    default:
      return node.name();
  }
}

std::string XmlNode::Value() const {
  return IsText() ? std::string(Wrap(node_).value()) : std::string();
}

std::string XmlNode::Text() const {
  if (node_ == nullptr) return {};
  if (IsText()) return Value();
  std::string text;
  WalkBelow(Wrap(node_), [&text](pugi::xml_node node) {
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) text += node.value();
  });
  return text;
}

XmlNode XmlNode::FirstChild() const {
  if (node_ == nullptr) return {};
  pugi::xml_node child = Wrap(node_).first_child();
  return child ? XmlNode(owner_, child.internal_object()) : XmlNode();
}

std::vector<XmlNode> XmlNode::ChildNodes() const {
  std::vector<XmlNode> children;
  if (node_ == nullptr) return children;
  for (pugi::xml_node child : Wrap(node_).children())
    children.push_back(XmlNode(owner_, child.internal_object()));
  return children;
}

std::vector<XmlNode> XmlNode::ElementsByTagName(std::string_view name) const {
  std::vector<XmlNode> found;
  if (node_ == nullptr) return found;
  for (pugi::xml_node_struct* node : ElementsBelow(Wrap(node_), name))
    found.push_back(XmlNode(owner_, node));
  return found;
}

XmlDocument::XmlDocument() = default;
XmlDocument::~XmlDocument() = default;
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;

bool XmlDocument::Load(std::string_view text) {
  // A fresh owner: nodes handed out earlier keep the old content alive and unchanged.
  auto owner = std::make_shared<XmlNode::Owner>();
  // Parsed as a fragment so that text at the top level is kept, and refused below.
  const pugi::xml_parse_result result = owner->document.load_buffer(
      text.data(), text.size(), pugi::parse_default | pugi::parse_fragment, pugi::encoding_utf8);
  std::optional<std::pair<std::string, std::ptrdiff_t>> fault;
  if (!result) {
    fault = std::pair{std::string(result.description()), result.offset};
  } else {
    fault = TopLevelFault(owner->document, text);
  }
  if (fault) {
    owner_.reset();
    error_ = "XML document, " + PlaceOf(text, fault->second) + ": " + fault->first;
    return false;
  }
  owner_ = std::move(owner);
  error_.clear();
  return true;
}

bool XmlDocument::IsLoaded() const {
  return owner_ != nullptr;
}

XmlNode XmlDocument::DocumentElement() const {
  if (!owner_) return {};
  pugi::xml_node root = owner_->document.document_element();
  return root ? XmlNode(owner_, root.internal_object()) : XmlNode();
}

std::vector<XmlNode> XmlDocument::ElementsByTagName(std::string_view name) const {
  std::vector<XmlNode> found;
  if (!owner_) return found;
  for (pugi::xml_node_struct* node : ElementsBelow(owner_->document, name))
    found.push_back(XmlNode(owner_, node));
  return found;
}

}  // namespace tramvolta::platform
