package android.view;

import com.orlimet.doubles.Doubles;

/** Test double of an Activity's window. */
public class Window {
  private final View decorView = new View();

  public void setFlags(int flags, int mask) {
    Doubles.record("Window.setFlags", Doubles.i(flags), Doubles.i(mask));
  }

  public void setStatusBarColor(int color) {
    Doubles.record("Window.setStatusBarColor", Doubles.i(color));
  }

  public View getDecorView() {
    Doubles.record("Window.getDecorView");
    return decorView;
  }
}
