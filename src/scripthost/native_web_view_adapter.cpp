/*
 * Carries calls on the C++ web-view interface over to a script object. Every operation is a
 * one-line wrapper that passes its Op and its arguments to Forward, which looks up the script
 * method by name and parameter count and invokes it on the held instance. The lookups go through
 * methods_, which has one slot per operation.
 */
#include "scripthost/native_web_view_adapter.h"

#include <iterator>

namespace orlimet {

using Adaptor = NativeWebViewAdapter::Adaptor;

namespace {
struct OpMethod {
  const char* name;
  int parameterCount;
};
// Row n belongs to the Op with value n, so a new operation needs its row and its enumerator at the
// same place. kLoad is 1 and picks {"Load", 5}, the five being the parameters of Adaptor::Load.
constexpr OpMethod kOpMethods[] = {{"Init", 2},      {"Load", 5},        {"LoadHtml", 2},     {"RegisterFunction", 2},
                                   {"Hide", 0},      {"Destory", 0},     {"SetUserAgent", 1}, {"CallFunction", 2},
                                   {"GoBack", 0},    {"GoForward", 0},   {"Reload", 0},       {"CleanCache", 0}};
}  // namespace

template <class... A>
void Adaptor::Forward(Op op, A&&... args) {
  // A missing row stops the build here; the check covers the count, not the order.
  static_assert(std::size(kOpMethods) == kOpCount);
  const auto* m = methods_[op].Get(state_.instance, kOpMethods[op].name, kOpMethods[op].parameterCount);
  if (m) m->Invoke(state_.instance, std::forward<A>(args)...);
}

void Adaptor::Init(platform::engine::Handle<platform::engine::GameObject> gameObject, platform::engine::Vector2 rect) {
  Forward(kInit, gameObject, rect);
}
void Adaptor::Load(const std::string& url, TextPairAction complete, TextPairAction error, bool skipEncoding,
                   const std::optional<std::string>& readAccessURL) {
  Forward(kLoad, url, complete, error, skipEncoding, readAccessURL);
}
void Adaptor::LoadHtml(const std::string& html, const std::optional<std::string>& baseUrl) {
  Forward(kLoadHtml, html, baseUrl);
}
void Adaptor::RegisterFunction(const std::string& funName, FunctionAction action) {
  Forward(kRegisterFunction, funName, action);
}
void Adaptor::Hide() { Forward(kHide); }
void Adaptor::Destory() { Forward(kDestory); }
void Adaptor::SetUserAgent(const std::string& str) { Forward(kSetUserAgent, str); }
void Adaptor::CallFunction(const std::string& method, const std::string& str) { Forward(kCallFunction, method, str); }
void Adaptor::GoBack() { Forward(kGoBack); }
void Adaptor::GoForward() { Forward(kGoForward); }
void Adaptor::Reload() { Forward(kReload); }
void Adaptor::CleanCache() { Forward(kCleanCache); }

bool NativeWebViewAdapter::Register(platform::script::ScriptDomain& domain) {
  return comparer_detail::RegisterAdaptor<INativeWebViewAdapter, Adaptor>(domain);
}

}  // namespace orlimet
