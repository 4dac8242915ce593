-- The entry script of the player's bridge run: asks the device bridge what a script author
-- would, logs the answers and quits.
local App = class("SharedLibary.ClientApp", HotFixAbsClass)

function App:Start()
  local device = Client.NativePlugins.device
  LogUtils.Log("bridges: url=[" .. device:GetURLConnection() .. "]")
  LogUtils.Log("bridges: client=[" .. device:CallClientFun("GetSystemVersion") .. "]")
  LogUtils.Log("bridges: mic=" .. device:GetMicAuth())
  Client.NativePlugins.mediaLibrary:PickImageFromALBUM(function(reason, texture)
    LogUtils.Log("bridges: picked " .. tostring(reason))
  end)
  LogUtils.Log("bridges: done")
  device:QuitApp()
end
