-- expect: clearing from OnDestory
-- expect: the OnDestory goes on after the clear
-- expect: [player] the app quit
-- reject: OnDestory runs twice
-- exit: 0
-- The entry's scene object is destroyed; its OnDestory clears the domain, which shuts the
-- hosts down from inside that very call.
local App = class("SharedLibary.ClientApp", HotFixAbsClass)
local gone = false
function App:Instantiate(record) self.host = record.datas[1].o end
function App:Start() GameObject.Destroy(self.host) end
function App:OnDestory()
  if gone then LogUtils.Log("OnDestory runs twice") end
  gone = true
  LogUtils.Log("clearing from OnDestory")
  Client.NativePlugins.device:QuitApp()
  MethodManager.Singleton:Clear()
  LogUtils.Log("the OnDestory goes on after the clear")
end
