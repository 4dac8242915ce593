package com.orlimet.doubles;

import com.orlimet.interop.NativeMessages;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * What the test doubles were called with, and what they are told to do. A test tells a call
 * (named "Class.method") to answer a value, to throw, or to send a message back from a Java
 * thread, then reads the calls in order.
 */
public final class Doubles {
  private static final List<String> calls = new ArrayList<>();
  private static final Map<String, String> answers = new HashMap<>();
  private static final Map<String, String> failures = new HashMap<>();
  private static final Map<String, String[]> replies = new HashMap<>();
  private static final List<Thread> threads = new ArrayList<>();

  private Doubles() {}

  public static synchronized void reset() {
    calls.clear();
    answers.clear();
    failures.clear();
    replies.clear();
  }

  /** The call answers this text (parsed for int and boolean results); null answers null. */
  public static synchronized void answer(String call, String value) {
    answers.put(call, value);
  }

  /** The call throws an IllegalStateException with this message. */
  public static synchronized void fail(String call, String message) {
    failures.put(call, message);
  }

  /** Each time the call is made, a new Java thread sends this message. */
  public static synchronized void replyWith(String call, String gameObject, String method, String argument) {
    replies.put(call, new String[] {gameObject, method, argument});
  }

  /** The calls recorded since the last take, in order. */
  public static synchronized String[] takeCalls() {
    String[] out = calls.toArray(new String[0]);
    calls.clear();
    return out;
  }

  public static void sendFromThread(String gameObject, String method, String argument) {
    Thread t = new Thread(() -> NativeMessages.SendMessage(gameObject, method, argument), "java-sender");
    synchronized (Doubles.class) {
      threads.add(t);
    }
    t.start();
  }

  /** Waits for every sender thread started so far. */
  public static void awaitThreads() throws InterruptedException {
    while (true) {
      Thread t;
      synchronized (Doubles.class) {
        if (threads.isEmpty()) return;
        t = threads.remove(0);
      }
      t.join();
    }
  }

  /** The code points of s, as "U+4F60 U+1F600". */
  public static String codePoints(String s) {
    StringBuilder b = new StringBuilder();
    s.codePoints().forEach(cp -> b.append(b.length() == 0 ? "" : " ").append(String.format("U+%04X", cp)));
    return b.toString();
  }

  // ---- for the doubles

  public static void record(String call, String... args) {
    String failure;
    String[] reply;
    synchronized (Doubles.class) {
      calls.add(call + "(" + String.join(", ", args) + ")");
      failure = failures.get(call);
      reply = replies.get(call);
    }
    if (reply != null) sendFromThread(reply[0], reply[1], reply[2]);
    if (failure != null) throw new IllegalStateException(failure);
  }

  public static synchronized boolean answersNull(String call) {
    return answers.containsKey(call) && answers.get(call) == null;
  }

  public static synchronized String text(String call, String otherwise) {
    return answers.containsKey(call) ? answers.get(call) : otherwise;
  }

  public static int integer(String call, int otherwise) {
    String t = text(call, null);
    return t == null ? otherwise : Integer.parseInt(t);
  }

  public static boolean bool(String call, boolean otherwise) {
    String t = text(call, null);
    return t == null ? otherwise : Boolean.parseBoolean(t);
  }

  public static String s(String v) {
    return "String " + v;
  }

  public static String i(int v) {
    return "int " + v;
  }

  public static String f(float v) {
    return "float " + v;
  }

  public static String o(Object v) {
    return v == null ? "null" : v.toString();
  }
}
