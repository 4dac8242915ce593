#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/http/http_request.h"

using platform::http::HTTPRequestStates;
using platform::http::StateName;

TEST(HttpRequestStateNames, EveryStateHasOneNameAndOthersReadAsUnknown) {
  // A state added to the enum without a name would log (and reach the script) as "Unknown".
  std::set<std::string> seen;
  for (int s = static_cast<int>(HTTPRequestStates::Initial); s <= static_cast<int>(HTTPRequestStates::TimedOut); ++s) {
    std::string name = StateName(static_cast<HTTPRequestStates>(s));
    EXPECT_NE(name, "Unknown") << s;
    EXPECT_TRUE(seen.insert(name).second) << name;
  }
  EXPECT_STREQ(StateName(HTTPRequestStates::ConnectionTimedOut), "ConnectionTimedOut");
  EXPECT_STREQ(StateName(static_cast<HTTPRequestStates>(42)), "Unknown");
}
