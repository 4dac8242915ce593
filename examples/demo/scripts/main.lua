-- The demo product's entry script: logs through the shell, runs a timer and an HTTP request,
-- and quits through the shell after three seconds.
local App = class("SharedLibary.ClientApp", HotFixAbsClass)

function App:Awake()
  LogUtils.Log("demo: the script is running in " .. MethodManager.Singleton:GetMethodName())
  LogUtils.Log("demo: the home screen lives in bundle " .. RAssetMap.Singleton:GetBundelName("home"))
end

function App:Start()
  local url = "http://127.0.0.1:9/demo/ping"
  local request = NetWorkManager.CreateMessage(HTTPMethods.Get, url,
    function(text) LogUtils.Log("demo: the server answered " .. text) end,
    function(err) LogUtils.LogWarning("demo: no server to ask") end)
  request:Send()
  local seconds = 0
  TimerManager.RegisterPermanent(1, function()
    LogUtils.Log("demo: " .. seconds .. " s")
    seconds = seconds + 1
    if seconds > 3 then
      LogUtils.Log("demo: done, quitting")
      Client.NativePlugins.device:QuitApp()
    end
  end)
end

