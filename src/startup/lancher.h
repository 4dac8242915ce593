#pragma once
// The launcher of the start scene: prepares the screen and the tween engine, runs the
// registry's start-up, drives the update flow each frame and hands over to the script.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "startup/lancher_panels.h"
#include "startup/res_info.h"

namespace orlimet {

class Lancher : public platform::engine::Component {
 public:
  enum class UpdateStatus : int { Notyet = 0, PrePared = 1, Updating = 2, Updated = 3, UpdateFailed = 4 };

  static constexpr int mMaxRetryCount = 5;

  // Placed in the start scene for the engine's editor; it does nothing in the player.
  class EditorRunScript : public platform::engine::Component {};

  // Set by the scene; element 0 is the loading panel.
  std::vector<platform::engine::Handle<BaseLancherUI>> mPanels;

  void Awake() override;
  void Update() override;

  // Shows the panel of class T and hides the others except the loading panel; returns the
  // panel, or null.
  template <class T>
  platform::engine::Handle<T> ShowUI();

  // The hand-over to the script. Runs at most once.
  void OnUpdateSuccessed();

  UpdateStatus status() const { return mUpdateStatus; }
  int retryCount() const { return mReryCount; }
  // False when the registry's start-up failed: the flow then stays where it is.
  bool startedUp() const { return startedUp_; }

 private:
  void ReqUpdate();
  void OnCheck(bool found);
  bool UpdateMainVersion(std::function<void()> exitAction);
  bool UpdateHotFixVersion();
  void OnListDownloaded(const std::string& url, const std::string& bytes);
  void UpdateResource(ResInfoQueuePtr queue);
  void LoadingProgress(float value);
  void OnUpdateFailed(const std::string& url);
  void OnDownLoadFailed(const std::string& url);
  void ReTry();
  platform::engine::Handle<LoadingPanel> loadingPanel() const;
  void HandOverAfterHotFixStep();

  int mReryCount = 0;
  UpdateStatus mUpdateStatus = UpdateStatus::Notyet;
  bool startedUp_ = false;
  bool handedOver_ = false;
};

template <class T>
platform::engine::Handle<T> Lancher::ShowUI() {
  platform::engine::Handle<T> result;
  for (const auto& handle : mPanels) {
    auto panel = handle.Lock();
    if (!panel) continue;
    if (auto match = std::dynamic_pointer_cast<T>(panel); match && typeid(*panel) == typeid(T)) {
      panel->Show();
      result = platform::engine::Handle<T>(match);
    } else if (!std::dynamic_pointer_cast<LoadingPanel>(panel)) {
      panel->Hide();
    }
  }
  return result;
}

}  // namespace orlimet
