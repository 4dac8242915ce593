package com.orlimet.interop;

import java.lang.ref.Cleaner;
import java.lang.reflect.InvocationHandler;
import java.lang.reflect.Method;
import java.lang.reflect.Proxy;

/** Backs an interface proxy with a handler on the native side. */
public final class NativeInvocationHandler implements InvocationHandler {
  private static final Cleaner CLEANER = Cleaner.create();

  private final long handle;

  private NativeInvocationHandler(long handle) {
    this.handle = handle;
  }

  /**
   * A proxy of the interface whose calls go to the native handler. Once the proxy is
   * unreachable the native handler is released.
   */
  public static Object newProxy(Class<?> iface, long handle) {
    ClassLoader loader = iface.getClassLoader();
    if (loader == null) loader = ClassLoader.getSystemClassLoader();
    NativeInvocationHandler h = new NativeInvocationHandler(handle);
    Object proxy = Proxy.newProxyInstance(loader, new Class<?>[] {iface}, h);
    // Registered only once the proxy exists: if making it failed the caller still owns the handle.
    CLEANER.register(h, new Releaser(handle));
    return proxy;
  }

  @Override
  public Object invoke(Object proxy, Method method, Object[] args) throws Throwable {
    if (method.getDeclaringClass() == Object.class) {
      switch (method.getName()) {
        case "equals":
          return proxy == args[0];
        case "hashCode":
          return System.identityHashCode(proxy);
        case "toString":
          return "NativeProxy@" + Integer.toHexString(System.identityHashCode(proxy));
        default:
          break;
      }
    }
    return invoke0(handle, method.getName(), args == null ? new Object[0] : args);
  }

  private static final class Releaser implements Runnable {
    private final long handle;

    Releaser(long handle) {
      this.handle = handle;
    }

    @Override
    public void run() {
      release0(handle);
    }
  }

  private static native Object invoke0(long handle, String method, Object[] args);

  private static native void release0(long handle);
}
