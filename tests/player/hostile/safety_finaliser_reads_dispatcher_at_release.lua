-- expect: the finaliser read nil
-- expect: [player] the app quit
-- exit: 0
-- A finaliser that runs while the cleared domain closes reaches the app's dispatcher and its
-- listener list: what it would make then could never be let go, so it reads nil.
local App = class("SharedLibary.ClientApp", HotFixAbsClass)
function App:Start()
  local dispatcher = ClientMessageDisPatcher.Singleton
  self.keep = setmetatable({}, { __gc = function()
    local d = ClientMessageDisPatcher.Singleton
    LogUtils.Log("the finaliser read " .. tostring(d and d.ClientCallBackAction) .. " and "
      .. tostring(dispatcher and dispatcher.ClientCallBackAction))
  end })
  Client.NativePlugins.device:QuitApp()
  MethodManager.Singleton:Clear()
end
