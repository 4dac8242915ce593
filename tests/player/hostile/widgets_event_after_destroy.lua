-- expect: kept event: UIButtonExtension.ButtonClickedEvent.AddListener: NullReferenceError: the UIButtonExtension.ButtonClickedEvent object has been destroyed with its button
-- expect: kept event invoked: UIButtonExtension.ButtonClickedEvent.Invoke: NullReferenceError: the UIButtonExtension.ButtonClickedEvent object has been destroyed with its button
-- expect: kept event given to another button: UIButtonExtension.onClick: NullReferenceError
-- expect: own event still runs
-- expect: [player] the app quit
-- reject: a listener ran after its button was destroyed
-- exit: 0
-- An event kept after its button was destroyed is gone with it: it takes no listener and
-- runs none, and no other button can take it. An event the script made itself lives on.
local App = class("SharedLibary.ClientApp", HotFixAbsClass)
local frames = 0
local kept, other, own, buttonObject

local function report(what, f)
  local ok, err = pcall(f)
  LogUtils.Log(what .. ": " .. (ok and "accepted" or tostring(err)))
end

function App:Awake()
  local canvas = UIButtonExtension.CreateNewUI()
  buttonObject = UIButtonExtension.CreateUIObject("button", canvas)
  local button = buttonObject:AddComponent("UIButtonExtension")
  other = UIButtonExtension.CreateUIObject("other", canvas):AddComponent("UIButtonExtension")
  kept = button.onClick
  kept:AddListener(function() LogUtils.Log("a listener ran after its button was destroyed") end)
  own = UIButtonExtension.ButtonClickedEvent.new()
  own:AddListener(function() LogUtils.Log("own event still runs") end)
  GameObject.Destroy(buttonObject)
end

function App:Update()
  frames = frames + 1
  if frames == 2 then
    report("kept event", function() kept:AddListener(function() LogUtils.Log("a listener ran after its button was destroyed") end) end)
    report("kept event invoked", function() kept:Invoke() end)
    report("kept event given to another button", function() other.onClick = kept end)
    report("kept event cleared", function() kept:RemoveAllListeners() end)
    own:Invoke()
  end
  if frames == 4 then Client.NativePlugins.device:QuitApp() end
end
