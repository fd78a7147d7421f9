package org.tidefang.standin;

/** Static fields of each kind the bridge reads, and one that is not static. */
public final class Fields {
    public static int count = 42;
    public static String name = "stand-in";
    public static String nothing = null;
    public static Object thing = new Object();
    public static Object none = null;
    public int instanceValue = 1;

    private Fields() {}
}
