/*
 * Builds the constant zones from host names in the build settings: Region fills one Zone per
 * region, and HostList cuts the comma-separated upload hosts apart. The constants are built during
 * static initialisation, so a static initialiser in another source file must not count on them
 * being ready.
 */
#include "upload/zone.h"

#include <string_view>

#include "build_settings.h"

namespace orlimet::Skyvault {

namespace {

// Empty entries are dropped and spaces are kept: "a,,b," gives "a" and "b". Empty text gives an
// empty list.
std::vector<std::string> HostList(std::string_view commaSeparated) {
  std::vector<std::string> hosts;
  std::size_t start = 0;
  while (start <= commaSeparated.size()) {
    std::size_t comma = commaSeparated.find(',', start);
    // The end of the text stands in for the missing last comma; start then moves past the size and
    // ends the loop.
    if (comma == std::string_view::npos) comma = commaSeparated.size();
    if (comma > start) hosts.emplace_back(commaSeparated.substr(start, comma - start));
    start = comma + 1;
  }
  return hosts;
}

// The six parameters share one type, so a swapped pair still compiles. Both upload lists are set
// even when empty, never null.
Zone Region(const char* rs, const char* rsf, const char* api, const char* iovip, const char* srcUp,
            const char* cdnUp) {
  Zone z;
  z.RsHost = rs;
  z.RsfHost = rsf;
  z.ApiHost = api;
  z.IovipHost = iovip;
  z.SrcUpHosts = HostList(srcUp);
  z.CdnUpHosts = HostList(cdnUp);
  return z;
}

namespace bs = build_settings;

}  // namespace

const Zone Zone::ZONE_CN_East = Region(bs::kSkyvaultCnEastRsHost, bs::kSkyvaultCnEastRsfHost, bs::kSkyvaultCnEastApiHost,
                                       bs::kSkyvaultCnEastIovipHost, bs::kSkyvaultCnEastSrcUpHosts,
                                       bs::kSkyvaultCnEastCdnUpHosts);
const Zone Zone::ZONE_CN_North =
    Region(bs::kSkyvaultCnNorthRsHost, bs::kSkyvaultCnNorthRsfHost, bs::kSkyvaultCnNorthApiHost,
           bs::kSkyvaultCnNorthIovipHost, bs::kSkyvaultCnNorthSrcUpHosts, bs::kSkyvaultCnNorthCdnUpHosts);
const Zone Zone::ZONE_CN_South =
    Region(bs::kSkyvaultCnSouthRsHost, bs::kSkyvaultCnSouthRsfHost, bs::kSkyvaultCnSouthApiHost,
           bs::kSkyvaultCnSouthIovipHost, bs::kSkyvaultCnSouthSrcUpHosts, bs::kSkyvaultCnSouthCdnUpHosts);
const Zone Zone::ZONE_US_North =
    Region(bs::kSkyvaultUsNorthRsHost, bs::kSkyvaultUsNorthRsfHost, bs::kSkyvaultUsNorthApiHost,
           bs::kSkyvaultUsNorthIovipHost, bs::kSkyvaultUsNorthSrcUpHosts, bs::kSkyvaultUsNorthCdnUpHosts);
const Zone Zone::ZONE_AS_Singapore =
    Region(bs::kSkyvaultAsSingaporeRsHost, bs::kSkyvaultAsSingaporeRsfHost, bs::kSkyvaultAsSingaporeApiHost,
           bs::kSkyvaultAsSingaporeIovipHost, bs::kSkyvaultAsSingaporeSrcUpHosts, bs::kSkyvaultAsSingaporeCdnUpHosts);

}  // namespace orlimet::Skyvault
