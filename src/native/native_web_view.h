#pragma once
// A fixed set of web-view operations in front of a web-view back end supplied from outside.
// Without a back end every operation does nothing. Whoever provides the web view registers
// NativeWebView in the ManagerCenter and sets the adapter.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "foundation/i_manager.h"
#include "platform/engine/handle.h"
#include "platform/engine/math_types.h"
#include "platform/engine/object.h"

namespace orlimet {

class INativeWebViewAdapter {
 public:
  using TextPairAction = std::function<void(const std::string&, const std::string&)>;
  using FunctionAction = std::function<void(const std::map<std::string, std::string>&)>;

  virtual ~INativeWebViewAdapter() = default;
  virtual void Init(platform::engine::Handle<platform::engine::GameObject> gameObject, platform::engine::Vector2 rect) = 0;
  virtual void Load(const std::string& url, TextPairAction complete, TextPairAction error, bool skipEncoding,
                    const std::optional<std::string>& readAccessURL) = 0;
  virtual void LoadHtml(const std::string& html, const std::optional<std::string>& baseUrl) = 0;
  virtual void RegisterFunction(const std::string& funName, FunctionAction action) = 0;
  virtual void Hide() = 0;
  virtual void Destory() = 0;
  virtual void SetUserAgent(const std::string& str) = 0;
  virtual void CallFunction(const std::string& method, const std::string& str) = 0;
  virtual void GoBack() = 0;
  virtual void GoForward() = 0;
  virtual void Reload() = 0;
  virtual void CleanCache() = 0;
};

class NativeWebView : public IManager {
 public:
  using TextPairAction = INativeWebViewAdapter::TextPairAction;
  using FunctionAction = INativeWebViewAdapter::FunctionAction;

  // Replaces any earlier adapter; gives this facade back for chaining.
  NativeWebView& SetAdapter(std::shared_ptr<INativeWebViewAdapter> webView);
  // The facade registered in the ManagerCenter, or null.
  static std::shared_ptr<NativeWebView> Singleton();

  void Init() {}
  void UnInit() override {}

  void Init(platform::engine::Handle<platform::engine::GameObject> gameObject, platform::engine::Vector2 size);
  // Each operation hands its arguments on unchanged; the callbacks are the back end's to call.
  void Load(const std::string& url, TextPairAction complete, TextPairAction error, bool skipEncoding,
            const std::optional<std::string>& readAccessURL);
  void LoadHtml(const std::string& html, const std::optional<std::string>& baseUrl);
  void RegisterFunction(const std::string& funName, FunctionAction action);
  void Hide();
  void Destory();
  void SetUserAgent(const std::string& str);
  void CallFunction(const std::string& method, const std::string& str);
  void GoBack();
  void GoForward();
  void Reload();
  void CleanCache();

  std::shared_ptr<INativeWebViewAdapter> mWebView;
};

}  // namespace orlimet
