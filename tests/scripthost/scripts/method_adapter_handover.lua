-- The entry hands its own functions to host code: a timer, an HTTP request, a button's click
-- event and the dispatcher's listener list. Each callback notes what it was given.
clicks = 0
messageCount = 0

local App = class("SharedLibary.ClientApp", HotFixAbsClass)

function App:Awake()
  local line = TimerManager.Register(1, function(l)
    timerCalls = (timerCalls or 0) + 1
    timerLineId = l.LineId
  end, false)
  registeredLineId = line.LineId

  local request = NetWorkManager.CreateMessage(HTTPMethods.Get, Test.Scene.url,
    function(text) httpText = text end,
    function(err) httpError = err end)
  request:Send()

  Test.Scene.button.onClick:AddListener(function() clicks = clicks + 1 end)

  ClientMessageDisPatcher.Singleton.ClientCallBackAction:Add(function(message)
    messageCount = messageCount + 1
    firstMessage = firstMessage or message
  end)
end
