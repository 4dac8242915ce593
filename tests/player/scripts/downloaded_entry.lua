-- The entry script that a hot-fix brings: says so, then quits.
local App = class("SharedLibary.ClientApp", HotFixAbsClass)
function App:Awake() LogUtils.Log("downloaded: running") end
function App:Start() Client.NativePlugins.device:QuitApp() end
