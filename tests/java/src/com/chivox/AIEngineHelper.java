package com.chivox;

import com.orlimet.doubles.Doubles;

/** Test double of the speech-evaluation vendor's engine helper. */
public class AIEngineHelper {
  /** Receives the microphone volume while recording. */
  public interface OnVestaVolume {
    void onData(float volume);
  }

  private static final AIEngineHelper INSTANCE = new AIEngineHelper();
  private OnVestaVolume listener;

  public static AIEngineHelper getInstance() {
    Doubles.record("AIEngineHelper.getInstance");
    return Doubles.answersNull("AIEngineHelper.getInstance") ? null : INSTANCE;
  }

  public void SetVolumeListener(OnVestaVolume listener) {
    Doubles.record("AIEngineHelper.SetVolumeListener", listener == null ? "null" : "OnVestaVolume");
    this.listener = listener;
  }

  /** Reports a volume to the registered listener, as the recorder would. */
  public static boolean reportVolume(float volume) {
    if (INSTANCE.listener == null) return false;
    INSTANCE.listener.onData(volume);
    return true;
  }

  public void ChivoxNew(String jsonConfig) {
    Doubles.record("AIEngineHelper.ChivoxNew", Doubles.s(jsonConfig));
  }

  public int ChivoxStart(String jsonParam) {
    Doubles.record("AIEngineHelper.ChivoxStart", Doubles.s(jsonParam));
    return Doubles.integer("AIEngineHelper.ChivoxStart", 0);
  }

  public int ChivoxStop() {
    Doubles.record("AIEngineHelper.ChivoxStop");
    return Doubles.integer("AIEngineHelper.ChivoxStop", 0);
  }

  public String GetRecordFileName() {
    Doubles.record("AIEngineHelper.GetRecordFileName");
    return Doubles.text("AIEngineHelper.GetRecordFileName", "");
  }

  public int ChivoxDelete() {
    Doubles.record("AIEngineHelper.ChivoxDelete");
    return Doubles.integer("AIEngineHelper.ChivoxDelete", 0);
  }

  public int IsRecording() {
    Doubles.record("AIEngineHelper.IsRecording");
    return Doubles.integer("AIEngineHelper.IsRecording", 0);
  }
}
