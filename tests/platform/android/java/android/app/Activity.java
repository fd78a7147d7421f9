package android.app;

import android.content.Context;
import android.content.Intent;
import org.tidefang.standin.Journal;

/** Stand-in activity: journals the intents it is asked to start and keeps none of them. */
public class Activity extends Context {
    @Override
    public void startActivity(Intent intent) {
        Journal.enter("Activity.startActivity", "Activity.startActivity(" + intent.describe() + ")");
    }
}
