package org.tidefang.runtime;

import android.app.Activity;

/** Stand-in for the runtime's Android host class, which holds the running activity. */
public final class GameHost {
    public static Activity currentActivity = new Activity();

    private GameHost() {}

    /** Tests: with false, there is no running activity. */
    public static void setActivity(boolean present) {
        currentActivity = present ? new Activity() : null;
    }
}
