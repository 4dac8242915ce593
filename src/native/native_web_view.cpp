/*
 * Forwards each web-view operation to the adapter held in mWebView, testing it on every call, so
 * an adapter can be set or replaced at any time.
 */
#include "native/native_web_view.h"

#include "foundation/manager_center.h"

namespace orlimet {

NativeWebView& NativeWebView::SetAdapter(std::shared_ptr<INativeWebViewAdapter> webView) {
  // The earlier adapter is only let go, without a Hide or Destory call; it is destroyed here if
  // nobody else shares it.
  mWebView = std::move(webView);
  return *this;
}

std::shared_ptr<NativeWebView> NativeWebView::Singleton() { return ManagerCenter::Singleton().Get<NativeWebView>(); }

void NativeWebView::Init(platform::engine::Handle<platform::engine::GameObject> gameObject, platform::engine::Vector2 size) {
  if (mWebView) mWebView->Init(std::move(gameObject), size);
}

void NativeWebView::Load(const std::string& url, TextPairAction complete, TextPairAction error, bool skipEncoding,
                         const std::optional<std::string>& readAccessURL) {
  // With no adapter the callbacks are dropped, so neither complete nor error runs and a caller
  // must not wait for one.
  if (mWebView) mWebView->Load(url, std::move(complete), std::move(error), skipEncoding, readAccessURL);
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
  // The adapter stays set afterwards, so later operations still reach the same object.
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
