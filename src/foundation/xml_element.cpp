#include "foundation/xml_element.h"

#include <pugixml.hpp>

namespace orlimet {

namespace {

// Deeper trees than any real document are refused rather than risking the stack.
constexpr int kMaxDepth = 1000;

XmlElement Convert(const pugi::xml_node& node, int depth) {
  if (depth > kMaxDepth) throw XmlParseError("elements nested too deeply");
  XmlElement e;
  e.tag = node.name();
  for (const auto& a : node.attributes()) e.attributes.emplace_back(a.name(), a.value());
  for (const auto& child : node.children()) {
    switch (child.type()) {
      case pugi::node_element:
        e.children.push_back(Convert(child, depth + 1));
        break;
      case pugi::node_pcdata:
      case pugi::node_cdata:
        e.text += child.value();
        break;
      default:
        break;
    }
  }
  return e;
}

}  // namespace

std::optional<std::string> XmlElement::Attribute(std::string_view name) const {
  for (const auto& [key, value] : attributes)
    if (key == name) return value;
  return std::nullopt;
}

XmlElement XmlElement::Parse(std::string_view text) {
  pugi::xml_document doc;
  // No DTD is processed: entities cannot reach outside the text.
  auto result = doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!result)
    throw XmlParseError(std::string(result.description()) + " at offset " + std::to_string(result.offset));
  pugi::xml_node root;
  for (const auto& child : doc.children()) {
    if (child.type() != pugi::node_element) continue;
    if (root) throw XmlParseError("more than one root element");
    root = child;
  }
  if (!root) throw XmlParseError("no root element");
  return Convert(root, 1);
}

}  // namespace orlimet
