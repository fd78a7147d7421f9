package org.tidefang.standin;

import java.lang.ref.WeakReference;
import java.util.ArrayList;
import java.util.List;

/** What the stand-in framework classes were asked to do, read back by the tests over the bridge. */
public final class Journal {
    /** One line per stand-in call, each ending in a newline. */
    public static String text = "";
    /** The last string given to echo, and its length in UTF-16 units. */
    public static String last = "";
    public static int lastLength = -1;
    /** Tracked objects still reachable after the last collect(). */
    public static int live = -1;

    private static String failing = "";
    private static final List<WeakReference<Object>> tracked = new ArrayList<>();

    private Journal() {}

    public static void clear() {
        text = "";
        failing = "";
        System.gc();
        tracked.removeIf(ref -> ref.get() == null);
    }

    /** The next call of `member` ("Toast.show") throws after it is journaled. */
    public static void failOn(String member) {
        failing = member;
    }

    public static void echo(String s) {
        last = s;
        lastLength = s.length();
    }

    /** Collects garbage until every tracked object is gone or a few rounds have passed. */
    public static void collect() throws InterruptedException {
        for (int round = 0; round < 20; ++round) {
            System.gc();
            tracked.removeIf(ref -> ref.get() == null);
            if (tracked.isEmpty()) break;
            Thread.sleep(10);
        }
        live = tracked.size();
    }

    public static void enter(String member, String line) {
        text += line + "\n";
        if (member.equals(failing)) {
            failing = "";
            throw new IllegalStateException(member + " refused");
        }
    }

    public static <T> T track(T object) {
        tracked.add(new WeakReference<>(object));
        return object;
    }

    public static String quote(CharSequence s) {
        return s == null ? "null" : "\"" + s + "\"";
    }
}
