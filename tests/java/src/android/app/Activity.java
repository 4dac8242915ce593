package android.app;

import android.view.Window;
import com.orlimet.doubles.Doubles;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;

/** Test double of the host Activity: a window and a UI thread of its own. */
public class Activity {
  private static final ExecutorService UI =
      Executors.newSingleThreadExecutor(
          r -> {
            Thread t = new Thread(r, "ui-thread");
            t.setDaemon(true);
            return t;
          });

  private final String name;
  private final Window window = new Window();

  public Activity(String name) {
    this.name = name;
  }

  /** Runs the action on the UI thread and, unlike a device, waits for it: tests read its effects at once. */
  public void runOnUiThread(Runnable action) {
    Doubles.record("Activity.runOnUiThread", action == null ? "null" : "Runnable");
    try {
      UI.submit(action).get();
    } catch (InterruptedException e) {
      Thread.currentThread().interrupt();
    } catch (ExecutionException e) {
      Throwable cause = e.getCause();
      if (cause instanceof RuntimeException) throw (RuntimeException) cause;
      throw new RuntimeException(cause);
    }
  }

  public Window getWindow() {
    Doubles.record("Activity.getWindow", "on " + Thread.currentThread().getName());
    return window;
  }

  @Override
  public String toString() {
    return "Activity " + name;
  }
}
