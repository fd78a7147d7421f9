package android.content;

import java.util.Map;
import java.util.TreeMap;
import org.tidefang.standin.Journal;

/** Stand-in intent: the actions, extras and chooser the game's share sheet uses. */
public class Intent {
    public static final String ACTION_SEND = "android.intent.action.SEND";
    public static final String ACTION_CHOOSER = "android.intent.action.CHOOSER";
    public static final String EXTRA_SUBJECT = "android.intent.extra.SUBJECT";
    public static final String EXTRA_TEXT = "android.intent.extra.TEXT";

    private String action;
    private String type;
    private final Map<String, String> extras = new TreeMap<>();
    private Intent target;
    private CharSequence title;

    public Intent() {
        Journal.enter("Intent.<init>", "new Intent()");
        Journal.track(this);
    }

    public Intent(String action) {
        Journal.enter("Intent.<init>", "new Intent(" + Journal.quote(action) + ")");
        this.action = action;
        Journal.track(this);
    }

    private Intent(Intent target, CharSequence title) {
        this.action = ACTION_CHOOSER;
        this.target = target;
        this.title = title;
        Journal.track(this);
    }

    public Intent setAction(String action) {
        Journal.enter("Intent.setAction", "Intent.setAction(" + Journal.quote(action) + ")");
        this.action = action;
        return this;
    }

    public Intent setType(String type) {
        Journal.enter("Intent.setType", "Intent.setType(" + Journal.quote(type) + ")");
        this.type = type;
        return this;
    }

    public Intent putExtra(String name, String value) {
        Journal.enter("Intent.putExtra", "Intent.putExtra(" + Journal.quote(name) + ", " + Journal.quote(value) + ")");
        extras.put(name, value);
        return this;
    }

    public Intent putExtra(String name, CharSequence value) {
        Journal.enter("Intent.putExtra", "Intent.putExtra(" + Journal.quote(name) + ", CharSequence "
                + Journal.quote(value) + ")");
        extras.put(name, String.valueOf(value));
        return this;
    }

    public Intent putExtra(String name, int value) {
        Journal.enter("Intent.putExtra", "Intent.putExtra(" + Journal.quote(name) + ", int " + value + ")");
        extras.put(name, Integer.toString(value));
        return this;
    }

    public Intent putExtra(String name, boolean value) {
        Journal.enter("Intent.putExtra", "Intent.putExtra(" + Journal.quote(name) + ", boolean " + value + ")");
        extras.put(name, Boolean.toString(value));
        return this;
    }

    public static Intent createChooser(Intent target, CharSequence title) {
        Journal.enter("Intent.createChooser", "Intent.createChooser(" + (target == null ? "null" : "Intent") + ", "
                + Journal.quote(title) + ")");
        return new Intent(target, title);
    }

    /** A one-line account of this intent for the journal. */
    public String describe() {
        StringBuilder s = new StringBuilder("Intent[").append(action);
        if (title != null) s.append(" title=").append(Journal.quote(title));
        if (type != null) s.append(" type=").append(type);
        for (Map.Entry<String, String> e : extras.entrySet())
            s.append(' ').append(e.getKey()).append('=').append(Journal.quote(e.getValue()));
        if (target != null) s.append(" target=").append(target.describe());
        return s.append(']').toString();
    }
}
