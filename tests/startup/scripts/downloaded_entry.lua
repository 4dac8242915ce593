-- The entry script a hot-fix brings: says where it came from.
local App = class("SharedLibary.ClientApp", HotFixAbsClass)
function App:Awake() entrySource = "downloaded" end
