-- expect: [player] the app quit
-- expect: awake fails on purpose
-- expect: update fails on purpose
-- exit: 0
-- A script whose every forwarded call raises still runs to its quit: each error is one log line.
local App = class("SharedLibary.ClientApp", HotFixAbsClass)
local frames = 0
function App:Awake() error("awake fails on purpose") end
function App:Update()
  frames = frames + 1
  if frames == 3 then Client.NativePlugins.device:QuitApp() end
  if frames == 1 then error("update fails on purpose") end
end
