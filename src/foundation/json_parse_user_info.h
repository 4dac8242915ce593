#pragma once
// The record of a paged list answer: a result code, an error message and a page of order
// rows. The JSON keys are the member names exactly.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/json.h"

namespace orlimet {

class JSONParseUserInfo {
 public:
  class Data {
   public:
    class Row {
     public:
      std::int32_t id = 0;
      std::string orderCode;
      std::int32_t paymentType = 0;
      // The one stored lock id; the key "lockId" (the server's) fills it too.
      std::int64_t LockId = 0;
      std::string username;
      std::string mobile;
      std::string address;
      std::string houseNo;
      std::string productCode;
      std::string preparedBy;
      std::string createTime;
      std::int32_t status = 0;
      std::string preparedByName;
      std::string approver;
      std::string approverName;
      std::string approvalTime;

      // A second name for LockId.
      std::int64_t lockId() const { return LockId; }
      void SetLockId(std::int64_t value) { LockId = value; }

      static constexpr auto JsonFields() {
        using platform::json::Field;
        return platform::json::Fields(
            Field("id", &Row::id), Field("orderCode", &Row::orderCode), Field("paymentType", &Row::paymentType),
            Field("LockId", &Row::LockId), Field("username", &Row::username), Field("mobile", &Row::mobile),
            Field("address", &Row::address), Field("houseNo", &Row::houseNo),
            Field("productCode", &Row::productCode), Field("preparedBy", &Row::preparedBy),
            Field("createTime", &Row::createTime), Field("status", &Row::status),
            Field("preparedByName", &Row::preparedByName), Field("approver", &Row::approver),
            Field("approverName", &Row::approverName), Field("approvalTime", &Row::approvalTime),
            platform::json::ReadAlias("lockId", &Row::LockId));
      }
    };

    std::int32_t total = 0;
    std::int32_t pageSize = 0;
    std::int32_t page = 0;
    std::int32_t records = 0;
    std::vector<Row> rows;
    ORLIMET_JSON_FIELDS(Data, total, pageSize, page, records, rows)
  };

  // A static text slot; nothing in the shell reads or writes it.
  static inline std::string json;

  std::int32_t resultCode = 0;
  std::string errMessage;
  std::optional<Data> data;
  ORLIMET_JSON_FIELDS(JSONParseUserInfo, resultCode, errMessage, data)

  // Maps an answer onto a new record, reading a null "lockId" as 111111111111111. A null or
  // malformed text, or a value the record cannot hold (null for a number included), throws
  // platform::json::JsonError after its message is written to the engine's log. The JSON
  // literal null gives nullopt.
  static std::optional<JSONParseUserInfo> GetUserInfo(const std::optional<std::string>& json);
};

}  // namespace orlimet
