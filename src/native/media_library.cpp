/*
 * Keeps the completion and mode of the current image pick and turns the picker's reply into a call
 * of that completion. A reply is parsed, then FinishMultiSelect delivers a list of URLs or, in
 * single mode, passes the first path to FinishPickImage, which loads it as a texture in a
 * coroutine. Saving narrows step by step from URL to texture to PNG bytes, and its result is
 * reported by SaveImageToGalleryFinished. Each kind of completion has one slot, so a later request
 * replaces the stored one.
 */
#include "native/media_library.h"

#include <algorithm>
#include <cctype>

#include "foundation/log_utils.h"
#include "foundation/string_utils.h"
#include "native/native_plugins.h"
#include "platform/http/image_loader.h"
#include "platform/text/uri.h"

namespace orlimet::Client::NativePlugin {

using platform::http::ImageLoader;

std::string ReasonName(ePickImageFinishReason reason) {
  switch (reason) {
    case ePickImageFinishReason::SELECTED: return "SELECTED";
    case ePickImageFinishReason::CANCELLED: return "CANCELLED";
    case ePickImageFinishReason::FAILED: return "FAILED";
  }
  // Reached only by a value outside the three enumerators, such as one cast from an integer; the
  // log then shows its number.
  return std::to_string(static_cast<int>(reason));
}

void MediaLibrary::MultiSlectImage(PickImagesCompletion onCompletion) {
  // The mode lasts until the next PickImage clears it, and it decides which completion a reply
  // goes to.
  m_multiselect = true;
  OnPickImagesFinished = std::move(onCompletion);
}

bool MediaLibrary::IsCameraSupported() {
  LogUtils::Log("[MediaLibrary] IsCameraSupported=" + LogUtils::ToText(false));
  return false;
}

void MediaLibrary::SetMutiSelectCount(int maxCount) { m_selectMaxCount = maxCount; }

void MediaLibrary::SetAllowsImageEditing(bool) {}

void MediaLibrary::SetPopoverPoint(platform::engine::Vector2) {}

void MediaLibrary::PickImage(eImageSource, float _scaleFactor, PickImageCompletion _onCompletion) {
  m_scaleFactor = _scaleFactor;
  m_multiselect = false;
  OnPickImageFinished = std::move(_onCompletion);
  // Written as a negation so that NaN fails too, which a test for <= 0 would let through. The
  // completion has to be stored by now, because FinishPickImage reads it from the member.
  if (!(_scaleFactor > 0)) FinishPickImage(std::nullopt, ePickImageFinishReason::FAILED);
}

void MediaLibrary::SaveImageToGallery(const ByteArray& _imageByteArray, SaveImageToGalleryCompletion _onCompletion) {
  OnSaveImageToGalleryFinished = std::move(_onCompletion);
  // Absent bytes end the save at once with false, told to the completion stored just above.
  if (!_imageByteArray) {
    LogUtils::Log("[MediaLibrary] Saving image to album failed, texture data is null");
    SaveImageToGalleryFinished(false);
  }
}

void MediaLibrary::ParsePickImageFinishedData(const platform::json::Value&, std::vector<std::string>& _selectedImagePath,
                                              ePickImageFinishReason& _finishReason) {
  // Both outputs are set whatever the input, so nothing the caller held before can pass for a
  // result; here each reply counts as a failure without paths.
  _selectedImagePath.clear();
  _finishReason = ePickImageFinishReason::FAILED;
}

void MediaLibrary::PickImageFromALBUM(PickImageCompletion onCompletion) {
  PickImage(eImageSource::ALBUM, 1.0f, std::move(onCompletion));
}

void MediaLibrary::PickImageFromCamera(PickImageCompletion onCompletion) {
  PickImage(eImageSource::CAMERA, 1.0f, std::move(onCompletion));
}

void MediaLibrary::PickImageFromCameraOrALBUM(PickImageCompletion onCompletion) {
  PickImage(eImageSource::BOTH, 1.0f, std::move(onCompletion));
}

void MediaLibrary::SaveImageToGallery(const std::string& url, SaveImageToGalleryCompletion onCompletion) {
  // The completion travels inside the coroutine and reaches the member only after the load, so a
  // save requested meanwhile does not overwrite it.
  StartCoroutine(LoadImageToSave(url, std::move(onCompletion)));
}

void MediaLibrary::SaveImageToGallery(const Texture& texture, SaveImageToGalleryCompletion onCompletion) {
  ByteArray bytes;
  // A null texture leaves the bytes unset, which the byte overload reports as a failed save.
  if (texture) bytes = texture->EncodeToPNG();
  SaveImageToGallery(bytes, std::move(onCompletion));
}

void MediaLibrary::PickImageFinished(const std::string& _responseJson) {
  const platform::json::Value info = platform::json::Parse(_responseJson);
  // Valid JSON of another kind, such as an array or a number, raises here, before any completion
  // is run.
  if (!info.is_object()) throw PickImageResultError("the pick result is not a JSON object");
  std::vector<std::string> paths;
  ePickImageFinishReason reason = ePickImageFinishReason::FAILED;
  ParsePickImageFinishedData(info, paths, reason);
  PathList list = std::move(paths);
  // A reply without paths counts as failed even when its reason is SELECTED, and its list becomes
  // null. A cancellation keeps its reason and the empty list.
  if (list->empty() && reason != ePickImageFinishReason::CANCELLED) {
    reason = ePickImageFinishReason::FAILED;
    list.reset();
  }
  FinishMultiSelect(list, reason);
}

void MediaLibrary::SaveImageToGalleryFinished(const std::string& _savedStatus) {
  std::string lower = _savedStatus;
  // Case does not matter, so "True" and "TRUE" pass, while "1" or an empty text raises. The lambda
  // takes unsigned char because std::tolower is undefined for negative char values.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lower != "true" && lower != "false")
    throw FormatError("the save result \"" + _savedStatus + "\" is neither true nor false");
  SaveImageToGalleryFinished(lower == "true");
}

// A string literal passed to this name would select this overload, because pointer to bool is a
// standard conversion and wins over building a std::string. Text results have to be passed as
// std::string.
void MediaLibrary::SaveImageToGalleryFinished(bool _savedSuccessfully) {
  LogUtils::Log("[MediaLibrary] Saving image to gallery finished, Success=" + LogUtils::ToText(_savedSuccessfully));
  if (OnSaveImageToGalleryFinished) OnSaveImageToGalleryFinished(_savedSuccessfully);
}

std::string MediaLibrary::FileUrlOf(const std::string& path) {
  if (path.find("://") != std::string::npos) return path;
  return "file://" + path;
}

void MediaLibrary::FinishMultiSelect(const PathList& paths, ePickImageFinishReason reason) {
  if (!m_multiselect) {
    std::optional<std::string> first;
    // Single mode takes the first path only, and the selection limit plays no part. With no path,
    // first stays empty and the reason still decides what follows.
    if (paths && !paths->empty()) first = paths->front();
    FinishPickImage(first, reason);
    return;
  }
  LogUtils::Log("[MediaLibrary] Finishing Multi select, Reason=" + ReasonName(reason));
  if (paths && reason == ePickImageFinishReason::SELECTED && !paths->empty()) {
    std::vector<std::string> urls;
    for (const auto& path : *paths) {
      // The limit counts accepted URLs, not paths seen, so blank paths use up no place: with a
      // limit of 2, the paths "a", "", "b", "c" give the URLs of "a" and "b". A limit of zero or
      // less gives an empty list, still reported as SELECTED.
      if (static_cast<int>(urls.size()) >= m_selectMaxCount) break;
      if (path.empty()) continue;
      urls.push_back(FileUrlOf(path));
      LogUtils::Log("[MediaLibrary] Finishing Multi select, url=[URL: " + platform::text::MaskUrl(urls.back()) + "]");
    }
    if (OnPickImagesFinished) OnPickImagesFinished(ePickImageFinishReason::SELECTED, std::move(urls));
    return;
  }
  // Any other outcome passes no list at all, which a completion can tell apart from an empty
  // selection.
  if (OnPickImagesFinished) OnPickImagesFinished(reason, std::nullopt);
}

void MediaLibrary::FinishPickImage(const std::optional<std::string>& path, ePickImageFinishReason reason) {
  LogUtils::Log("[MediaLibrary] Finishing pick image, Path=" + path.value_or("") + " Reason=" + ReasonName(reason));
  if (!OnPickImageFinished) return;
  // Cancelled and failed picks complete at once, before this method returns; only a selected one
  // goes on to the load.
  if (reason != ePickImageFinishReason::SELECTED) {
    OnPickImageFinished(reason, nullptr);
    return;
  }
  StartCoroutine(LoadPickedImage(FileUrlOf(path.value_or(""))));
}

// The completion is read when the load ends: a pick requested meanwhile receives this result.
platform::engine::Routine MediaLibrary::LoadPickedImage(std::string url) {
  // The url parameter is taken by value so that the coroutine owns it across frames; a reference
  // could outlive the caller's temporary string.
  auto load = ImageLoader::Load(url);
  while (!load->IsDone()) co_yield platform::engine::NextFrame{};
  // A failed load turns the picker's SELECTED into FAILED, so the completion sees SELECTED only
  // when the load reports no error.
  if (load->error()) {
    LogUtils::Log("[MediaLibrary] Texture download failed, URL=" + platform::text::MaskUrl(url));
    if (OnPickImageFinished) OnPickImageFinished(ePickImageFinishReason::FAILED, nullptr);
    co_return;
  }
  if (OnPickImageFinished) OnPickImageFinished(ePickImageFinishReason::SELECTED, load->texture());
}

platform::engine::Routine MediaLibrary::LoadImageToSave(std::string url, SaveImageToGalleryCompletion onCompletion) {
  auto load = ImageLoader::Load(url);
  while (!load->IsDone()) co_yield platform::engine::NextFrame{};
  // An error is only logged and the save goes on with what the loader holds; if that is no
  // texture, the completion gets false.
  if (load->error()) LogUtils::LogError("[MediaLibrary] Texture download failed, URL=" + platform::text::MaskUrl(url));
  SaveImageToGallery(load->texture(), std::move(onCompletion));
}

bool MediaLibrary::AcceptsMessage(std::string_view method) const {
  // OnMessage needs a branch for each name accepted here. It passes a std::string, so a save
  // result goes to the overload that parses text.
  return method == "PickImageFinished" || method == "SaveImageToGalleryFinished";
}

void MediaLibrary::OnMessage(std::string_view method, const std::string& argument) {
  if (method == "PickImageFinished") PickImageFinished(argument);
  else if (method == "SaveImageToGalleryFinished") SaveImageToGalleryFinished(argument);
}

}  // namespace orlimet::Client::NativePlugin

namespace orlimet::Client {

platform::engine::Handle<NativePlugin::MediaLibrary> NativePlugins::mediaLibrary() { return Bridge(mMediaLibrary); }

}  // namespace orlimet::Client
