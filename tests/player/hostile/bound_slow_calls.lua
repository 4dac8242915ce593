-- args: --seconds 2
-- exit: 1
-- expect: [player] the script did not return before the bound: it was stopped
-- expect: the script did not return before the run's deadline
-- reject: still repeating
-- Slow library calls in a loop: each builds 64 MiB, so few instructions pass between them.
local App = class("SharedLibary.ClientApp", HotFixAbsClass)
function App:Start()
  local n = 0
  while true do
    local ok = pcall(string.rep, "x", 64 << 20)
    n = n + 1
    if n == 1e6 then LogUtils.Log("still repeating") end
  end
end
