package android.os;

/** Stand-in device facts. */
public class Build {
    public static final String MODEL = "HUAWEI P20";

    public static class VERSION {
        public static final int SDK_INT = 27;
    }
}
