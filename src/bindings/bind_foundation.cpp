/*
 * Registers the foundation classes with a script domain, so that scripts reach logging, text,
 * paths, files, timers, tools and constants by name. BindFoundation is the entry point and passes
 * the same domain through five private helpers, one for each group. Where a C++ signature suits
 * the script, its function pointer is bound directly; where nil or a variable number of arguments
 * may arrive, a small lambda converts them first. The helpers keep no state of their own, since
 * what they produce lives in the domain.
 */
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "bindings/bindings.h"
#include "foundation/file_utils.h"
#include "foundation/global.h"
#include "foundation/log_utils.h"
#include "foundation/path_utils.h"
#include "foundation/show_log.h"
#include "foundation/string_utils.h"
#include "foundation/time_line.h"
#include "foundation/timer_manager.h"
#include "foundation/tools.h"
#include "foundation/xml_element.h"
#include "platform/engine/color32.h"
#include "platform/script/binder.h"
#include "scripthost/foundation_callbacks.h"

namespace orlimet {

using platform::script::Defaults;
using platform::script::Pick;
using platform::script::ScriptDomain;
using platform::script::TextOf;
using platform::script::VarArgs;

namespace {

// Keeps null apart from empty text: a null TextOf becomes nullopt, while an empty one becomes an
// optional holding "". The text is copied, so the result does not depend on the TextOf.
std::optional<std::string> OptionalText(const TextOf& t) {
  return t.isNull ? std::nullopt : std::optional<std::string>(t.text);
}

// A text parameter that the script may leave nil (a field its JSON answer lacks). The members
// below take nil as a null text: like the empty text where null and empty give the same fixed
// result, and as "no such file or folder" for the readers and removers.
using NullableText = std::optional<std::string_view>;
// Folds nil and "" into the same empty view. The view does not own its characters, so it must not
// be used after the text behind the argument is gone.
std::string_view OrEmpty(const NullableText& s) { return s.value_or(std::string_view{}); }

// The four lambdas take TextOf rather than a string and pass on its text alone, without looking at
// isNull.
void BindLogging(ScriptDomain& d) {
  // The script's calls with one argument are redirected (they carry the script's stack
  // trace); these bindings serve where no redirection is installed.
  d.Class<LogUtils>("LogUtils")
      .StaticFunction("Log", [](TextOf m) { LogUtils::Log(std::string_view(m.text)); })
      .StaticFunction("LogWarning", [](TextOf m) { LogUtils::LogWarning(std::string_view(m.text)); })
      .StaticFunction("LogError", [](TextOf m) { LogUtils::LogError(std::string_view(m.text)); })
      .StaticFunction("LogException", [](TextOf m) { LogUtils::LogException(std::string_view(m.text)); });
}

// Text arguments pass through OrEmpty here, so nil and "" give the same result. The variable parts
// of LinkText and FormatString go through OptionalText instead, which leaves it to StringUtils to
// tell null from empty.
void BindStrings(ScriptDomain& d) {
  d.Class<StringUtils>("StringUtils")
      .StaticFunction("LinkText",
                      [](VarArgs<TextOf> parts) {
                        std::vector<std::optional<std::string>> items;
                        // Position is kept and nulls are not dropped: the parts "a", null, ""
                        // arrive as "a", nullopt, "".
                        for (const auto& p : parts.items) items.push_back(OptionalText(p));
                        return StringUtils::LinkText(items);
                      })
      .StaticFunction("AddText",
                      [](NullableText a, NullableText b) { return StringUtils::AddText(OrEmpty(a), OrEmpty(b)); })
      .StaticFunction("FormatString",
                      [](NullableText target, VarArgs<TextOf> params) {
                        std::vector<std::optional<std::string>> items;
                        // A null parameter keeps its slot, so the ones after it do not shift to
                        // another index in FormatString.
                        for (const auto& p : params.items) items.push_back(OptionalText(p));
                        // Only the target is folded to empty text; the items still carry their
                        // nulls.
                        return StringUtils::FormatString(OrEmpty(target), items);
                      })
      .StaticFunction("GetDivideText",
                      [](NullableText cur, NullableText max) { return StringUtils::GetDivideText(OrEmpty(cur), OrEmpty(max)); })
      .StaticFunction("GetBracketsText", Pick<std::string(int, int)>(&StringUtils::GetBracketsText))
      .StaticFunction("IsNumber", [](NullableText s) { return StringUtils::IsNumber(OrEmpty(s)); })
      .StaticFunction("TransformString", &StringUtils::TransformString)
      .StaticFunction("StringToInt", [](NullableText s) { return StringUtils::StringToInt(OrEmpty(s)); })
      .StaticFunction("StringToLong", [](NullableText s) { return StringUtils::StringToLong(OrEmpty(s)); })
      .StaticFunction("StringToFloat", [](NullableText s) { return StringUtils::StringToFloat(OrEmpty(s)); });
}

// Nil is settled in the lambdas, before PathUtils or FileUtils is called. GetFileNameFormURL and
// DirectoryDelete are registered twice, with one and with two arguments, so that the shorter call
// leaves the second argument to C++ instead of repeating its default here.
void BindPathsAndFiles(ScriptDomain& d) {
  d.Class<PathUtils>("PathUtils")
      .StaticFunction("CombinePath", [](VarArgs<std::string> parts) { return PathUtils::CombinePath(parts.items); })
      .StaticProperty("TempPath", &PathUtils::TempPath)
      .StaticProperty("StreamingAssetsWWWPath", &PathUtils::StreamingAssetsWWWPath)
      .StaticFunction("GetFileNameFormURL", [](NullableText url) { return PathUtils::GetFileNameFormURL(OrEmpty(url)); })
      .StaticFunction("GetFileNameFormURL",
                      [](NullableText url, bool suffix) { return PathUtils::GetFileNameFormURL(OrEmpty(url), suffix); })
      .StaticFunction("DirectoryCreate", Pick<void(std::string_view, bool)>(&PathUtils::DirectoryCreate), Defaults(true))
      .StaticFunction("DirectoryDelete",
                      [](NullableText dir) {
                        // A nil folder makes the call a no-op. Turning it into "" instead would
                        // hand an empty path to a function that deletes.
                        if (dir) PathUtils::DirectoryDelete(*dir);
                      })
      .StaticFunction("DirectoryDelete", [](NullableText dir, bool recursive) {
        if (dir) PathUtils::DirectoryDelete(*dir, recursive);
      });
  // What a nil path gives depends on the member: the byte and XML readers return nullopt,
  // ReadAllText returns an empty string, and FileDelete does nothing. The writers differ, since
  // their path is not nullable and only the content may be nil: WriteAllText then writes empty
  // text.
  d.Class<FileUtils>("FileUtils")
      .StaticFunction("ReadFileByBytes",
                      [](NullableText name) { return name ? FileUtils::ReadFileByBytes(*name) : std::nullopt; })
      .StaticFunction("ReadFileByBytesFromLocal",
                      [](NullableText path) { return path ? FileUtils::ReadFileByBytesFromLocal(*path) : std::nullopt; })
      .StaticFunction("ReadAllText",
                      [](NullableText path) { return path ? FileUtils::ReadAllText(*path) : std::string(); })
      .StaticFunction("WriteAllText",
                      [](std::string_view path, NullableText text) { FileUtils::WriteAllText(path, OrEmpty(text)); })
      .StaticFunction("WriteAllBytes",
                      [](std::string_view path, std::optional<std::string> bytes) {
                        // Nil bytes stay nullopt and are not turned into an empty array, so
                        // WriteAllBytes can tell the two apart. The view points into the by-value
                        // parameter, which lives until the lambda returns, long enough for this
                        // call.
                        FileUtils::WriteAllBytes(path, bytes ? std::optional<std::string_view>(*bytes) : std::nullopt);
                      })
      .StaticFunction("ReadXMLFile",
                      [](NullableText path) { return path ? FileUtils::ReadXMLFile(*path) : std::nullopt; })
      .StaticFunction("FileDelete", [](NullableText name) {
        // The same rule as for folders: nil deletes nothing.
        if (name) FileUtils::FileDelete(*name);
      });
  d.Class<XmlElement>("XmlElement")
      .ReadOnlyField("tag", &XmlElement::tag)
      .ReadOnlyField("text", &XmlElement::text)
      .ReadOnlyField("children", &XmlElement::children)
      .Method("Attribute", &XmlElement::Attribute);
}

// CallbackInterval is the one property of TimeLine bound with a setter. The others are read-only
// to the script, which acts on a line through Pause, Reset and Destroy.
void BindTimers(ScriptDomain& d) {
  // A script function becomes a TimeLineAction through the convertor of the method adapter.
  d.Class<TimeLine>("TimeLine")
      .Property("LineId", &TimeLine::LineId)
      .Property("Destroyed", &TimeLine::Destroyed)
      .Property("CallbackInterval", &TimeLine::CallbackInterval, &TimeLine::SetCallbackInterval)
      .Property("Countdown", &TimeLine::Countdown)
      .Property("Clockwise", &TimeLine::Clockwise)
      .Method("IsEnd", &TimeLine::IsEnd)
      .Method("Pause", &TimeLine::Pause)
      .Method("Reset", &TimeLine::Reset)
      .Method("Destroy", &TimeLine::Destroy);
  // Register is overloaded in C++, so Pick names the signature that the script gets: a 64-bit
  // integer, an action and a flag. Its result is a shared_ptr, so a script holding the line shares
  // its ownership. UnRegister accepts either that line or its numeric id.
  d.Class<TimerManager>("TimerManager")
      .StaticFunction("Register",
                      Pick<std::shared_ptr<TimeLine>(std::int64_t, TimeLineAction, bool)>(&TimerManager::Register))
      .StaticFunction("RegisterMsec", &TimerManager::RegisterMsec)
      .StaticFunction("RegisterPermanent", &TimerManager::RegisterPermanent)
      .StaticFunction("UnRegister",
                      [](std::variant<std::shared_ptr<TimeLine>, std::uint64_t> line) {
                        // get_if returns null when the variant holds the id, which leaves std::get
                        // as the sole remaining case: a line object takes the first branch, the
                        // number 7 the second. The test is on the kind of argument, so a null line
                        // pointer also goes to the first branch.
                        if (auto* l = std::get_if<std::shared_ptr<TimeLine>>(&line)) TimerManager::UnRegister(*l);
                        else TimerManager::UnRegister(std::get<std::uint64_t>(line));
                      })
      .StaticFunction("Clear", &TimerManager::Clear);
}

void BindToolsAndGlobals(ScriptDomain& d) {
  d.Class<platform::engine::Color32>("Color32")
      .Field("r", &platform::engine::Color32::r)
      .Field("g", &platform::engine::Color32::g)
      .Field("b", &platform::engine::Color32::b)
      .Field("a", &platform::engine::Color32::a);
  // GetRandom is bound through Pick to its two-int form; taking the address of an overloaded
  // function without naming the signature would not compile.
  d.Class<Tools>("Tools")
      .StaticFunction("GetPlatformDefines", &Tools::GetPlatformDefines)
      .StaticFunction("IsPhoneNumberValid", &Tools::IsPhoneNumberValid)
      .StaticFunction("GetStringMd5", &Tools::GetStringMd5)
      .StaticFunction("GetRandom", Pick<int(int, int)>(&Tools::GetRandom))
      .StaticFunction("GetTimeScale", &Tools::GetTimeScale)
      .StaticFunction("HexToColor", &Tools::HexToColor)
      .StaticFunction("GetGuidUI64", &Tools::GetGuidUI64);
  // The quoted names are what scripts look up, so a spelling such as INVALID_USHOT is part of the
  // interface: changing it here breaks the scripts that use it.
  d.Class<Global>("Global")
      .Constant("INVALID_SHORT", Global::INVALID_SHORT)
      .Constant("INVALID_USHOT", Global::INVALID_USHOT)
      .Constant("INVALID_INT", Global::INVALID_INT)
      .Constant("INVALID_UINT", Global::INVALID_UINT)
      .Constant("INVALID_LONG", Global::INVALID_LONG)
      .Constant("INVALID_ULONG", Global::INVALID_ULONG)
      .Constant("INVALID_FLOAT", Global::INVALID_FLOAT)
      .Constant("SOCKET_FLAG", Global::SOCKET_FLAG)
      .Constant("strPrepareSceneName", Global::strPrepareSceneName)
      .Constant("strStartSceneName", Global::strStartSceneName)
      .Constant("strResourceInfo", Global::strResourceInfo)
      .Constant("strVersion", Global::strVersion)
      .Constant("strMethod", Global::strMethod)
      .Constant("strHotFixFileSuffix", Global::strHotFixFileSuffix);
  // Singleton is bound as a static property, so the script reads it like a field while the C++
  // accessor supplies the value.
  d.Class<ShowLog>("ShowLog")
      .StaticProperty("Singleton", &ShowLog::Singleton)
      .Property("cachedGameObject", &ShowLog::cachedGameObject)
      .Property("cachedTransform", &ShowLog::cachedTransform);
}

}  // namespace

// The helpers have internal linkage, so this is their one way in. A new group has to be called
// from here, or its classes do not reach the domain.
void BindFoundation(ScriptDomain& d) {
  BindLogging(d);
  BindStrings(d);
  BindPathsAndFiles(d);
  BindTimers(d);
  BindToolsAndGlobals(d);
}

}  // namespace orlimet
