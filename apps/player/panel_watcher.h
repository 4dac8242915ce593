#pragma once
// Shows the launcher's panels on the terminal and lets the user answer a prompt by typing
// the number of a button. Answers come from standard input, whatever it is: a person at a
// terminal, or a pipe or file that a script or CI fills.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "platform/engine/object.h"
#include "platform/ui/slider.h"
#include "terminal.h"

namespace orlimet_player {

class PanelWatcher : public platform::engine::Component {
 public:
  void SetTerminal(std::shared_ptr<Terminal> terminal) { terminal_ = std::move(terminal); }

  void LateUpdate() override;

 private:
  void StartReader();
  // The next answer, or false when none is waiting.
  bool NextLine(std::string& line);
  void ShowLoading();
  void ShowProgress();
  void ShowOpenedUrls();
  void ShowPrompt();

  std::shared_ptr<Terminal> terminal_;

  std::string lastLoadingText_;
  // The loading panel's bar, followed through its change event; whether a download is being
  // shown (the bar moved).
  platform::engine::Handle<platform::ui::Slider> watchedSlider_;
  bool downloading_ = false;
  // When the last prompt was answered, and the bytes received by then.
  std::chrono::steady_clock::time_point answerTime_{};
  std::int64_t bytesAtAnswer_ = 0;

  std::size_t urlsShown_ = 0;
  std::string lastPrompt_;
  bool saidInputEnded_ = false;

  bool readerStarted_ = false;
  std::mutex mutex_;
  std::deque<std::string> lines_;
  std::atomic<bool> inputEnded_{false};
};

}  // namespace orlimet_player
