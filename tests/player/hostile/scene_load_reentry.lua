-- A component that loads its own bundle again from its Awake: the inner load is refused with a
-- named error while the outer one runs, one copy is made, and Unload removes it. The content is
-- written as the bundle's downloaded copy, which is found before the packaged one.
-- expect: reentry: inner load refused: the bundle "hostile_bundle" is being loaded
-- expect: reentry: 1 root(s), loaded during Awake: true
-- expect: reentry: after unload: gone, loaded: false
-- expect: [player] the app quit
-- reject: C stack overflow
-- args: --seconds 10
-- bundle: hostile_bundle
local App = class("SharedLibary.ClientApp", HotFixAbsClass)
local Reloader = class("Hostile.Reloader", HotFixAbsClass)

local refusal, loadedInAwake = "not tried", nil

local function WriteBundle(name, text)
  local temp = PathUtils.TempPath
  local archive = temp:sub(1, #temp - #"temp") .. "archive"
  local dir = PathUtils.CombinePath(archive, MethodManager.Singleton:GetMethodName(), GameConfig.Singleton.LocalVersion)
  PathUtils.DirectoryCreate(dir)
  FileUtils.WriteAllText(PathUtils.CombinePath(dir, name), text)
end

function Reloader:Awake()
  loadedInAwake = SceneContent.IsLoaded("hostile_bundle")
  local ok, err = pcall(SceneContent.Load, "hostile_bundle")
  if ok then
    refusal = "accepted"
  else
    local text = tostring(err)
    local at = text:find("the bundle", 1, true)
    refusal = "refused: " .. (at and text:sub(at) or text)
  end
end

function App:Awake()
  WriteBundle("hostile_bundle", [[{"sceneContent": 1, "objects": [{"name": "ReloadRoot", "components": [
    {"type": "BaseBehaviour", "fields": {"gameObjectList": {"hotFixedClassName": "Hostile.Reloader"}}}]}]}]])
  local roots = SceneContent.Load("hostile_bundle")
  LogUtils.Log("reentry: inner load " .. refusal)
  LogUtils.Log("reentry: " .. #roots .. " root(s), loaded during Awake: " .. tostring(loadedInAwake))
  self.frames = 0
end

function App:Update()
  self.frames = self.frames + 1
  if self.frames == 1 then
    SceneContent.Unload("hostile_bundle")
  elseif self.frames == 2 then
    LogUtils.Log("reentry: after unload: " .. (GameObject.Find("ReloadRoot") == nil and "gone" or "still there") ..
      ", loaded: " .. tostring(SceneContent.IsLoaded("hostile_bundle")))
    Client.NativePlugins.device:QuitApp()
  end
end
