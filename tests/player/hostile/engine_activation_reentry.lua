-- A component waking inside a bundle's load adds 200 siblings to the children being woken,
-- deactivates and reactivates its parent, and wakes only once; the load goes on safely. The
-- content is written as the bundle's downloaded copy, which is found before the packaged one.
-- expect: reentry: Grower woke 1 time(s)
-- expect: reentry: Parent has 202 children, Last awake and active
-- expect: [player] the app quit
-- reject: [Exception]
-- args: --seconds 10
-- bundle: hostile_bundle
local App = class("SharedLibary.ClientApp", HotFixAbsClass)
local Grower = class("Hostile.Grower", HotFixAbsClass)
local Sleeper = class("Hostile.Sleeper", HotFixAbsClass)

local wakes, lastWoke = 0, false

local function WriteBundle(name, text)
  local temp = PathUtils.TempPath
  local archive = temp:sub(1, #temp - #"temp") .. "archive"
  local dir = PathUtils.CombinePath(archive, MethodManager.Singleton:GetMethodName(), GameConfig.Singleton.LocalVersion)
  PathUtils.DirectoryCreate(dir)
  FileUtils.WriteAllText(PathUtils.CombinePath(dir, name), text)
end

function Grower:Instantiate(record) self.go = record.datas[1].o end
function Grower:Awake()
  wakes = wakes + 1
  local parent = self.go.transform.parent.gameObject
  for i = 1, 200 do UIButtonExtension.CreateUIObject("Added" .. i, parent) end
  parent:SetActive(false)
  parent:SetActive(true)
end
function Sleeper:Awake() lastWoke = true end

function App:Awake()
  WriteBundle("hostile_bundle", [[{"sceneContent": 1, "objects": [{"name": "Parent", "children": [
    {"name": "Grower", "components": [{"type": "BaseBehaviour", "fields": {"gameObjectList": {"hotFixedClassName": "Hostile.Grower"}}}]},
    {"name": "Last", "components": [{"type": "BaseBehaviour", "fields": {"gameObjectList": {"hotFixedClassName": "Hostile.Sleeper"}}}]}]}]}]])
  local roots = SceneContent.Load("hostile_bundle")
  local parent = roots[1]
  local last = parent.transform:Find("Last").gameObject
  LogUtils.Log("reentry: Grower woke " .. wakes .. " time(s)")
  LogUtils.Log("reentry: Parent has " .. parent.transform.childCount .. " children, Last " ..
    (lastWoke and "awake" or "asleep") .. " and " .. (last.activeInHierarchy and "active" or "inactive"))
end

function App:Start() Client.NativePlugins.device:QuitApp() end
