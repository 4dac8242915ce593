-- The entry hands its own functions to host code: a timer, an HTTP request, a button's click
-- event, an event trigger and the dispatcher's listener list. Each callback notes what it got.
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

  local button = Test.Scene.button
  button.onClick:AddListener(function() clicks = clicks + 1 end)
  HotFixAbsClass.ListenerEvent(Test.Scene.buttonObject, EventTriggerType.PointerClick, function(eventData)
    eventData:Use()
    triggerCalls = (triggerCalls or 0) + 1
  end)

  ClientMessageDisPatcher.Singleton.ClientCallBackAction:Add(function(message)
    messageCount = messageCount + 1
    firstMessage = firstMessage or message
  end)
end
