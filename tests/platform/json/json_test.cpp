#include "platform/json/json.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace platform::json;

enum class Colour : int { Red = 0, Green = 1, Blue = 2 };

struct Item {
  std::string name;
  std::string md5;
  std::int64_t size = 0;
  ORLIMET_JSON_FIELDS(Item, name, md5, size)
};

struct Page {
  std::int32_t total = -7;
  std::optional<std::string> note;
  std::vector<Item> items;
  ORLIMET_JSON_FIELDS(Page, total, note, items)
};

struct Answer {
  std::int32_t code = 0;
  std::string msg = "unset";
  std::optional<Page> data;
  std::vector<std::shared_ptr<Item>> shared;
  std::map<std::string, std::int32_t> counts;
  Colour colour = Colour::Red;
  bool ok = false;
  float ratio = 0;
  double precise = 0;
  std::uint64_t id = 0;
  Value extra;
  ORLIMET_JSON_FIELDS(Answer, code, msg, data, shared, counts, colour, ok, ratio, precise, id, extra)
};

struct Aliased {
  std::int64_t LockId = 0;
  std::string label;
  static constexpr auto JsonFields() {
    return Fields(Field("LockId", &Aliased::LockId), ReadAlias("lockId", &Aliased::LockId),
                  Field("title", &Aliased::label));
  }
};

TEST(JsonRecords, WritesCompactInDeclarationOrderAndReadsBack) {
  Answer a;
  a.code = 3;
  a.msg = "h\u00e9 \"q\"";
  a.data = Page{2, std::nullopt, {{"a.bytes", "AB", 10}, {"b", "", -1}}};
  a.shared = {std::make_shared<Item>(Item{"s", "m", 5}), nullptr};
  a.counts = {{"x", 1}, {"y", 2}};
  a.colour = Colour::Blue;
  a.ok = true;
  a.ratio = 0.1f;
  a.precise = 0.25;
  a.id = std::numeric_limits<std::uint64_t>::max();
  a.extra = Value::parse(R"({"z":1,"a":[true,null]})");

  const std::string text = ToJson(a);
  EXPECT_EQ(text,
            "{\"code\":3,\"msg\":\"h\u00e9 \\\"q\\\"\",\"data\":{\"total\":2,\"note\":null,\"items\":"
            "[{\"name\":\"a.bytes\",\"md5\":\"AB\",\"size\":10},{\"name\":\"b\",\"md5\":\"\",\"size\":-1}]},"
            "\"shared\":[{\"name\":\"s\",\"md5\":\"m\",\"size\":5},null],\"counts\":{\"x\":1,\"y\":2},"
            "\"colour\":2,\"ok\":true,\"ratio\":0.1,\"precise\":0.25,\"id\":18446744073709551615,"
            "\"extra\":{\"z\":1,\"a\":[true,null]}}");

  auto back = FromJson<Answer>(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(ToJson(*back), text);
  ASSERT_EQ(back->shared.size(), 2u);
  EXPECT_EQ(back->shared[1], nullptr);
  EXPECT_FLOAT_EQ(back->ratio, 0.1f);
}

TEST(JsonRecords, SkipsUnknownKeysAtEveryLevelAndKeepsDefaultsOfAbsentOnes) {
  auto a = FromJson<Answer>(
      R"({"unknown":{"deep":[1,2]},"data":{"items":[{"name":"n","other":5}],"more":"x"},"code":9})");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->code, 9);
  EXPECT_EQ(a->msg, "unset");
  ASSERT_TRUE(a->data);
  EXPECT_EQ(a->data->total, -7);
  ASSERT_EQ(a->data->items.size(), 1u);
  EXPECT_EQ(a->data->items[0].name, "n");
  EXPECT_EQ(a->data->items[0].size, 0);
}

TEST(JsonRecords, NullEmptiesWhatCanBeEmptyAndFailsForNumbers) {
  auto a = FromJson<Answer>(R"({"msg":null,"data":null,"shared":null,"counts":null,"extra":null})");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->msg, "");
  EXPECT_FALSE(a->data);
  EXPECT_TRUE(a->shared.empty());
  EXPECT_TRUE(a->counts.empty());
  EXPECT_TRUE(a->extra.is_null());

  auto p = FromJson<Page>(R"({"note":null,"items":[null]})");
  ASSERT_TRUE(p);
  EXPECT_FALSE(p->note);
  ASSERT_EQ(p->items.size(), 1u);
  EXPECT_EQ(p->items[0].size, 0);

  EXPECT_FALSE(FromJson<Answer>("null"));
  EXPECT_FALSE(FromJson<Answer>("  null \n"));
}

