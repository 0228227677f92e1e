// Prints what the launcher needs to know about the Java runtime that runs it,
// one key=value line per property, and exits 0.
public final class RuntimeProbe {
    private static final String[] KEYS = { "os.arch", "java.version", "java.vendor" };

    public static void main(String[] args) {
        for (String key : KEYS) {
            String value = System.getProperty(key);
            if (value != null) {
                System.out.println(key + "=" + value);
            }
        }
        System.out.flush();
        System.exit(0);
    }
}
