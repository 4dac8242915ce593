-- expect: circle segements 10000 fill 100.0
-- expect: circle segements 0 fill -100.0
-- expect: circle fill that is no number 0.0
-- expect: label 1999
-- expect: the item index must be from 0 to 9999, got 2147483647
-- expect: the item index must be from 0 to 9999, got -2147483648
-- expect: the column must be from 0 to 5, got 2147483647
-- expect: picker 1971-01-01 00:00:00
-- expect: tape stop 1023 0 0 1, stop 1024 1 1 1
-- expect: [player] the app quit
-- exit: 0
-- Widget fields set far beyond any screen are held at their bounds; the circle is drawn
-- with them for a few frames, and a label asked for past the picker's items is refused.
local App = class("SharedLibary.ClientApp", HotFixAbsClass)
local frames = 0
local circle, ring, picker, tape

local function refused(f, ...)
  local ok, err = pcall(f, ...)
  LogUtils.Log(ok and "not refused" or tostring(err))
end

function App:Awake()
  local canvas = UIButtonExtension.CreateNewUI()
  circle = UIButtonExtension.CreateUIElementRoot("disc", 100, 100)
  UIButtonExtension.SetParentAndAlign(circle, canvas)
  circle = circle:AddComponent("CircleImage")
  circle.segements = 100000000
  circle.FillPercent = 1e30
  ring = UIButtonExtension.CreateUIObject("ring", canvas):AddComponent("CircleImage")
  ring.fill = false
  ring.segements = -2147483648
  ring.fillPercent = -1e30
  picker = UIButtonExtension.CreateUIObject("picker", canvas):AddComponent("DatePicker")
  tape = UIButtonExtension.CreateUIObject("tape", canvas):AddComponent("ColoredTape")
  local stops = {}
  for i = 1, 5000 do stops[i] = Color.new(i % 2, 0, 1) end
  tape:SetColors(stops)
end

function App:Update()
  frames = frames + 1
  if frames == 3 then
    LogUtils.Log("circle segements " .. circle.segements .. " fill " .. string.format("%.1f", circle.fillPercent))
    LogUtils.Log("circle segements " .. ring.segements .. " fill " .. string.format("%.1f", ring.fillPercent))
    ring.fillPercent = 0 / 0
    LogUtils.Log("circle fill that is no number " .. string.format("%.1f", ring.fillPercent))
    LogUtils.Log("label " .. picker:GetText(0, 28))
    refused(picker.GetText, picker, 0, 2147483647)
    refused(picker.GetText, picker, 2, -2147483648)
    refused(picker.GetText, picker, 2147483647, 0)
    LogUtils.Log("picker " .. picker:GetCurTime())
    local last, beyond = tape:GetColor(1023), tape:GetColor(1024)
    LogUtils.Log(string.format("tape stop 1023 %g %g %g, stop 1024 %g %g %g", last.r, last.g, last.b,
                               beyond.r, beyond.g, beyond.b))
  end
  if frames == 5 then Client.NativePlugins.device:QuitApp() end
end
