#include "panel_watcher.h"

#include <cstdio>
#include <iostream>
#include <thread>
#include <unistd.h>

#include "platform/ui/event_system.h"
#include "platform/engine/player.h"
#include "startup/lancher_panels.h"

namespace orlimet_player {

using namespace orlimet;
using platform::engine::Handle;

namespace {

std::string TextOf(const Handle<platform::ui::Text>& t) {
  auto p = t.Lock();
  return p ? p->text() : std::string();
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
  std::string confirm, cancel;
  Handle<UIButtonExtension> confirmButton, cancelButton;
};

bool ActivePrompt(Prompt& out) {
  auto* player = platform::engine::Player::Current();
  if (!player) return false;
  for (auto& h : player->scene().FindObjectsOfType<HotfixUpdatePanel>()) {
    out = {TextOf(h->mText), TextOf(h->mConfirmText), TextOf(h->mCancelText), h->mConfirm, h->mCancel};
    if (out.confirm.empty()) out.confirm = "确定";
    return true;
  }
  for (auto& r : player->scene().FindObjectsOfType<ReleaseUpdatePanel>()) {
    out = {TextOf(r->mTittle) + TextOf(r->mContent), "立即更新", TextOf(r->mExitText), r->mUpdateBtn, r->mExitBtn};
    return true;
  }
  return false;
}

}  // namespace

void PanelWatcher::Start() { StartReader(); }

void PanelWatcher::StartReader() {
  if (!::isatty(STDIN_FILENO)) return;  // nobody to answer: prompts wait for ever
  std::thread([this, self = shared_from_this()] {
    std::string line;
    while (std::getline(std::cin, line)) {
      std::lock_guard lock(mutex_);
      lines_.push_back(line);
    }
  }).detach();
}

bool PanelWatcher::NextLine(std::string& line) {
  std::lock_guard lock(mutex_);
  if (lines_.empty()) return false;
  line = std::move(lines_.front());
  lines_.pop_front();
  return true;
}

void PanelWatcher::Print(const std::string& line) {
  std::fprintf(stdout, "%s\n", line.c_str());
  std::fflush(stdout);
}

void PanelWatcher::LateUpdate() {
  auto* player = platform::engine::Player::Current();
  if (!player) return;
  for (auto& loading : player->scene().FindObjectsOfType<LoadingPanel>()) {
    std::string text = TextOf(loading->mText);
    if (text != lastLoadingText_) Print("[loading] " + (lastLoadingText_ = text));
    if (auto s = loading->mSlider.Lock()) {
      int tenth = static_cast<int>(s->normalizedValue() * 10);
      if (tenth != lastProgressTenth_) {
        lastProgressTenth_ = tenth;
        Print("[loading] progress " + std::to_string(tenth * 10) + "%");
      }
    }
  }
  Prompt prompt;
  if (!ActivePrompt(prompt)) {
    lastPrompt_.clear();
    return;
  }
  std::string shown = prompt.text + "|" + prompt.confirm + "|" + prompt.cancel;
  if (shown != lastPrompt_) {
    lastPrompt_ = shown;
    Print("[prompt] " + prompt.text);
    Print("[prompt] type 1 for \"" + prompt.confirm + "\" or 2 for \"" + prompt.cancel + "\"");
  }
  std::string answer;
  while (NextLine(answer)) {
    if (answer == "1") Press(prompt.confirmButton);
    else if (answer == "2") Press(prompt.cancelButton);
    else continue;
    lastPrompt_.clear();
    break;
  }
}

}  // namespace orlimet_player
