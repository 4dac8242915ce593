-- The entry script of the end-to-end test: records what the host forwards and what the
-- shell's members give back.
events = {}
local function note(e) events[#events + 1] = e end

local App = class("SharedLibary.ClientApp", HotFixAbsClass)

function App:Instantiate(obj)
  note("Instantiate")
  local first = obj.datas[1]
  recordClass = obj.hotFixedClassName
  recordShape = tostring(#obj.datas) .. "/" .. tostring(first.objname) .. "/" .. tostring(obj.values)
  recordHasObject = first.o ~= nil and first.compoent ~= nil
end

function App:Awake()
  note("Awake")
  LogUtils.Log("entry awake")
  joined = StringUtils.LinkText("a", "b", nil, "c")
  combined = PathUtils.CombinePath("x", "y/", "/z")
  parsed = StringUtils.StringToInt("42")
  bad = StringUtils.StringToInt("x1")
  methodName = MethodManager.Singleton:GetMethodName()
  ticks = 0
  self.timer = TimerManager.Register(1, function(line)
    ticks = ticks + 1
    note("Timer")
  end, false)
end

function App:Start() note("Start") end
function App:Update() note("Update") end
function App:LateUpdate() note("LateUpdate") end
function App:OnDestory() note("OnDestory") end
