#include "terminal.h"

#include <algorithm>
#include <cmath>

#include "fmt/format.h"
#include "scripthost/log_kel_redirection.h"

namespace orlimet_player {

using platform::engine::LogType;

namespace {
// Back to the start of the line and clear it.
constexpr const char* kClearLine = "\r\x1b[K";
constexpr int kBarWidth = 20;
constexpr auto kRedrawEvery = std::chrono::milliseconds(100);
constexpr double kRateAfterSeconds = 0.5;
}  // namespace

Terminal::Terminal(FILE* out, bool isTerminal, bool verbose) : out_(out), isTerminal_(isTerminal), verbose_(verbose) {}

void Terminal::WriteLocked(const std::string& line) {
  // A line written while the progress line is up goes above it, and the progress line is
  // drawn again below.
  if (!progressLine_.empty()) std::fputs(kClearLine, out_);
  std::fputs(line.c_str(), out_);
  std::fputc('\n', out_);
  if (!progressLine_.empty()) std::fputs(progressLine_.c_str(), out_);
  std::fflush(out_);
}

void Terminal::Line(const std::string& line) {
  std::lock_guard lock(mutex_);
  WriteLocked(line);
}

void Terminal::Log(const std::string& condition, const std::string& stackTrace, LogType type) {
  const bool fault = type == LogType::Error || type == LogType::Assert || type == LogType::Exception;
  std::string text = condition;
  // An exception's text starts with its type; the facade's own is the plain "Exception",
  // which would only repeat the bracket.
  constexpr std::string_view kPlainException = "Exception: ";
  if (type == LogType::Exception && text.starts_with(kPlainException)) text.erase(0, kPlainException.size());
  if (!fault && !verbose_) {
    // The script's lines carry their stack trace after a separator.
    auto at = text.find(orlimet::LogRedirection::kStackSeparator);
    if (at != std::string::npos) text.erase(at);
  }
  std::string line = "[" + platform::engine::LogTypeName(type) + "] " + text;
  if ((fault || verbose_) && !stackTrace.empty()) line += "\n" + stackTrace;
  while (!line.empty() && line.back() == '\n') line.pop_back();
  Line(line);
}

std::string Terminal::ByteText(double bytes) {
  if (bytes < 1024) return fmt::format("{:.0f} B", bytes);
  if (bytes < 1024 * 1024) return fmt::format("{:.1f} KB", bytes / 1024);
  return fmt::format("{:.1f} MB", bytes / (1024 * 1024));
}

std::string Terminal::ProgressText(float fraction, std::int64_t bytes, double seconds) {
  const float shown = std::clamp(fraction, 0.0f, 1.0f);
  const int filled = static_cast<int>(std::lround(shown * kBarWidth));
  std::string text = "[" + std::string(filled, '#') + std::string(kBarWidth - filled, '-') + "] ";
  text += fmt::format("{:3d}%  {}", static_cast<int>(std::floor(shown * 100)), ByteText(static_cast<double>(bytes)));
  // The rate of the first moments says little.
  if (seconds >= kRateAfterSeconds) text += "  " + ByteText(static_cast<double>(bytes) / seconds) + "/s";
  return text;
}

void Terminal::Progress(float fraction, std::int64_t bytes, double seconds) {
  std::lock_guard lock(mutex_);
  const std::string text = "[loading] " + ProgressText(fraction, bytes, seconds);
  if (isTerminal_) {
    const bool first = progressLine_.empty();
    progressLine_ = text;  // the newest state, drawn now or by the next line or the end
    const auto now = std::chrono::steady_clock::now();
    if (!first && fraction < 1 && now - lastDraw_ < kRedrawEvery) return;
    lastDraw_ = now;
    std::fputs(kClearLine, out_);
    std::fputs(progressLine_.c_str(), out_);
    std::fflush(out_);
    return;
  }
  const int quarter = static_cast<int>(std::floor(std::clamp(fraction, 0.0f, 1.0f) * 4));
  if (quarter == lastQuarter_) return;
  lastQuarter_ = quarter;
  WriteLocked(text);
}

void Terminal::EndProgress() {
  std::lock_guard lock(mutex_);
  if (!progressLine_.empty()) {
    std::fputs(kClearLine, out_);
    std::fputs(progressLine_.c_str(), out_);
    std::fputc('\n', out_);
    std::fflush(out_);
  }
  progressLine_.clear();
  lastQuarter_ = -1;
}

}  // namespace orlimet_player
