-- A chain 150,000 objects deep (deeper than a recursion on the stack reaches), built
-- bottom-up (each new object becomes the parent of the old root), is switched off and on,
-- given a layer, searched, refused as its own child, given a leaf at the bottom and
-- destroyed; then a chain of 30,000 labels under a canvas is drawn for two frames: each step
-- ends quickly and nothing overflows.
-- expect: chain: top off, bottom inactive; top on, bottom active
-- expect: chain: found the bottom, cycle refused, leaf active
-- expect: chain: destroyed
-- expect: labels: drawn twice
-- expect: [player] the app quit
-- reject: [Exception]
-- reject: stack overflow
-- args: --seconds 25
local App = class("SharedLibary.ClientApp", HotFixAbsClass)

local depth = 150000

function App:Awake()
  local bottom = UIButtonExtension.CreateUIObject("n0", nil)
  local top = bottom
  for i = 1, depth - 1 do
    local n = UIButtonExtension.CreateUIObject("n" .. i, nil)
    top.transform.parent = n.transform
    top = n
  end

  top:SetActive(false)
  local off = bottom.activeInHierarchy
  top:SetActive(true)
  LogUtils.Log("chain: top off, bottom " .. (off and "active" or "inactive") .. "; top on, bottom " ..
    (bottom.activeInHierarchy and "active" or "inactive"))

  UIButtonExtension.SetLayerRecursively(top, 5)
  local steps = {}
  for i = depth - 2, 0, -1 do steps[#steps + 1] = "n" .. i end
  local found = top.transform:Find(table.concat(steps, "/"))
  local refused = not pcall(function() top.transform.parent = bottom.transform end)
  local leaf = UIButtonExtension.CreateUIObject("leaf", bottom)
  LogUtils.Log("chain: " .. (found and found.name == "n0" and "found the bottom" or "lost the bottom") .. ", " ..
    (refused and "cycle refused" or "cycle accepted") .. ", leaf " ..
    (leaf.activeInHierarchy and "active" or "inactive"))

  GameObject.Destroy(top)
  self.leaf = leaf

  local canvas = UIButtonExtension.CreateUIElementRoot("Canvas", 100, 100)
  canvas:AddComponent("Canvas")
  local labels = UIButtonExtension.CreateUIText("l0", "x", nil)
  for i = 1, 29999 do
    local n = UIButtonExtension.CreateUIText("l" .. i, "x", nil)
    labels.transform.parent = n.transform
    labels = n
  end
  labels.transform.parent = canvas.transform
end

function App:Start()
  LogUtils.Log("chain: " .. (tostring(self.leaf) == "null" and "destroyed" or "still there"))
end

local frames = 0
function App:Update()
  frames = frames + 1
  if frames == 3 then
    LogUtils.Log("labels: drawn twice")
    Client.NativePlugins.device:QuitApp()
  end
end
