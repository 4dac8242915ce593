/*
 * Pairs each bundle category with its text, so that a category's integer value indexes
 * kBundleTypeNames.
 */
#pragma once
// Bundle categories. Each member's name followed by "_" is a bundle-name prefix; the names are
// part of the asset map format.

#include <array>
#include <string_view>

namespace orlimet {

// Values run from 0 without gaps: shared is 0, levelmap is 25 and MAX, the last, is 54, the number
// of real categories. A new member goes before MAX, with its name at the same place in the table
// below.
enum class BundleType : int {
  shared, bstatic, bdynamic, start, loading, model, audioui, audiobgui, audiobglogin, audiobgmain,
  audiobgstart, audiobglevel, audiobglevel1, audiobglevel2, audiobglevel3, audiobglevel4, audiobglevel5,
  audiobglevel6, levelscene, levelscene1, levelscene2, levelscene3, levelscene4, levelscene5, levelscene6,
  levelmap, levelmap1, levelmap2, levelmap3, levelmap4, levelmap5, levelmap6, animbegin, animbegin1,
  animbegin2, animbegin3, animbegin4, animbegin5, animbegin6, animend, animend1, animend2, animend3,
  animend4, animend5, animend6, audiobggame, audiogame, gameui, mainui, codeclassui, loginui, levelui,
  airoomui, MAX
};

// The size is the 54 categories plus MAX. A name too many doesn't compile, but one too few leaves
// an empty string_view at the end. Both orders must agree: kBundleTypeNames[25] is "levelmap".
inline constexpr std::array<std::string_view, 55> kBundleTypeNames = {
    "shared", "bstatic", "bdynamic", "start", "loading", "model", "audioui", "audiobgui", "audiobglogin",
    "audiobgmain", "audiobgstart", "audiobglevel", "audiobglevel1", "audiobglevel2", "audiobglevel3",
    "audiobglevel4", "audiobglevel5", "audiobglevel6", "levelscene", "levelscene1", "levelscene2",
    "levelscene3", "levelscene4", "levelscene5", "levelscene6", "levelmap", "levelmap1", "levelmap2",
    "levelmap3", "levelmap4", "levelmap5", "levelmap6", "animbegin", "animbegin1", "animbegin2", "animbegin3",
    "animbegin4", "animbegin5", "animbegin6", "animend", "animend1", "animend2", "animend3", "animend4",
    "animend5", "animend6", "audiobggame", "audiogame", "gameui", "mainui", "codeclassui", "loginui",
    "levelui", "airoomui", "MAX"};

}  // namespace orlimet
