#include "upload/put_policy.h"

#include "platform/text/utf.h"
#include "upload/unix_timestamp.h"

namespace orlimet::Skyvault {

namespace {

// A JSON string whose text is printable ASCII only: the form the vendor signs and reads.
void AppendJsonString(std::string& out, const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out.push_back('"');
  for (char16_t c : platform::text::Utf8ToUtf16(text)) {
    switch (c) {
      case u'"': out += "\\\""; break;
      case u'\\': out += "\\\\"; break;
      case u'\n': out += "\\n"; break;
      case u'\r': out += "\\r"; break;
      case u'\t': out += "\\t"; break;
      case u'\f': out += "\\f"; break;
      case u'\b': out += "\\b"; break;
      default:
        if (c >= 32 && c <= 126) {
          out.push_back(static_cast<char>(c));
        } else {
          out += "\\u";
          for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHex[(c >> shift) & 0xF]);
        }
    }
  }
  out.push_back('"');
}

}  // namespace

void PutPolicy::SetExpires(int expireInSeconds) {
  deadline_ = UnixTimestamp::GetUnixTimestamp(expireInSeconds);
}

std::string PutPolicy::ToJsonString() {
  if (deadline_ == 0) SetExpires(3600);
  std::string out = "{\"scope\":";
  if (scope) AppendJsonString(out, *scope);
  else out += "null";
  out += ",\"deadline\":";
  out += std::to_string(deadline_);
  out.push_back('}');
  return out;
}

}  // namespace orlimet::Skyvault
