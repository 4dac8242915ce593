-- The packaged entry script of the launcher tests: says where it came from.
local App = class("SharedLibary.ClientApp", HotFixAbsClass)
function App:Awake() entrySource = "packaged" end