TEST(JsonRecords, RejectsValuesOfTheWrongTypeAndNamesWhere) {
  struct Case {
    const char* text;
    const char* where;
  };
  const Case cases[] = {
      {R"({"code":"3"})", "code"},
      {R"({"code":null})", "code"},
      {R"({"code":1.5})", "code"},
      {R"({"code":3.0})", "code"},
      {R"({"code":2147483648})", "code"},
      {R"({"code":-2147483649})", "code"},
      {R"({"id":-1})", "id"},
      {R"({"id":18446744073709551616})", "id"},
      {R"({"ok":1})", "ok"},
      {R"({"ok":null})", "ok"},
      {R"({"colour":"Red"})", "colour"},
      {R"({"ratio":"0.5"})", "ratio"},
      {R"({"ratio":1e300})", "ratio"},
      {R"({"msg":5})", "msg"},
      {R"({"msg":{}})", "msg"},
      {R"({"data":[]})", "data"},
      {R"({"data":{"items":{}}})", "data.items"},
      {R"({"data":{"items":[{},{"size":"big"}]}})", "data.items[1].size"},
      {R"({"shared":[{"md5":false}]})", "shared[0].md5"},
      {R"({"counts":{"a":1,"b":"2"}})", "counts.b"},
      {R"([1,2])", ""},
      {R"("text")", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      FromJson<Answer>(c.text);
      ADD_FAILURE() << "no error";
    } catch (const JsonError& e) {
      EXPECT_EQ(e.where(), c.where);
      EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos);
    }
  }
}

TEST(JsonRecords, MalformedTextThrows) {
  const char* texts[] = {"", "   ", "{", "{\"code\":}", "nul", "{} x", "{\"a\" 1}", "[1,]", "{'a':1}",
                         "\"\xff\""};
  for (const char* t : texts) {
    SCOPED_TRACE(t);
    EXPECT_THROW(FromJson<Answer>(t), JsonError);
    EXPECT_THROW(Document::Parse(t), JsonError);
  }
}

TEST(JsonRecords, AliasFillsTheSameMemberAndIsNotWritten) {
  EXPECT_EQ(FromJson<Aliased>(R"({"lockId":42})")->LockId, 42);
  EXPECT_EQ(FromJson<Aliased>(R"({"LockId":7})")->LockId, 7);
  EXPECT_EQ(FromJson<Aliased>(R"({"LockId":7,"lockId":8})")->LockId, 8);
  Aliased a;
  a.LockId = 5;
  a.label = "t";
  EXPECT_EQ(ToJson(a), R"({"LockId":5,"title":"t"})");
  EXPECT_EQ(FromJson<Aliased>(R"({"label":"x"})")->label, "");
}

TEST(JsonRecords, TopLevelListsAndExtremeIntegers) {
  auto list = FromJson<std::vector<Item>>(R"([{"name":"a","size":9223372036854775807},
                                              {"name":"b","size":-9223372036854775808}])");
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[0].size, std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ((*list)[1].size, std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(ToJson(*list),
            R"([{"name":"a","md5":"","size":9223372036854775807},{"name":"b","md5":"","size":-9223372036854775808}])");
  EXPECT_EQ(ToJson(std::vector<Item>{}), "[]");
}

TEST(JsonRecords, WritingInvalidUtf8Throws) {
  Item i;
  i.name = "bad\xc3";
  EXPECT_THROW(ToJson(i), JsonError);
}

