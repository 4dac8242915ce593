-- args: --seconds 2
-- exit: 1
-- expect: [player] the script did not return before the bound: it was stopped
-- One backtracking match runs inside a single call of the string library, for hours.
local App = class("SharedLibary.ClientApp", HotFixAbsClass)
function App:Start()
  local s = string.rep("a", 100000)
  LogUtils.Log("found: " .. tostring(s:find(".-.-.-.-b")))
end
