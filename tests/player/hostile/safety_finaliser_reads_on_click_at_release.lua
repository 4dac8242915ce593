-- expect: the late finaliser read nil
-- expect: the early finaliser: UIButtonExtension.onClick: NullReferenceError: the UIButtonExtension object has been destroyed or released
-- expect: [player] the app quit
-- exit: 0
-- Finalisers that run while the cleared domain closes read a button's click event: one runs
-- before the button's own userdata is finalised (what it would make now could never be let go,
-- so it reads nil), one after it (the button reads as destroyed).
local App = class("SharedLibary.ClientApp", HotFixAbsClass)
function App:Start()
  local early = setmetatable({}, { __gc = function(t)
    local ok, e = pcall(function() return t.button.onClick end)
    LogUtils.Log("the early finaliser: " .. tostring(e))
  end })
  local button = UIButtonExtension.CreateUIElementRoot("Pressed", 10, 10):AddComponent("UIButtonExtension")
  early.button = button
  self.early = early
  self.late = setmetatable({}, { __gc = function()
    LogUtils.Log("the late finaliser read " .. tostring(button.onClick))
  end })
  Client.NativePlugins.device:QuitApp()
  MethodManager.Singleton:Clear()
end
