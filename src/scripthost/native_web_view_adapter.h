#pragma once
// A script class that implements INativeWebViewAdapter: the web-view back end that the script
// provides. Each operation goes to the script method of the same name and parameter count; a
// missing method makes the operation do nothing.

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "native/native_web_view.h"
#include "platform/script/script_domain.h"
#include "scripthost/comparer_adapters.h"

namespace orlimet {

class NativeWebViewAdapter {
 public:
  class Adaptor : public INativeWebViewAdapter, public platform::script::CrossBindingAdaptorObject {
   public:
    Adaptor(const std::shared_ptr<platform::script::ScriptDomain>& d, platform::script::ScriptObject o)
        : state_(d, std::move(o)) {}

    void Init(platform::engine::Handle<platform::engine::GameObject> gameObject, platform::engine::Vector2 rect) override;
    void Load(const std::string& url, TextPairAction complete, TextPairAction error, bool skipEncoding,
              const std::optional<std::string>& readAccessURL) override;
    void LoadHtml(const std::string& html, const std::optional<std::string>& baseUrl) override;
    void RegisterFunction(const std::string& funName, FunctionAction action) override;
    void Hide() override;
    void Destory() override;
    void SetUserAgent(const std::string& str) override;
    void CallFunction(const std::string& method, const std::string& str) override;
    void GoBack() override;
    void GoForward() override;
    void Reload() override;
    void CleanCache() override;
    platform::script::ScriptObject GetInstance() const override { return state_.instance; }

   private:
    enum Op { kInit, kLoad, kLoadHtml, kRegisterFunction, kHide, kDestory, kSetUserAgent, kCallFunction, kGoBack,
              kGoForward, kReload, kCleanCache, kOpCount };
    template <class... A>
    void Forward(Op op, A&&... args);

    comparer_detail::AdaptorState state_;
    std::array<comparer_detail::Cached, kOpCount> methods_;
  };

  // Registers the adaptor with the domain (INativeWebViewAdapter must be bound).
  static bool Register(platform::script::ScriptDomain& domain);
};

}  // namespace orlimet
