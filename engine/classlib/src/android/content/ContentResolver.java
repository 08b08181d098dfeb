package android.content;

// Stands for Android's resolver; nothing is resolved through it.
public class ContentResolver {
    ContentResolver() {
    }
}
