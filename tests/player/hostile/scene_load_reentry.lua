-- A component that loads its own bundle again from its Awake: the inner load is refused with a
-- named error while the outer one runs, one copy is made, and Unload removes it. The content is
-- written as the bundle's downloaded copy, which is found before the packaged one.
-- expect: reentry: inner load refused: the bundle "mainui_demo" is being loaded
-- expect: reentry: 1 root(s), loaded during Awake: true
-- expect: reentry: after unload: gone, loaded: false
-- expect: [player] the app quit
-- reject: C stack overflow
-- args: --seconds 10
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
  loadedInAwake = SceneContent.IsLoaded("mainui_demo")
  local ok, err = pcall(SceneContent.Load, "mainui_demo")
  if ok then
    refusal = "accepted"
  else
    local text = tostring(err)
    local at = text:find("the bundle", 1, true)
    refusal = "refused: " .. (at and text:sub(at) or text)
  end
end

function App:Awake()
  WriteBundle("mainui_demo", [[{"sceneContent": 1, "objects": [{"name": "ReloadRoot", "components": [
    {"type": "BaseBehaviour", "fields": {"gameObjectList": {"hotFixedClassName": "Hostile.Reloader"}}}]}]}]])
  local roots = SceneContent.Load("mainui_demo")
  LogUtils.Log("reentry: inner load " .. refusal)
  LogUtils.Log("reentry: " .. #roots .. " root(s), loaded during Awake: " .. tostring(loadedInAwake))
  self.frames = 0
end

function App:Update()
  self.frames = self.frames + 1
  if self.frames == 1 then
    SceneContent.Unload("mainui_demo")
  elseif self.frames == 2 then
    LogUtils.Log("reentry: after unload: " .. (GameObject.Find("ReloadRoot") == nil and "gone" or "still there") ..
      ", loaded: " .. tostring(SceneContent.IsLoaded("mainui_demo")))
    Client.NativePlugins.device:QuitApp()
  end
end
