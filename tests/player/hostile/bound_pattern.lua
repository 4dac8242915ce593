-- args: --seconds 2
-- exit: 1
-- expect: [player] the script did not return before the bound: it was stopped
-- expect: the script did not return before the run's deadline
-- reject: found:
-- One backtracking match runs inside a single call of the string library, for hours: it is
-- stopped at the bound itself, as a script error.
local App = class("SharedLibary.ClientApp", HotFixAbsClass)
function App:Start()
  local s = string.rep("a", 100000)
  LogUtils.Log("found: " .. tostring(s:find(".-.-.-.-b")))
end
