package android.content;

/** Stand-in: the part of a context the game uses. */
public abstract class Context {
    public abstract void startActivity(Intent intent);
}
