-- args: --seconds 10
-- exit: 0
-- expect: LinkText refused: the text would be longer than 256 MiB
-- expect: FormatString refused: the text would be longer than 256 MiB
-- expect: after the refusals: abc
-- expect: [player] the app quit
-- Host functions asked for results past what the script may hold: each is refused with a
-- script error, and the script goes on with its memory.
local App = class("SharedLibary.ClientApp", HotFixAbsClass)
local function Refusal(name, ...)
  local ok, err = pcall(StringUtils[name], ...)
  local at = ok and 0 or (string.find(err, "the text would", 1, true) or 0)
  LogUtils.Log(name .. (ok and " built its text" or " refused: " .. string.sub(err, at)))
end
function App:Start()
  local big = string.rep("x", 64 << 20)
  Refusal("LinkText", big, big, big, big, big)
  Refusal("FormatString", "%1%1%1%1%1", big)
  big = nil
  collectgarbage()
  LogUtils.Log("after the refusals: " .. StringUtils.LinkText("a", "b", "c"))
  Client.NativePlugins.device:QuitApp()
end
