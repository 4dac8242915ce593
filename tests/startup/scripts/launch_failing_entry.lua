-- The entry of a set that fails as it starts; mode.txt of the same set says where. Before
-- that it leaves in the shell what a script may leave there: a permanent timer, a request
-- under way, a message listener, a finaliser, and from its entry a routine, each of which
-- says when it runs.
entrySource = "failing"
local mode = FileUtils.ReadAllText(MethodManager.GetResPath("mode.txt"))
local stallUrl = FileUtils.ReadAllText(MethodManager.GetResPath("stall.txt"))

local function mark(what) LogUtils.LogError("the failed set ran: " .. what) end

TimerManager.RegisterPermanent(1, function() mark("timer") end)
NetWorkManager.CreateMessage(HTTPMethods.Get, stallUrl, function(text) mark("request") end,
                             function(why) mark("request") end):Send()
ClientMessageDisPatcher.Singleton.ClientCallBackAction:Add(function(text) mark("listener") end)
keptWithFinaliser = setmetatable({}, {__gc = function() mark("finaliser") end})

if mode == "load" then error("the set failed as it loaded") end
if mode == "hang" then while true do end end

local App = class("SharedLibary.ClientApp", HotFixAbsClass)
function App:Awake()
  MethodManager.Singleton:DoCoroutine(coroutine.create(function()
    while true do
      mark("routine")
      coroutine.yield()
    end
  end))
  if mode == "awake" then error("the entry failed in Awake") end
end
function App:Start()
  if mode == "start" then error("the entry failed in Start") end
end
function App:Update() mark("update") end
function App:OnDestory() mark("OnDestory") end
