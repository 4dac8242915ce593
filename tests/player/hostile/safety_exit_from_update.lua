-- expect: exiting from Update
-- expect: the Update goes on after the exit
-- expect: [player] the app quit
-- exit: 0
-- The entry shuts the script down from inside its own Update: that Update finishes, and the
-- host and the domain are let go after it returns.
local App = class("SharedLibary.ClientApp", HotFixAbsClass)
function App:Update()
  LogUtils.Log("exiting from Update")
  Client.NativePlugins.device:QuitApp()
  MethodManager.Singleton:OnExitMethod()
  self.after = {1, 2, 3}
  LogUtils.Log("the Update goes on after the exit")
end
