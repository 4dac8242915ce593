package com.orlimet.doubles;

import java.util.Comparator;
import java.util.function.Function;

/** Calls of every kind, for the runtime's own tests. */
public class Probe {
  public static int count = 42;
  public static String label = "标签 🎈";
  public static Probe none = null;
  public int notStatic = 1;

  private final String name;

  public Probe(String name) {
    this.name = name;
  }

  public static Probe make(String name) {
    return new Probe(name);
  }

  public String name() {
    return name;
  }

  public int add(int a, int b) {
    return a + b;
  }

  /** The kinds and values Java received. */
  public static String kinds(int i, float f, double d, long l, boolean b, String s) {
    return "int " + i + ", float " + f + ", double " + d + ", long " + l + ", boolean " + b + ", String " + s;
  }

  public static String echo(String s) {
    return s;
  }

  public static int length(String s) {
    return s.length();
  }

  public static float half(float f) {
    return f / 2;
  }

  public static double third(double d) {
    return d / 3;
  }

  public static long big() {
    return 1L << 40;
  }

  public static short small() {
    return (short) -7;
  }

  public static String overload(int x) {
    return "int";
  }

  public static String overload(long x) {
    return "long";
  }

  public static String overload(float x) {
    return "float";
  }

  public static String overload(double x) {
    return "double";
  }

  public static String overload(String x) {
    return "String";
  }

  public static String overload(Object x) {
    return "Object";
  }

  public static String describe(Object o) {
    return o == null ? "null" : o.getClass().getName();
  }

  public static String[] split(String s) {
    return s.split(",", -1);
  }

  public static String join(String[] parts) {
    return String.join("|", parts);
  }

  public static void boom(String message) {
    throw new IllegalArgumentException(message);
  }

  public static Object nothing() {
    return null;
  }

  public static String nullText() {
    return null;
  }

  public static Object notAString() {
    return Integer.valueOf(3);
  }

  public static boolean same(Object a, Object b) {
    return a == b;
  }

  /** Runs r on a new Java thread and gives the thread's name, or the failure's text. */
  public static String runOnThread(Runnable r) throws InterruptedException {
    String[] outcome = {"ran on worker"};
    Thread t =
        new Thread(
            () -> {
              try {
                r.run();
              } catch (RuntimeException e) {
                outcome[0] = e.getClass().getName() + ": " + e.getMessage();
              }
            },
            "worker");
    t.start();
    t.join();
    return outcome[0];
  }

  public static int compare(Comparator<String> c, String a, String b) {
    return c.compare(a, b);
  }

  public static Object apply(Function<Object, Object> f, Object arg) {
    return f.apply(arg);
  }

  public static String proxyFacts(Object proxy) {
    return proxy.equals(proxy) + " " + (proxy.hashCode() == System.identityHashCode(proxy)) + " "
        + proxy.toString().startsWith("NativeProxy@");
  }
}
