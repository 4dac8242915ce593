-- A component's OnDestory, run while its bundle is unloaded, creates a new object, destroys
-- one the script made, tries to place an object under its dying parent and loads the bundle again: the
-- unload finishes, the placement is refused with an error, and the new objects live on.
-- expect: destroy: OnDestory ran 1 time(s)
-- expect: destroy: placing under the dying parent refused: the new parent is being destroyed
-- expect: destroy: Parent gone, Victim gone, MadeInOnDestroy alive, reloaded: true
-- expect: [player] the app quit
-- reject: [Exception]
-- args: --seconds 10
-- bundle: hostile_bundle
local App = class("SharedLibary.ClientApp", HotFixAbsClass)
local Destroyer = class("Hostile.Destroyer", HotFixAbsClass)

local ends, placing, reloaded = 0, "not tried", nil

local function WriteBundle(name, text)
  local temp = PathUtils.TempPath
  local archive = temp:sub(1, #temp - #"temp") .. "archive"
  local dir = PathUtils.CombinePath(archive, MethodManager.Singleton:GetMethodName(), GameConfig.Singleton.LocalVersion)
  PathUtils.DirectoryCreate(dir)
  FileUtils.WriteAllText(PathUtils.CombinePath(dir, name), text)
end

function Destroyer:Instantiate(record) self.go = record.datas[1].o end
function Destroyer:OnDestory()
  ends = ends + 1
  if ends > 1 then return end  -- the reloaded copy's component ends with the app
  UIButtonExtension.CreateUIObject("MadeInOnDestroy", nil)
  GameObject.Destroy(GameObject.Find("Victim"))
  local ok, err = pcall(UIButtonExtension.CreateUIObject, "Orphan", self.go.transform.parent.gameObject)
  local text = tostring(err)
  local at = text:find("the new parent", 1, true)
  placing = ok and "accepted" or "refused: " .. (at and text:sub(at) or text)
  reloaded = SceneContent.Load("hostile_bundle") ~= nil
end

function App:Awake()
  WriteBundle("hostile_bundle", [[{"sceneContent": 1, "objects": [
    {"name": "Parent", "children": [
      {"name": "Child", "components": [{"type": "BaseBehaviour", "fields": {"gameObjectList": {"hotFixedClassName": "Hostile.Destroyer"}}}]},
      {"name": "Sibling"}]},
    {"name": "Elsewhere"}]}]])
  self.parent = SceneContent.Load("hostile_bundle")[1]
  UIButtonExtension.CreateUIObject("Victim", nil)
  self.frames = 0
end

function App:Update()
  self.frames = self.frames + 1
  if self.frames == 1 then
    SceneContent.Unload("hostile_bundle")
  elseif self.frames == 3 then
    LogUtils.Log("destroy: OnDestory ran " .. ends .. " time(s)")
    LogUtils.Log("destroy: placing under the dying parent " .. placing)
    local function state(name) return GameObject.Find(name) == nil and "gone" or "alive" end
    local parentGone = not pcall(function() return self.parent.name end)
    LogUtils.Log("destroy: Parent " .. (parentGone and "gone" or "alive") .. ", Victim " .. state("Victim") ..
      ", MadeInOnDestroy " .. state("MadeInOnDestroy") .. ", reloaded: " .. tostring(reloaded))
    Client.NativePlugins.device:QuitApp()
  end
end
