-- args: --seconds 2
-- exit: 1
-- expect: [player] the script did not return before the bound: it was stopped
-- A finaliser that never returns: the interpreter runs no hooks inside it, so only the last
-- resort ends the run, a short grace after the bound.
local App = class("SharedLibary.ClientApp", HotFixAbsClass)
function App:Awake()
  setmetatable({}, {__gc = function() while true do end end})
  collectgarbage()
end
