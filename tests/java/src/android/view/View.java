package android.view;

import com.orlimet.doubles.Doubles;

/** Test double of a window's decor view. */
public class View {
  public void setSystemUiVisibility(int visibility) {
    Doubles.record("View.setSystemUiVisibility", Doubles.i(visibility));
  }
}
