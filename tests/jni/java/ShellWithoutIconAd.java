/** A main class of the shell that lacks "showIconAd": the library must log it and go on. */
public class ShellWithoutIconAd {
    private static int showAdCalls = 0;

    public static void showAd() {
        ++showAdCalls;
    }

    public static int takeShowAdCalls() {
        int taken = showAdCalls;
        showAdCalls = 0;
        return taken;
    }
}
