-- A packaged entry script that reads a data file of the content: data it cannot use makes
-- it raise as it loads, as a real product's script would on a broken table.
if FileUtils.ReadAllText(MethodManager.GetResPath("a.txt")) == "poisoned a" then
  error("the packaged entry cannot use this a.txt")
end
local App = class("SharedLibary.ClientApp", HotFixAbsClass)
function App:Awake() entrySource = "packaged" end
