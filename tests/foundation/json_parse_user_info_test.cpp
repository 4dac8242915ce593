/*
 * Feeds JSON text to the user info parser and checks the mapped page of rows, the handling of null
 * lock ids, and the failures. A null lock id is patched in the text before parsing, because the
 * number field cannot hold null; it then reads as a fixed sentinel. Unparsable or ill-typed text
 * throws JsonError after one plain log line.
 */
#include "foundation/json_parse_user_info.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/engine_fixture.h"

namespace {

using orlimet::JSONParseUserInfo;
using platform::json::JsonError;

class UserInfoTest : public testing_support::EngineTest {};

TEST_F(UserInfoTest, MapsAPageOfRowsAndSkipsUnknownKeys) {
  // The unknown keys carry an object, an array, a bool and a null, so skipping has to step over
  // whole nested values and not just scalars.
  auto info = JSONParseUserInfo::GetUserInfo(R"({
    "resultCode": 200, "errMessage": "ok", "extra": {"nested": [1, 2]},
    "data": {"total": 31, "pageSize": 10, "page": 2, "records": 2, "unknownPage": true,
      "rows": [
        {"id": 7, "orderCode": "A-7", "paymentType": 1, "lockId": 42, "username": "li",
         "mobile": "13800000000", "address": "road", "houseNo": "3-1", "productCode": "P",
         "preparedBy": "u1", "createTime": "2024-01-02 03:04:05", "status": 2,
         "preparedByName": "Wang", "approver": "u2", "approverName": "Zhao",
         "approvalTime": "2024-01-03", "notARowKey": {"x": null}},
        {"id": 8, "LockId": 9}
      ]}})");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->resultCode, 200);
  EXPECT_EQ(info->errMessage, "ok");
  ASSERT_TRUE(info->data);
  EXPECT_EQ(info->data->total, 31);
  EXPECT_EQ(info->data->page, 2);
  ASSERT_EQ(info->data->rows.size(), 2u);
  const auto& row = info->data->rows[0];
  EXPECT_EQ(row.LockId, 42);
  // The field and the accessor show the same number, and the second row shows that the key LockId
  // fills it as well as lockId.
  EXPECT_EQ(row.lockId(), 42);
  EXPECT_EQ(row.orderCode, "A-7");
  EXPECT_EQ(row.status, 2);
  EXPECT_EQ(row.approvalTime, "2024-01-03");
  EXPECT_EQ(info->data->rows[1].lockId(), 9);
  // Text keys missing from a row leave an empty string.
  EXPECT_EQ(info->data->rows[1].username, "");
}

TEST_F(UserInfoTest, ANullLockIdReadsAsTheSentinel) {
  auto info = JSONParseUserInfo::GetUserInfo(
      R"({"data":{"rows":[{"id":1,"lockId":null},{"id":2,"lockId":null}]}})");
  ASSERT_TRUE(info);
  ASSERT_EQ(info->data->rows.size(), 2u);
  for (const auto& row : info->data->rows) {
    EXPECT_EQ(row.LockId, 111111111111111);
    EXPECT_EQ(row.lockId(), 111111111111111);
  }
  auto row = info->data->rows[0];
  row.SetLockId(5);
  EXPECT_EQ(row.LockId, 5);
}

// 400,000 rows with a null lock id (9 MB): the patch is one pass over the text; a replace in
// place per copy moved the rest of the text each time.
TEST_F(UserInfoTest, EveryNullLockIdOfALargePageIsPatched) {
  constexpr int kRows = 400000;
  std::string text = R"({"resultCode":200,"data":{"rows":[)";
  for (int i = 0; i < kRows; ++i) text += (i ? "," : "") + std::string(R"({"id":)") + std::to_string(i) + R"(,"lockId":null})";
  // The last row has a real lock id after 400,000 patched ones, so it shows that the text behind
  // the final replacement is carried over intact.
  text += R"(,{"id":-1,"lockId":7}]}})";
  auto info = JSONParseUserInfo::GetUserInfo(text);
  ASSERT_TRUE(info);
  ASSERT_EQ(info->data->rows.size(), static_cast<std::size_t>(kRows) + 1);
  EXPECT_EQ(info->data->rows[0].LockId, 111111111111111);
  // Ids equal row positions, so a dropped or shifted row would show here.
  EXPECT_EQ(info->data->rows[kRows - 1].id, kRows - 1);
  EXPECT_EQ(info->data->rows[kRows - 1].LockId, 111111111111111);
  EXPECT_EQ(info->data->rows[kRows].LockId, 7);
}

TEST_F(UserInfoTest, ANullPageIsKept) {
  auto info = JSONParseUserInfo::GetUserInfo(R"({"resultCode":500,"errMessage":null,"data":null})");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->resultCode, 500);
  // A null page leaves data unset while the result code still gets through, so callers must test
  // data before using it. The bare text null yields no object at all and does not throw.
  EXPECT_FALSE(info->data);
  EXPECT_FALSE(JSONParseUserInfo::GetUserInfo("null"));
}

TEST_F(UserInfoTest, BadAnswersThrowAfterAPlainLogLine) {
  // The patch matches "lockId":null without a space; with a space after the colon, the null
  // reaches the number field and throws. Other null numbers, such as status, are not patched, and
  // a quoted "200" is not accepted as a number.
  const std::optional<std::string> cases[] = {
      std::nullopt,
      "",
      "not json",
      R"({"resultCode":200,)",
      R"({"resultCode":null})",
      R"({"data":{"rows":[{"id":1,"lockId": null}]}})",
      R"({"data":{"rows":[{"status":null}]}})",
      R"({"data":{"rows":{}}})",
      R"({"resultCode":"200"})",
  };
  for (const auto& text : cases) {
    SCOPED_TRACE(text.value_or("<null>"));
    log->Clear();
    EXPECT_THROW(JSONParseUserInfo::GetUserInfo(text), JsonError);
    ASSERT_EQ(log->lines().size(), 1u);
    EXPECT_EQ(log->lines()[0].type, platform::engine::LogType::Log);
    // Lines written through LogUtils carry this tag, so its absence shows that the parser logs
    // straight to the engine.
    EXPECT_EQ(log->lines()[0].condition.find("[ClientLog]"), std::string::npos);
  }
}

}  // namespace
