package org.tidefang.standin;

/** A class whose initialisation fails, as a class with a bad static initialiser does. */
public final class Broken {
    public static int VALUE = fail();

    private static int fail() {
        throw new IllegalStateException("broken initialiser");
    }

    private Broken() {}
}
