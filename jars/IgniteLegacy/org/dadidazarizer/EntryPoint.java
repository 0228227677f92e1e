package org.dadidazarizer;

/**
 * The entry for legacy launches, placed ahead of the regular entry on the
 * class path. This launcher only starts Minecraft 1.21.11, so it says that a
 * legacy launch is not supported and ends without reading the script.
 */
public final class EntryPoint {
    private EntryPoint() {
    }

    public static void main(String[] args) {
        System.out.println("!![FATAL]!Legacy launches (old game versions or online fixes) are not supported by this launcher.");
        System.out.flush();
        System.exit(1);
    }
}
