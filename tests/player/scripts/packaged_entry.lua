-- The packaged entry script of the player's runs: a debug line, an error line, then it quits.
local App = class("SharedLibary.ClientApp", HotFixAbsClass)
function App:Awake()
  LogUtils.Log("packaged: running")
  LogUtils.LogError("packaged: an error line")
end
function App:Start() Client.NativePlugins.device:QuitApp() end
