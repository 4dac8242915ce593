#pragma once
// A simple XML element tree: tag, attributes, text and child elements.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orlimet {

class XmlParseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct XmlElement {
  std::string tag;
  std::vector<std::pair<std::string, std::string>> attributes;  // in document order
  std::string text;  // the element's own character data, entities decoded
  std::vector<XmlElement> children;

  // The value of the attribute of that name, or nullopt.
  std::optional<std::string> Attribute(std::string_view name) const;

  // The document's one root element. Throws XmlParseError for text that is not a
  // well-formed document with exactly one root element.
  static XmlElement Parse(std::string_view text);
};

}  // namespace orlimet