TEST(JsonDocument, IndexedAccessWalksByHand) {
  auto doc = Document::Parse(R"({"b":1,"a":{"list":[10,"x",true,null,2.5]},"n":-3,"big":18446744073709551615})");
  auto root = doc.Root();
  EXPECT_EQ(root.kind(), Kind::Object);
  EXPECT_EQ(root.Count(), 4u);
  EXPECT_EQ(root.KeyAt(0), "b");
  EXPECT_EQ(root.KeyAt(1), "a");
  EXPECT_EQ(root.KeyAt(9), "");
  EXPECT_TRUE(root.ValueAt(9).IsNull());

  auto list = doc["a"]["list"];
  EXPECT_EQ(list.kind(), Kind::Array);
  EXPECT_EQ(list.Count(), 5u);
  EXPECT_EQ(list[0].Integer(), 10);
  EXPECT_EQ(list[1].Text(), "x");
  EXPECT_EQ(list[2].Bool(), true);
  EXPECT_TRUE(list[3].IsNull());
  EXPECT_EQ(list[4].kind(), Kind::Float);
  EXPECT_EQ(list[4].Number(), 2.5);
  EXPECT_FALSE(list[4].Integer());

  // Missing and mistyped look-ups give null nodes and empty reads, never a throw.
  EXPECT_TRUE(list[5].IsNull());
  EXPECT_TRUE(list[-1].IsNull());
  EXPECT_TRUE(doc["missing"]["deeper"][0].IsNull());
  EXPECT_TRUE(list["key"].IsNull());
  EXPECT_EQ(doc["missing"].Count(), 0u);
  EXPECT_FALSE(list[1].Integer());
  EXPECT_FALSE(list[0].Text());
  EXPECT_FALSE(list[0].Bool());
  EXPECT_EQ(doc["n"].Integer(), -3);
  EXPECT_FALSE(doc["big"].Integer());
  EXPECT_EQ(doc["big"].Number(), 18446744073709551615.0);
  EXPECT_TRUE(root.Has("n"));
  EXPECT_FALSE(root.Has("z"));

  EXPECT_EQ(doc["a"].Dump(), R"({"list":[10,"x",true,null,2.5]})");
  EXPECT_EQ(doc["missing"].Dump(), "null");
  auto item = Document::Parse(R"({"x":{"name":"q","size":3}})")["x"].As<Item>();
  ASSERT_TRUE(item);
  EXPECT_EQ(item->size, 3);
}

}  // namespace

namespace {

// Nesting is bounded; brackets inside strings do not count.
TEST(JsonDepth, NestingBeyondTheBoundIsRefusedAndStringsDoNotCount) {
  using platform::json::kMaxDepth;
  auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  EXPECT_NO_THROW(platform::json::Parse(nested(kMaxDepth)));
  EXPECT_THROW(platform::json::Parse(nested(kMaxDepth + 1)), platform::json::JsonError);
  EXPECT_THROW(platform::json::Parse(R"({"x":)" + nested(75000) + R"(,"a":1})"), platform::json::JsonError);
  const std::string brackets = "\"" + std::string(1000, '[') + "\\\"{{{\"";
  EXPECT_EQ(platform::json::Parse("[" + brackets + "]")[0].get<std::string>().size(), 1004u);
}

}  // namespace

namespace {

// The library stops at a NUL and would hand back what came before it.
TEST(JsonText, BytesAfterANulAreRefused) {
  using namespace std::string_literals;
  for (const std::string& text : {"{}\0{\"x\":1}"s, "{\"a\":1}\0\0"s, "[1,\0 2]"s, "\0{}"s}) {
    try {
      Parse(text);
      ADD_FAILURE() << "accepted a text with a NUL at " << text.find('\0');
    } catch (const JsonError& e) {
      EXPECT_NE(std::string(e.what()).find("NUL byte at offset " + std::to_string(text.find('\0'))), std::string::npos)
          << e.what();
    }
  }
  // A lone terminating NUL, as a C string leaves it, is no part of the text.
  EXPECT_EQ(Parse("{\"a\":1}\0"s)["a"], 1);
  EXPECT_THROW(Parse("\0"s), JsonError);
}

// Repeated keys keep their first place and take the later value, in small objects and in
// objects wide enough to be read through a key index.
TEST(JsonText, RepeatedKeysKeepTheirPlaceAndTakeTheLaterValue) {
  for (int width : {3, 40}) {
    std::string text = "{";
    for (int i = 0; i < width; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    text += "\"k1\":{\"deep\":[1]},\"k0\":\"last\"}";
    Value v = Parse(text);
    SCOPED_TRACE(width);
    ASSERT_EQ(v.size(), static_cast<std::size_t>(width));
    EXPECT_EQ(Node(&v).KeyAt(0), "k0");
    EXPECT_EQ(v["k0"], "last");
    EXPECT_EQ(v["k1"]["deep"][0], 1);
    EXPECT_EQ(Node(&v).KeyAt(1), "k1");
  }
}

// An object of 300,000 members: the library's own builder for ordered_json scans the members
// read so far at each key. bench/scene_bench measures the parse.
TEST(JsonText, AWideObjectParsesWhole) {
  constexpr int kMembers = 300000;
  std::string text = "{";
  for (int i = 0; i < kMembers; ++i) text += (i ? ",\"m" : "\"m") + std::to_string(i) + "\":" + std::to_string(i);
  text += "}";
  Value v = Parse(text);
  ASSERT_EQ(v.size(), static_cast<std::size_t>(kMembers));
  EXPECT_EQ(v["m299999"], 299999);
  EXPECT_EQ(Node(&v).KeyAt(123456), "m123456");
}

}  // namespace
