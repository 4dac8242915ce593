#include "panel_watcher.h"

#include <cerrno>
#include <thread>
#include <unistd.h>

#include "platform/engine/application.h"
#include "platform/engine/player.h"
#include "platform/http/http_manager.h"
#include "platform/ui/event_system.h"
#include "startup/lancher.h"
#include "startup/lancher_panels.h"

namespace orlimet_player {

using namespace orlimet;
using platform::engine::Handle;

namespace {

std::string TextOf(const Handle<platform::ui::Text>& t) {
  auto p = t.Lock();
  return p ? p->text() : std::string();
}

// A button's caption: the text on it.
std::string CaptionOf(const Handle<UIButtonExtension>& button) {
  auto b = button.Lock();
  return b ? TextOf(b->gameObject()->GetComponentInChildren<platform::ui::Text>(true)) : std::string();
}

// Presses a button as a finger would: onto it, down, up.
void Press(const Handle<UIButtonExtension>& button) {
  auto b = button.Lock();
  auto events = platform::ui::EventSystem::current().Lock();
  if (!b || !events) return;
  events->PointerMoveOnto(b->gameObject());
  events->PointerDown();
  events->PointerUp();
}

struct Prompt {
  std::string text;
  Handle<UIButtonExtension> confirmButton, cancelButton;
};

bool ActivePrompt(platform::engine::Player& player, Prompt& out) {
  for (auto& h : player.scene().FindObjectsOfType<HotfixUpdatePanel>()) {
    out = {TextOf(h->mText), h->mConfirm, h->mCancel};
    return true;
  }
  for (auto& r : player.scene().FindObjectsOfType<ReleaseUpdatePanel>()) {
    out = {TextOf(r->mTittle) + "\n" + TextOf(r->mContent), r->mUpdateBtn, r->mExitBtn};
    return true;
  }
  return false;
}

// The text as a person reads it, one "<prefix> " line per line of it; blank lines dropped.
std::string Lines(const std::string& prefix, const std::string& text) {
  std::string out;
  std::string readable = platform::ui::WithoutRichText(text);
  size_t start = 0;
  while (start <= readable.size()) {
    size_t end = readable.find('\n', start);
    if (end == std::string::npos) end = readable.size();
    std::string line = readable.substr(start, end - start);
    auto first = line.find_first_not_of(" \t\r");
    if (first != std::string::npos) {
      line = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
      out += (out.empty() ? "" : "\n") + prefix + " " + line;
    }
    start = end + 1;
  }
  return out;
}

}  // namespace

void PanelWatcher::StartReader() {
  // Started at the first prompt, not before: a player run in the background of a shell is
  // stopped by the terminal as soon as it reads from it.
  if (readerStarted_) return;
  readerStarted_ = true;
  std::thread([this, self = shared_from_this()] {
    std::string pending;
    char buffer[4096];
    for (;;) {
      ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      pending.append(buffer, static_cast<size_t>(n));
      for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
        std::lock_guard lock(mutex_);
        lines_.push_back(pending.substr(0, end));
      }
    }
    std::lock_guard lock(mutex_);
    if (!pending.empty()) lines_.push_back(pending);  // a last answer without a line break
    inputEnded_ = true;
  }).detach();
}

bool PanelWatcher::NextLine(std::string& line) {
  std::lock_guard lock(mutex_);
  if (lines_.empty()) return false;
  line = std::move(lines_.front());
  lines_.pop_front();
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

void PanelWatcher::LateUpdate() {
  auto* player = platform::engine::Player::Current();
  // Once the app has quit, nothing it left on screen is shown any more.
  if (!player || !terminal_ || player->HasQuit()) return;
  ShowOpenedUrls();
  ShowLoading();
  ShowPrompt();
}

void PanelWatcher::ShowOpenedUrls() {
  const auto& urls = platform::engine::Application::OpenedUrls();
  for (; urlsShown_ < urls.size(); ++urlsShown_) terminal_->Line("[device] opens " + urls[urlsShown_]);
}

void PanelWatcher::ShowLoading() {
  auto* player = platform::engine::Player::Current();
  for (auto& loading : player->scene().FindObjectsOfType<LoadingPanel>()) {
    std::string text = TextOf(loading->mText);
    if (text != lastLoadingText_) {
      lastLoadingText_ = text;
      if (auto lines = Lines("[loading]", text); !lines.empty()) terminal_->Line(lines);
    }
    // The bar is followed as it changes, not once a frame: the last files' progress and the
    // hand-over to the new script come in the same frame, and are shown in that order.
    auto slider = loading->mSlider.Lock();
    if (slider && !watchedSlider_.SameAs(loading->mSlider)) {
      watchedSlider_ = loading->mSlider;
      std::weak_ptr<PanelWatcher> weak = std::static_pointer_cast<PanelWatcher>(shared_from_this());
      slider->onValueChanged()->AddListener([weak](float) {
        if (auto self = weak.lock()) self->ShowProgress();
      });
    }
  }
  // Files are downloaded only while the launcher updates; a bar that stopped short of the
  // end (listed sizes that were too large) ends with the update.
  if (downloading_) {
    auto lancher = player->scene().FindObjectOfType<Lancher>(true);
    if (!lancher || lancher->status() != Lancher::UpdateStatus::Updating) {
      terminal_->EndProgress();
      downloading_ = false;
    }
  }
}

void PanelWatcher::ShowProgress() {
  auto slider = watchedSlider_.Lock();
  if (!slider || !terminal_) return;
  // The files' download began with the answer to the size prompt: bytes and time count from
  // there.
  const float value = slider->normalizedValue();
  downloading_ = true;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - answerTime_).count();
  terminal_->Progress(value, platform::http::HTTPManager::BodyBytesReceived() - bytesAtAnswer_, seconds);
  if (value >= 1) {
    terminal_->EndProgress();
    downloading_ = false;
  }
}

void PanelWatcher::ShowPrompt() {
  auto* player = platform::engine::Player::Current();
  Prompt prompt;
  if (!ActivePrompt(*player, prompt)) {
    lastPrompt_.clear();
    return;
  }
  StartReader();
  const std::string confirm = CaptionOf(prompt.confirmButton);
  const std::string cancel = CaptionOf(prompt.cancelButton);
  // A prompt is shown once; pressing a button that leaves it up (opening the download page)
  // does not show it again.
  std::string shown = prompt.text + "|" + confirm + "|" + cancel;
  if (shown != lastPrompt_) {
    lastPrompt_ = shown;
    if (auto lines = Lines("[prompt]", prompt.text); !lines.empty()) terminal_->Line(lines);
    terminal_->Line("[prompt] type 1 for \"" + confirm + "\" or 2 for \"" + cancel + "\"");
    saidInputEnded_ = false;
  }
  std::string answer;
  while (NextLine(answer)) {
    if (answer != "1" && answer != "2") {
      terminal_->Line("[player] \"" + answer + "\" is not an answer: type 1 or 2");
      continue;
    }
    answerTime_ = std::chrono::steady_clock::now();
    bytesAtAnswer_ = platform::http::HTTPManager::BodyBytesReceived();
    Press(answer == "1" ? prompt.confirmButton : prompt.cancelButton);
    ShowOpenedUrls();
    return;  // one answer per frame: the next one goes to what this one led to
  }
  if (inputEnded_ && !saidInputEnded_) {
    std::lock_guard lock(mutex_);
    if (lines_.empty()) {
      saidInputEnded_ = true;
      terminal_->Line("[player] standard input has ended: nothing can answer this prompt");
    }
  }
}

}  // namespace orlimet_player
