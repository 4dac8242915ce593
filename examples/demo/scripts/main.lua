-- The demo product's entry script: logs through the shell, runs a timer and an HTTP request,
-- loads the home screen from its bundle's scene content and wires its button, and quits
-- through the shell after a few seconds.
local App = class("SharedLibary.ClientApp", HotFixAbsClass)

function App:Awake()
  LogUtils.Log("demo: the script is running in " .. MethodManager.Singleton:GetMethodName())
  LogUtils.Log("demo: the home screen lives in bundle " .. RAssetMap.Singleton:GetBundelName("home"))
end

-- The home screen: a date-time picker, a ring and an OK button that tells the picked time.
function App:ShowHome()
  local roots = SceneContent.Load(RAssetMap.Singleton:GetBundelName("home"))
  if not roots then
    LogUtils.LogWarning("demo: the home screen could not be loaded")
    return
  end
  local home = roots[1].transform
  LogUtils.Log("demo: the home screen " .. home.name .. " is up with " .. home.childCount .. " parts")
  local picker = home:Find("DateTime/Picker").gameObject:GetComponent("DatePicker")
  self.ok = home:Find("OK").gameObject:GetComponent("UIButtonExtension")
  self.ok.onClick:AddListener(function()
    LogUtils.Log("demo: OK pressed, the picker shows " .. picker:GetCurTime())
  end)
  LogUtils.Log("demo: the picker starts on " .. picker:GetCurTime())
end

function App:Start()
  local url = "http://127.0.0.1:9/demo/ping"
  local request = NetWorkManager.CreateMessage(HTTPMethods.Get, url,
    function(text) LogUtils.Log("demo: the server answered " .. text) end,
    function(err) LogUtils.LogWarning("demo: no server to ask") end)
  request:Send()
  self:ShowHome()
  local seconds = 0
  TimerManager.RegisterPermanent(1, function()
    LogUtils.Log("demo: " .. seconds .. " s")
    seconds = seconds + 1
    if seconds == 2 and self.ok then
      -- Nobody taps the headless player's screen: the demo presses OK itself.
      LogUtils.Log("demo: pressing OK")
      self.ok.onClick:Invoke()
    end
    if seconds > 3 then
      LogUtils.Log("demo: done, quitting")
      Client.NativePlugins.device:QuitApp()
    end
  end)
end
