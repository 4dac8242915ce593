#pragma once
// The media library on Android: picks go to the maker's Java picker, whose answer arrives
// as the message PickImageFinished with the picked paths and a finish reason.

#include <map>
#include <string>
#include <string_view>

#include "native/java_class_static_agent.h"
#include "native/media_library.h"
#include "platform/java/java_value.h"

namespace orlimet::Client::NativePlugin {

class MediaLibraryAndroid : public MediaLibrary {
 public:
  static constexpr std::string_view kFullName = "Client.NativePlugin.MediaLibraryAndroid";

  class AndroidPhoto : public Android::JavaClassStaticAgent<AndroidPhoto> {
   public:
    std::string mJavaClassName() const override { return "com.quorvel.common.device.PhotoPickerManager"; }
  };

  struct Native {
    struct Methods {
      static constexpr const char* IS_CAMERA_SUPPORTED = "isCameraSupported";
      static constexpr const char* PICK_IMAGE = "PickImage";
      static constexpr const char* SAVE_IMAGE_TO_GALLERY = "saveImageToAlbum";
    };
  };

  static inline const std::map<std::string, ePickImageFinishReason, std::less<>> kPickImageParseMap = {
      {"pick-image-selected", ePickImageFinishReason::SELECTED},
      {"pick-image-cancelled", ePickImageFinishReason::CANCELLED},
      {"pick-image-failed", ePickImageFinishReason::FAILED},
  };
  static constexpr const char* kImagePath = "image-path";
  static constexpr const char* kFinishReason = "finish-reason";

  // Fetches the picker instance for the host Activity; without one, every Java call of this
  // component raises platform::java::JavaNullReference.
  MediaLibraryAndroid();

  bool IsCameraSupported() override;
  void SetAllowsImageEditing(bool _value) override;
  void SetPopoverPoint(platform::engine::Vector2 _position) override;
  void PickImage(eImageSource _source, float _scaleFactor, PickImageCompletion _onCompletion) override;
  void MultiSlectImage(PickImagesCompletion onCompletion) override;
  void SaveImageToGallery(const ByteArray& _imageByteArray, SaveImageToGalleryCompletion _onCompletion) override;
  using MediaLibrary::SaveImageToGallery;
  // The paths of "image-path" split at ";" (empty pieces kept) and the reason named by
  // "finish-reason"; no path at all reads as FAILED. PickImageResultError for a path list
  // that is not a text or a reason that is missing or unknown.
  void ParsePickImageFinishedData(const platform::json::Value& _infoDict, std::vector<std::string>& _selectedImagePath,
                                  ePickImageFinishReason& _finishReason) override;
  std::string TypeName() const override { return std::string(kFullName); }

  platform::java::JavaObject VestaActivity;

 private:
  const platform::java::JavaObject& PluginPhoto() const { return mPluginPhoto; }
  platform::java::JavaObject mPluginPhoto;
};

}  // namespace orlimet::Client::NativePlugin
