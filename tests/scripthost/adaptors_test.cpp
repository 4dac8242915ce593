#include <gtest/gtest.h>

#include <string>

#include "script_host_fixture.h"
#include "scripthost/comparer_adapters.h"
#include "scripthost/hot_fix_abs_class.h"

namespace {

using namespace orlimet;
using platform::script::ScriptObject;
using scripthost_test::ScriptHostTest;

class AdaptorTest : public ScriptHostTest {
 protected:
  std::shared_ptr<HotFixAbsClass> Make(const std::string& cls) {
    return MethodManager::Singleton()->AppDomain()->CreateInstance<HotFixAbsClass>(cls);
  }
  long long Count(const std::string& name) { return Global(name).IsNil() ? 0 : Global(name).AsInteger(); }
};

const char kScript[] = R"(
local function bump(name) _G[name] = (_G[name] or 0) + 1 end

local Plain = class("T.Plain", HotFixAbsClass)
function Plain:Instantiate(obj) bump("plainInstantiate") end

local Base = class("T.Base", HotFixAbsClass)
function Base:Update() bump("baseCalls") HotFixAbsClass.Update(self) end

local Failing = class("T.Failing", HotFixAbsClass)
function Failing:Update() bump("failingCalls") if failingCalls == 1 then error("first frame fails") end end

local Named = class("T.Named", HotFixAbsClass)
function Named:ToString() return "I am named" end

local Cmp = class("T.Cmp", IEqualityComparer)
function Cmp:Equals(x, y) return x.id == y.id end
local NoHash = class("T.NoHash", IEqualityComparer)
local BadEquals = class("T.BadEquals", IEqualityComparer)
function BadEquals:Equals(x, y) return 1 end
function BadEquals:GetHashCode(x) return nil end
local Order = class("T.Order", IComparer)
function Order:Compare(x, y) return x.id - y.id end
local Ranked = class("T.Ranked", IComparable)
function Ranked:CompareTo(other) return 5 - other.id end
function Ranked:Equals(x, y) return x.id == y.id end
function Ranked:GetHashCode(x) return x.id * 7 end
local Unranked = class("T.Unranked", IComparable)
local Item = class("T.Item")
function Item:ctor(id) self.id = id end
)";

TEST_F(AdaptorTest, MissingMethodsDoNothingAndAreLookedUpAgain) {
  InitScript(kScript);
  auto plain = Make("T.Plain");
  ASSERT_TRUE(plain);
  plain->Instantiate(std::make_shared<HotFixedObject>());
  plain->Awake();
  plain->Update();
  EXPECT_EQ(Count("plainInstantiate"), 1);
  // A method the class gains later is found by the next call.
  MethodManager::Singleton()->AppDomain()->Execute("function T.Plain:Update() plainUpdates = (plainUpdates or 0) + 1 end");
  plain->Update();
  EXPECT_EQ(Count("plainUpdates"), 1);
}

TEST_F(AdaptorTest, BaseCallRunsOnceAndAFailureDoesNotLatchTheGuard) {
  InitScript(kScript);
  auto base = Make("T.Base");
  base->Update();
  base->Update();
  EXPECT_EQ(Count("baseCalls"), 2);
  auto failing = Make("T.Failing");
  EXPECT_THROW(failing->Update(), platform::script::ScriptError);
  failing->Update();  // called again: the guard was cleared when the error left
  failing->Update();
  EXPECT_EQ(Count("failingCalls"), 3);
}

TEST_F(AdaptorTest, ToStringIsTheScriptsOwnTextOrTheClassName) {
  InitScript(kScript);
  EXPECT_EQ(Make("T.Named")->ToString(), "I am named");
  EXPECT_EQ(Make("T.Plain")->ToString(), "T.Plain");
}

TEST_F(AdaptorTest, ComparersForwardWithDefaultsAndExactResults) {
  InitScript(kScript);
  auto d = MethodManager::Singleton()->AppDomain();
  auto item = [&](int id) { return d->Execute("return T.Item.new(" + std::to_string(id) + ")").ref(); };
  ScriptObject a(item(1)), a2(item(1)), b(item(2));
  auto cmp = d->CreateInstance<IEqualityComparer<ScriptObject>>("T.Cmp");
  ASSERT_TRUE(cmp);
  EXPECT_TRUE(cmp->Equals(a, a2));
  EXPECT_FALSE(cmp->Equals(a, b));
  EXPECT_EQ(cmp->GetHashCode(a), 0);  // no GetHashCode
  auto noHash = d->CreateInstance<IEqualityComparer<ScriptObject>>("T.NoHash");
  EXPECT_FALSE(noHash->Equals(a, a));  // no Equals: every pair unequal
  // A method missing at the first call stays missing for that adaptor.
  d->Execute("function T.NoHash:Equals(x, y) return true end");
  EXPECT_FALSE(noHash->Equals(a, a));
  auto bad = d->CreateInstance<IEqualityComparer<ScriptObject>>("T.BadEquals");
  EXPECT_THROW(bad->Equals(a, b), platform::script::InvalidCastError);
  EXPECT_THROW(bad->GetHashCode(a), platform::script::NullReferenceError);
  auto order = d->CreateInstance<IComparer<ScriptObject>>("T.Order");
  EXPECT_LT(order->Compare(a, b), 0);
  EXPECT_EQ(order->Compare(b, a), 1);
}

