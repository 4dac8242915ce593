#pragma once
// Photo picking for the script: one image from the album, the camera or either, or several
// from the album. The portable component answers with fallbacks; MediaLibraryAndroid asks
// the maker's Java picker, which answers later with the message PickImageFinished.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/math_types.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/texture.h"
#include "platform/json/json.h"

namespace orlimet::Client::NativePlugin {

enum class eImageSource : int { ALBUM = 0, CAMERA = 1, BOTH = 2, MULTISELECT = 3 };
enum class ePickImageFinishReason : int { SELECTED = 0, CANCELLED = 1, FAILED = 2 };

// "SELECTED", "CANCELLED" or "FAILED"; the number for any other value.
std::string ReasonName(ePickImageFinishReason reason);

// A pick result that cannot be read: not a JSON object, or a path list without a known
// finish reason. The message's handling stops and no completion runs.
class PickImageResultError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A completion handed to the media library: empty, or a callable of the shape A...
template <class Tag, class... A>
class MediaCompletion {
 public:
  using StandardShape = std::function<void(A...)>;

  MediaCompletion() = default;
  MediaCompletion(std::nullptr_t) {}
  template <class F>
    requires(!std::is_same_v<std::decay_t<F>, MediaCompletion> && !std::is_same_v<std::decay_t<F>, std::nullptr_t> &&
             std::is_invocable_v<F&, A...>)
  MediaCompletion(F f) : fn_(std::move(f)) {}

  explicit operator bool() const { return static_cast<bool>(fn_); }
  void operator()(A... args) const { fn_(std::move(args)...); }

 private:
  StandardShape fn_;
};

class MediaLibrary : public platform::engine::Component {
 public:
  static constexpr std::string_view kFullName = "Client.NativePlugin.MediaLibrary";

  using Texture = std::shared_ptr<platform::engine::Texture2D>;
  // File URLs; nullopt where no list is given.
  using PathList = std::optional<std::vector<std::string>>;
  // Null-able byte array.
  using ByteArray = std::optional<std::vector<std::uint8_t>>;

  struct PickImageTag;
  struct PickImagesTag;
  struct SaveImageTag;
  // The texture is present only with SELECTED.
  using PickImageCompletion = MediaCompletion<PickImageTag, ePickImageFinishReason, Texture>;
  // The file URLs are present only with SELECTED.
  using PickImagesCompletion = MediaCompletion<PickImagesTag, ePickImageFinishReason, PathList>;
  using SaveImageToGalleryCompletion = MediaCompletion<SaveImageTag, bool>;

  virtual void MultiSlectImage(PickImagesCompletion onCompletion);
  virtual bool IsCameraSupported();
  virtual void SetMutiSelectCount(int maxCount);
  virtual void SetAllowsImageEditing(bool _value);
  virtual void SetPopoverPoint(platform::engine::Vector2 _position);
  // A scale factor not above 0 fails the pick at once.
  virtual void PickImage(eImageSource _source, float _scaleFactor, PickImageCompletion _onCompletion);
  // Without bytes the save fails at once; with bytes nothing reaches the device yet.
  virtual void SaveImageToGallery(const ByteArray& _imageByteArray, SaveImageToGalleryCompletion _onCompletion);
  // Reads a pick result object into paths and a reason; the portable fallback finds none.
  virtual void ParsePickImageFinishedData(const platform::json::Value& _infoDict,
                                          std::vector<std::string>& _selectedImagePath,
                                          ePickImageFinishReason& _finishReason);

  void PickImageFromALBUM(PickImageCompletion onCompletion);
  void PickImageFromCamera(PickImageCompletion onCompletion);
  void PickImageFromCameraOrALBUM(PickImageCompletion onCompletion);

  // Loads the image at the URL, as it stands, then saves it as the texture overload does; a
  // failed load saves no texture.
  void SaveImageToGallery(const std::string& url, SaveImageToGalleryCompletion onCompletion);
  void SaveImageToGallery(const Texture& texture, SaveImageToGalleryCompletion onCompletion);

  // Receivers of the picker's Java messages.
  void PickImageFinished(const std::string& _responseJson);
  // "true" or "false" in any letter case; any other text raises FormatError.
  void SaveImageToGalleryFinished(const std::string& _savedStatus);
  void SaveImageToGalleryFinished(const char* _savedStatus) { SaveImageToGalleryFinished(std::string(_savedStatus)); }
  void SaveImageToGalleryFinished(bool _savedSuccessfully);

  // The file URL of a picked path: the path itself when it holds "://", else "file://" + path.
  static std::string FileUrlOf(const std::string& path);

  bool AcceptsMessage(std::string_view method) const override;
  void OnMessage(std::string_view method, const std::string& argument) override;
  std::string TypeName() const override { return std::string(kFullName); }

 protected:
  // Delivers a result by the mode at the moment it arrives: as a single pick unless a
  // multi-select is pending.
  void FinishMultiSelect(const PathList& paths, ePickImageFinishReason reason);
  void FinishPickImage(const std::optional<std::string>& path, ePickImageFinishReason reason);

  float m_scaleFactor = 0;
  bool m_multiselect = false;
  int m_selectMaxCount = 6;
  PickImageCompletion OnPickImageFinished;
  PickImagesCompletion OnPickImagesFinished;
  SaveImageToGalleryCompletion OnSaveImageToGalleryFinished;

 private:
  platform::engine::Routine LoadPickedImage(std::string url);
  platform::engine::Routine LoadImageToSave(std::string url, SaveImageToGalleryCompletion onCompletion);
};

}  // namespace orlimet::Client::NativePlugin
