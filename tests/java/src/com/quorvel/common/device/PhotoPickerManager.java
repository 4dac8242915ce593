package com.quorvel.common.device;

import android.app.Activity;
import com.orlimet.doubles.Doubles;

/** Test double of the maker's photo picker. */
public class PhotoPickerManager {
  private static PhotoPickerManager instance;

  public static PhotoPickerManager getInstance(Activity activity) {
    Doubles.record("PhotoPickerManager.getInstance", Doubles.o(activity));
    if (Doubles.answersNull("PhotoPickerManager.getInstance")) return null;
    if (instance == null) instance = new PhotoPickerManager();
    return instance;
  }

  public boolean isCameraSupported() {
    Doubles.record("PhotoPickerManager.isCameraSupported");
    return Doubles.bool("PhotoPickerManager.isCameraSupported", false);
  }

  public void PickImage(int source, float scale, int maxCount) {
    Doubles.record("PhotoPickerManager.PickImage", Doubles.i(source), Doubles.f(scale), Doubles.i(maxCount));
  }
}
