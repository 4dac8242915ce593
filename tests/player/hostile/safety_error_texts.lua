-- expect: Transform.GetChild: ArgumentOutOfRangeError: Transform child out of bounds: -1 of 0
-- expect: TimerManager.UnRegister: ArgumentError: bad argument #1 (TimeLine or number expected, got string)
-- expect: MethodManager.StopCoroutine: ArgumentError: bad argument #1 (coroutine, function or Coroutine expected, got number)
-- expect: PathUtils.CombinePath: ArgumentError: bad argument #1 (at [2]: string expected, got boolean)
-- expect: [player] the app quit
-- reject: invalid_argument
-- reject: out_of_range
-- reject: shared_ptr
-- reject: #-1
-- exit: 0
-- Misused host members give errors the script can read: the member, a kind it knows, its own
-- argument numbers.
local App = class("SharedLibary.ClientApp", HotFixAbsClass)
local function try(f) local ok, e = pcall(f) LogUtils.LogError(tostring(e)) end
function App:Start()
  local box = UIButtonExtension.CreateUIElementRoot("Box", 10, 10)
  try(function() box.transform:GetChild(-1) end)
  try(function() TimerManager.UnRegister("x") end)
  try(function() MethodManager.Singleton:StopCoroutine(5) end)
  try(function() PathUtils.CombinePath({"a", true}) end)
  try(function() GameObject.Destroy(box.transform) end)
  try(function() box:AddComponent("NoSuchType") end)
  try(function() Tools.GetRandom(5, 1) end)
  Client.NativePlugins.device:QuitApp()
end
