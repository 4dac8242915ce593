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
  void ShowOpenedUrls();
  void ShowPrompt();

  std::shared_ptr<Terminal> terminal_;

  std::string lastLoadingText_;
  // The bar's value when last seen, and the download under way (started when it moved).
  float lastProgress_ = -1;
  bool downloading_ = false;
  std::chrono::steady_clock::time_point downloadStart_{};
  std::int64_t bytesAtStart_ = 0;
  std::int64_t bytesAtRest_ = 0;
  std::chrono::steady_clock::time_point restTime_{};

  std::size_t urlsShown_ = 0;
  std::string lastPrompt_;
  bool saidInputEnded_ = false;

  bool readerStarted_ = false;
  std::mutex mutex_;
  std::deque<std::string> lines_;
  std::atomic<bool> inputEnded_{false};
};

}  // namespace orlimet_player
