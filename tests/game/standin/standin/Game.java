package standin;

import java.io.File;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;

// A stand-in for the game in the launch tests: records what it was given in
// its working folder, prints a few kinds of output, and exits with the code
// named by STANDIN_EXIT (0 without it). With STANDIN_HOLD set it keeps
// running, one line a second, until it is killed.
public final class Game {
    public static void main(String[] args) throws IOException, InterruptedException {
        Path here = Path.of(System.getProperty("user.dir"));
        Files.write(here.resolve("standin-args.txt"), String.join("\n", args).getBytes(StandardCharsets.UTF_8));
        Files.write(here.resolve("standin-classpath.txt"),
                    System.getProperty("java.class.path").replace(File.pathSeparator, "\n").getBytes(StandardCharsets.UTF_8));
        String libraryPath = System.getProperty("java.library.path");
        String[] listing = new File(libraryPath).list();
        if (listing == null)
            listing = new String[0];
        Arrays.sort(listing);
        Files.write(here.resolve("standin-librarypath.txt"),
                    (libraryPath + "\n" + String.join("\n", listing)).getBytes(StandardCharsets.UTF_8));

        String name = "";
        for (int i = 0; i + 1 < args.length; ++i) {
            if (args[i].equals("--username"))
                name = args[i + 1];
        }
        System.out.println("Setting user: " + name);
        System.out.println("Arguments: " + String.join(" ", args));
        System.out.println("<log4j:Event logger=\"standin.Game\" timestamp=\"" + System.currentTimeMillis()
                           + "\" level=\"ERROR\" thread=\"Render thread\"><log4j:Message>stand-in event</log4j:Message></log4j:Event>");
        System.out.println("!![WARN]!stand-in warning");
        System.out.print("last line without a line feed");
        System.out.flush();
        String hold = System.getenv("STANDIN_HOLD");
        if (hold != null && !hold.isEmpty()) {
            System.out.println();
            System.out.println("Holding until stopped");
            for (long tick = 1;; ++tick) {
                System.out.flush();
                Thread.sleep(1000);
                System.out.println("Still running: " + tick);
            }
        }
        String exit = System.getenv("STANDIN_EXIT");
        System.exit(exit == null || exit.isEmpty() ? 0 : Integer.parseInt(exit));
    }
}
