package com.Vostrel.Moxelund;

import java.util.ArrayList;
import java.util.List;

// The host side of the message bridge as the game library expects it, recording what
// the game sends.
public class AndroidNDKHelper {
  private static final List<String> received = new ArrayList<>();

  // Called by the game for every outgoing message.
  public static void RecieveCppMessage(String json) {
    synchronized (received) {
      received.add(json);
    }
  }

  // Implemented by the game library.
  public static native void CPPNativeCallHandler(String json);

  public static void loadLibrary(String path) {
    System.load(path);
  }

  // The messages received so far; clears the record.
  public static String[] takeReceived() {
    synchronized (received) {
      String[] out = received.toArray(new String[0]);
      received.clear();
      return out;
    }
  }

  // Delivers a message from a thread of the host's own, as a UI thread would.
  public static void sendFromOwnThread(String json) throws InterruptedException {
    Thread thread = new Thread(() -> CPPNativeCallHandler(json));
    thread.start();
    thread.join();
  }
}
