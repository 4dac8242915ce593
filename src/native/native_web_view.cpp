#include "native/native_web_view.h"

#include <algorithm>
#include <cctype>

#include "foundation/log_utils.h"
#include "foundation/manager_center.h"

namespace orlimet {

namespace {

// The scheme of an absolute address in lower case, or nullopt for a relative one.
std::optional<std::string> SchemeOf(const std::string& url) {
  const std::size_t colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return std::nullopt;
  if (!std::isalpha(static_cast<unsigned char>(url[0]))) return std::nullopt;
  std::string scheme;
  for (std::size_t i = 0; i < colon; ++i) {
    const unsigned char c = static_cast<unsigned char>(url[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
    scheme += static_cast<char>(std::tolower(c));
  }
  return scheme;
}

}  // namespace

NativeWebView& NativeWebView::SetAdapter(std::shared_ptr<INativeWebViewAdapter> webView) {
  mWebView = std::move(webView);
  return *this;
}

std::shared_ptr<NativeWebView> NativeWebView::Singleton() { return ManagerCenter::Singleton().Get<NativeWebView>(); }

bool NativeWebView::IsLoadableAddress(const std::string& url) {
  const auto scheme = SchemeOf(url);
  if (!scheme) return false;
  if (*scheme != "http" && *scheme != "https" && *scheme != "file") return false;
  return url.compare(scheme->size(), 3, "://") == 0;
}

void NativeWebView::Init(platform::engine::Handle<platform::engine::GameObject> gameObject, platform::engine::Vector2 size) {
  if (mWebView) mWebView->Init(std::move(gameObject), size);
}

void NativeWebView::Load(const std::string& url, TextPairAction complete, TextPairAction error, bool skipEncoding,
                         const std::optional<std::string>& readAccessURL) {
  if (!mWebView) return;
  if (!IsLoadableAddress(url)) {
    // The address itself may carry tokens: only its scheme is logged.
    const std::string scheme = SchemeOf(url).value_or("");
    const std::string reason = scheme.empty() ? "not an absolute address"
                                              : "the scheme \"" + scheme + "\" is not http, https or file";
    LogUtils::LogError("NativeWebView refused to load an address: " + reason);
    if (error) error(url, reason);
    return;
  }
  mWebView->Load(url, std::move(complete), std::move(error), skipEncoding, readAccessURL);
}

void NativeWebView::LoadHtml(const std::string& html, const std::optional<std::string>& baseUrl) {
  if (mWebView) mWebView->LoadHtml(html, baseUrl);
}

void NativeWebView::RegisterFunction(const std::string& funName, FunctionAction action) {
  if (mWebView) mWebView->RegisterFunction(funName, std::move(action));
}

void NativeWebView::Hide() {
  if (mWebView) mWebView->Hide();
}

void NativeWebView::Destory() {
  if (mWebView) mWebView->Destory();
}

void NativeWebView::SetUserAgent(const std::string& str) {
  if (mWebView) mWebView->SetUserAgent(str);
}

void NativeWebView::CallFunction(const std::string& method, const std::string& str) {
  if (mWebView) mWebView->CallFunction(method, str);
}

void NativeWebView::GoBack() {
  if (mWebView) mWebView->GoBack();
}

void NativeWebView::GoForward() {
  if (mWebView) mWebView->GoForward();
}

void NativeWebView::Reload() {
  if (mWebView) mWebView->Reload();
}

void NativeWebView::CleanCache() {
  if (mWebView) mWebView->CleanCache();
}

}  // namespace orlimet
