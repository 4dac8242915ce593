/*
 * Sends picks to the Java picker object fetched in the constructor and turns the answer's JSON
 * object into paths and a finish reason. Each pick goes through the base class first, which takes
 * the completion, and then to Java, with the answer arriving later as a message. Parsing keeps no
 * state of its own: it writes to the caller's two output arguments or throws.
 */
#include "native/media_library_android.h"

#include "foundation/log_utils.h"
#include "native/vesta_player.h"

namespace orlimet::Client::NativePlugin {

// The Activity is fetched first because it is the argument of the picker's getInstance call.
MediaLibraryAndroid::MediaLibraryAndroid() {
  VestaActivity = Android::VestaPlayer::CurrentActivity();
  m_selectMaxCount = 6;
  mPluginPhoto = AndroidPhoto::Singleton().CallStatic<platform::java::JavaObject>("getInstance", VestaActivity);
}

bool MediaLibraryAndroid::IsCameraSupported() {
  const bool supported = PluginPhoto().Call<bool>(Native::Methods::IS_CAMERA_SUPPORTED);
  LogUtils::Log("[MediaLibrary] IsCameraSupported=" + LogUtils::ToText(supported));
  return supported;
}

void MediaLibraryAndroid::SetAllowsImageEditing(bool) { LogUtils::Log("iOS only!"); }

void MediaLibraryAndroid::SetPopoverPoint(platform::engine::Vector2) { LogUtils::Log("iOS only!"); }

// The base call comes before the Java call so that the completion is handed over before an answer
// can arrive. A factor of 0 or less has already failed there, so Java is not asked and no second
// result follows.
void MediaLibraryAndroid::PickImage(eImageSource _source, float _scaleFactor, PickImageCompletion _onCompletion) {
  MediaLibrary::PickImage(_source, _scaleFactor, std::move(_onCompletion));
  if (_scaleFactor > 0)
    PluginPhoto().Call(Native::Methods::PICK_IMAGE, static_cast<std::int32_t>(_source), _scaleFactor,
                       static_cast<std::int32_t>(m_selectMaxCount));
}

// Uses the same Java method as a single pick, told apart by the source number 3, with the scale
// fixed at 1.
void MediaLibraryAndroid::MultiSlectImage(PickImagesCompletion onCompletion) {
  MediaLibrary::MultiSlectImage(std::move(onCompletion));
  PluginPhoto().Call(Native::Methods::PICK_IMAGE, static_cast<std::int32_t>(eImageSource::MULTISELECT), 1.0f,
                     static_cast<std::int32_t>(m_selectMaxCount));
}

void MediaLibraryAndroid::SaveImageToGallery(const ByteArray& _imageByteArray, SaveImageToGalleryCompletion _onCompletion) {
  MediaLibrary::SaveImageToGallery(_imageByteArray, std::move(_onCompletion));
}

void MediaLibraryAndroid::ParsePickImageFinishedData(const platform::json::Value& _infoDict,
                                                     std::vector<std::string>& _selectedImagePath,
                                                     ePickImageFinishReason& _finishReason) {
  // Clearing first means the caller never sees paths left from an earlier result, even when
  // parsing throws below.
  _selectedImagePath.clear();
  auto path = _infoDict.find(kImagePath);
  // A missing key, a JSON null and an empty text all count as no path. The order matters: the end
  // iterator must not be dereferenced, and the text is read only once its type is known.
  const bool none = path == _infoDict.end() || path->is_null() || (path->is_string() && path->get_ref<const std::string&>().empty());
  if (none) {
    // The reason is not read: a cancellation that names no path reads as a failure.
    _finishReason = ePickImageFinishReason::FAILED;
    return;
  }
  if (!path->is_string()) throw PickImageResultError(std::string("the pick result's \"") + kImagePath + "\" is not a text");
  const std::string& joined = path->get_ref<const std::string&>();
  std::size_t start = 0;
  // For "a;b" the first pass finds the separator at 1, stores "a" and sets start to 2; the second
  // finds none, stores "b" and stops. "a;" gives "a" and an empty piece.
  while (true) {
    const std::size_t end = joined.find(';', start);
    _selectedImagePath.push_back(joined.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // The paths are already stored here, so a throw from this point leaves the list filled and the
  // reason argument untouched.
  auto reason = _infoDict.find(kFinishReason);
  if (reason == _infoDict.end() || !reason->is_string())
    throw PickImageResultError(std::string("the pick result has no \"") + kFinishReason + "\" text");
  auto known = kPickImageParseMap.find(reason->get_ref<const std::string&>());
  if (known == kPickImageParseMap.end())
    throw PickImageResultError(std::string("the pick result's \"") + kFinishReason + "\" is not a known reason");
  _finishReason = known->second;
}

}  // namespace orlimet::Client::NativePlugin
