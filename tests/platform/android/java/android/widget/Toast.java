package android.widget;

import android.content.Context;
import org.tidefang.standin.Journal;

/** Stand-in toast with the framework's duration values and both makeText overloads. */
public class Toast {
    public static final int LENGTH_SHORT = 0;
    public static final int LENGTH_LONG = 1;

    private final CharSequence text;
    private final int duration;

    private Toast(CharSequence text, int duration) {
        this.text = text;
        this.duration = duration;
    }

    public static Toast makeText(Context context, CharSequence text, int duration) {
        Journal.enter("Toast.makeText", "Toast.makeText(" + context.getClass().getSimpleName() + ", "
                + Journal.quote(text) + ", " + duration + ")");
        return Journal.track(new Toast(text, duration));
    }

    public static Toast makeText(Context context, int resId, int duration) {
        Journal.enter("Toast.makeText", "Toast.makeText(" + context.getClass().getSimpleName() + ", resource "
                + resId + ", " + duration + ")");
        return Journal.track(new Toast("resource " + resId, duration));
    }

    public void show() {
        Journal.enter("Toast.show", "Toast.show(" + Journal.quote(text) + ", " + duration + ")");
    }
}
