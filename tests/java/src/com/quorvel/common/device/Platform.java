package com.quorvel.common.device;

import android.app.Activity;
import com.orlimet.doubles.Doubles;

/** Test double of the maker's device class. */
public class Platform {
  private static Platform instance;
  private final Activity activity;

  private Platform(Activity activity) {
    this.activity = activity;
  }

  public static Platform getInstance(Activity activity) {
    Doubles.record("Platform.getInstance", Doubles.o(activity));
    if (Doubles.answersNull("Platform.getInstance")) return null;
    if (instance == null) instance = new Platform(activity);
    return instance;
  }

  public String GetURLConnection() {
    Doubles.record("Platform.GetURLConnection");
    return Doubles.text("Platform.GetURLConnection", "");
  }

  public String GetChannel() {
    Doubles.record("Platform.GetChannel");
    return Doubles.text("Platform.GetChannel", "channel");
  }

  public int GetMute() {
    Doubles.record("Platform.GetMute");
    return Doubles.integer("Platform.GetMute", 0);
  }

  public int GetCameraAuth() {
    Doubles.record("Platform.GetCameraAuth");
    return Doubles.integer("Platform.GetCameraAuth", 0);
  }

  public int GetMicAuth() {
    Doubles.record("Platform.GetMicAuth");
    return Doubles.integer("Platform.GetMicAuth", 0);
  }

  public boolean isWeixinAvilable() {
    Doubles.record("Platform.isWeixinAvilable");
    return Doubles.bool("Platform.isWeixinAvilable", false);
  }

  public boolean HasInstallTerravin() {
    Doubles.record("Platform.HasInstallTerravin");
    return Doubles.bool("Platform.HasInstallTerravin", false);
  }

  public boolean OpenTerravin() {
    Doubles.record("Platform.OpenTerravin");
    return Doubles.bool("Platform.OpenTerravin", false);
  }

  public void TelPhone() {
    Doubles.record("Platform.TelPhone");
  }

  public String GetFriendApp() {
    Doubles.record("Platform.GetFriendApp");
    return Doubles.text("Platform.GetFriendApp", "");
  }

  public String ReceiveFromOrb(String text) {
    Doubles.record("Platform.ReceiveFromOrb", Doubles.s(text));
    return Doubles.text("Platform.ReceiveFromOrb", "");
  }

  public static void ShowRatePopup(String title, String message, String rate, String remind, String declined) {
    Doubles.record("Platform.ShowRatePopup", Doubles.s(title), Doubles.s(message), Doubles.s(rate),
        Doubles.s(remind), Doubles.s(declined));
  }

  public static void ShowDialogPopup(String title, String message, String yes, String no) {
    Doubles.record("Platform.ShowDialogPopup", Doubles.s(title), Doubles.s(message), Doubles.s(yes), Doubles.s(no));
  }

  public static void ShowMessagePopup(String title, String message, String ok) {
    Doubles.record("Platform.ShowMessagePopup", Doubles.s(title), Doubles.s(message), Doubles.s(ok));
  }

  /** The Activity the instance was made with. */
  public Activity activity() {
    return activity;
  }
}
