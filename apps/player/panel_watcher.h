#pragma once
// Shows the launcher's panels on the terminal and lets the user answer a prompt by typing
// the number of a button.

#include <deque>
#include <mutex>
#include <string>

#include "platform/engine/object.h"

namespace orlimet_player {

class PanelWatcher : public platform::engine::Component {
 public:
  void Start() override;
  void LateUpdate() override;

 private:
  void StartReader();
  bool NextLine(std::string& line);
  void Print(const std::string& line);

  std::string lastLoadingText_;
  int lastProgressTenth_ = -1;
  std::string lastPrompt_;
  std::mutex mutex_;
  std::deque<std::string> lines_;
};

}  // namespace orlimet_player
