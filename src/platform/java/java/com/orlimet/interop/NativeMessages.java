package com.orlimet.interop;

/** Java code's way to the engine's scene objects. */
public final class NativeMessages {
  private NativeMessages() {}

  /**
   * Sends a message with one string to the scene object of that name. It is delivered on the
   * engine's main thread in a later frame, to the components that receive that method. Any
   * thread may call this.
   */
  public static native void SendMessage(String gameObject, String methodName, String message);
}