// The adaptor made for a script object handed to a host member lives for the whole call.
TEST_F(AdaptorTest, HostMemberCalledOnAScriptObjectReachesTheScriptsMethod) {
  InitScript(kScript);
  auto d = MethodManager::Singleton()->AppDomain();
  auto v = d->Execute(R"(
    local results = {}
    for i = 1, 20 do
      local order = T.Order.new()
      results[#results + 1] = IComparer.Compare(order, T.Item.new(i), T.Item.new(i + 3))
    end
    collectgarbage()
    for _, r in ipairs(results) do if r ~= -3 then return r end end
    return -3)");
  EXPECT_EQ(v.AsInteger(), -3);
}

TEST_F(AdaptorTest, ComparablesForwardCompareToAndTheEqualityMethodsBesideIt) {
  InitScript(kScript);
  auto d = MethodManager::Singleton()->AppDomain();
  auto item = [&](int id) { return d->Execute("return T.Item.new(" + std::to_string(id) + ")").ref(); };
  ScriptObject a(item(1)), a2(item(1)), b(item(2));
  using Adaptor = IComparableAdapter<ScriptObject>::Adaptor;
  auto ranked = std::dynamic_pointer_cast<Adaptor>(d->CreateInstance<IComparable<ScriptObject>>("T.Ranked"));
  ASSERT_TRUE(ranked);
  EXPECT_EQ(ranked->CompareTo(b), 3);
  EXPECT_TRUE(ranked->Equals(a, a2));
  EXPECT_FALSE(ranked->Equals(a, b));
  EXPECT_EQ(ranked->GetHashCode(b), 14);
  auto unranked = std::dynamic_pointer_cast<Adaptor>(d->CreateInstance<IComparable<ScriptObject>>("T.Unranked"));
  ASSERT_TRUE(unranked);
  EXPECT_EQ(unranked->CompareTo(b), 0);
  EXPECT_FALSE(unranked->Equals(a, a));
  EXPECT_EQ(unranked->GetHashCode(a), 0);
}

}  // namespace

namespace {

TEST_F(AdaptorTest, ScriptKeepsComparerObjectsInAHashSet) {
  InitScript(kScript);
  auto v = MethodManager::Singleton()->AppDomain()->Execute(R"(
    local set = ComparerHashSet.new()
    local a, b = T.Cmp.new(), T.NoHash.new()
    local out = {}
    out[#out + 1] = tostring(set:Add(a)) .. tostring(set:Add(a)) .. tostring(set:Add(b))
    out[#out + 1] = tostring(set:Contains(a)) .. set.Count
    local arr = set:ToArray()
    out[#out + 1] = tostring(arr[1] == a and arr[2] == b)
    out[#out + 1] = tostring(set:Remove(a)) .. tostring(set:Remove(a)) .. set.Count
    local seen = 0
    for _, x in ipairs(set:ToArray()) do if x == b then seen = seen + 1 end end
    out[#out + 1] = seen
    set:Clear()
    out[#out + 1] = set.Count
    return table.concat(out, ",")
  )");
  EXPECT_EQ(v.AsString(), "truefalsetrue,true2,true,truefalse1,1,0");
}

TEST_F(AdaptorTest, ScriptWritesTheRecordsEntries) {
  InitScript(R"(
    function rewrite(obj)
      obj.datas[1].o = nil
      local extra = HotFixedObject.HotFixedData.new()
      extra.objname = "extra"
      local list = obj.datas
      list[#list + 1] = extra
      obj.datas = list
    end
  )");
  auto record = std::make_shared<HotFixedObject>();
  auto first = std::make_shared<HotFixedObject::HotFixedData>();
  first->o = platform::engine::GameObject::Create("first");
  record->datas = std::vector<std::shared_ptr<HotFixedObject::HotFixedData>>{first};
  auto fn = MethodManager::Singleton()->AppDomain()->Execute("return rewrite");
  platform::script::ScriptFunction(fn.ref(), nullptr).Call<void>(record);
  EXPECT_FALSE(first->o);  // the entry itself, not a copy
  ASSERT_EQ(record->datas->size(), 2u);
  EXPECT_EQ((*record->datas)[0], first);
  EXPECT_EQ((*record->datas)[1]->objname.value_or(""), "extra");
}

}  // namespace
