#pragma once
// The in-app log console: keeps the last 200 messages of the engine's log stream and, while
// its scene object is active, draws a toggle button in the top-right corner and, when open,
// a drag-scrolled list over the left half of the screen, coloured by log type.

#include <cstdint>
#include <mutex>
#include <vector>

#include "foundation/console_log_data.h"
#include "foundation/singleton_tessel.h"
#include "platform/engine/math_types.h"

namespace orlimet {

class ShowLog : public SingletonTessel<ShowLog> {
 public:
  static constexpr int maxLogCount = 200;

  // The kept messages, oldest first; shared by all instances and kept when the component
  // is destroyed.
  static std::vector<ConsoleLogData> logs();
  static void ClearLogs();

  // When set, only the first line of each incoming message is kept. Set on creation.
  bool filterStack() const { return filterStack_; }
  void SetFilterStack(bool value) { filterStack_ = value; }

  // Makes the console's scene object inactive: nothing is drawn, messages are still kept.
  void Create();

  // Sizes from the screen height h: the scale is 0.9 for every h below 1280 (small screens
  // keep usable buttons) and 1.5 from 1280 on.
  static float screenScale();
  static int buttonWidth();
  static int buttonHeight();
  static int fontSize();

  void Awake() override;
  void OnGUI() override;

 private:
  // What the console receiver does with one message.
  void AddLog(const ConsoleLogData& data);

  bool filterStack_ = false;
  bool m_IsShowLog = false;
  platform::engine::Vector2 m_ScrollPosition;
  platform::engine::Vector2 oldMousePostion;
};

}  // namespace orlimet
