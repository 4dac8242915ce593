-- A reparenting that would put an object under itself or under its own child is refused with
-- an error the script can catch, and the hierarchy stays as it was.
-- expect: cycle: refused the new parent is the object itself or one of its children
-- expect: self: refused the new parent is the object itself or one of its children
-- expect: tree: CycleA is a root, CycleB under CycleA, active
-- expect: [player] the app quit
-- reject: stack overflow
-- args: --seconds 10
local App = class("SharedLibary.ClientApp", HotFixAbsClass)

local function Try(what, fn)
  local ok, err = pcall(fn)
  local text = tostring(err)
  local at = text:find("the new parent", 1, true)
  LogUtils.Log(what .. ": " .. (ok and "accepted" or "refused " .. (at and text:sub(at) or text)))
end

function App:Awake()
  local a = UIButtonExtension.CreateUIObject("CycleA", nil)
  local b = UIButtonExtension.CreateUIObject("CycleB", a)
  Try("cycle", function() a.transform:SetParent(b.transform) end)
  Try("self", function() a.transform.parent = a.transform end)
  local root = a.transform.parent == nil and "CycleA is a root" or "CycleA has a parent"
  local under = b.transform.parent.name == "CycleA" and "CycleB under CycleA" or "CycleB moved"
  LogUtils.Log("tree: " .. root .. ", " .. under .. ", " .. (b.activeInHierarchy and "active" or "inactive"))
end

function App:Start() Client.NativePlugins.device:QuitApp() end
