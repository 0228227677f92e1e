package org.dadidazarizer;

import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStreamReader;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;

/**
 * The launcher's entry into the game's Java process. It reads the launch script
 * from standard input (UTF-8, one "key value" per line) up to exactly one
 * control line, "launch" or "abort", and on "launch" calls the main method of
 * the script's main class with the game's arguments. It never prints the
 * script: it holds the player's session.
 */
public final class EntryPoint {
    private static final Set<String> SINGLE_VALUED = new HashSet<>(Arrays.asList(
            "mainClass", "appletClass", "serverAddress", "serverPort", "worldName", "windowTitle", "windowParams",
            "launcherBrand", "launcherVersion", "instanceName", "instanceIconKey", "instanceIconPath", "userName",
            "sessionId", "onlineFixes", "launcher"));
    private static final Set<String> MULTI_VALUED = new HashSet<>(Arrays.asList("param", "traits"));

    private EntryPoint() {
    }

    private static int fail(String message) {
        System.out.println("!![FATAL]!" + message);
        System.out.flush();
        return 1;
    }

    public static void main(String[] args) {
        int code = run();
        if (code != 0) {
            System.exit(code);
        }
    }

    private static int run() {
        Map<String, String> single = new HashMap<>();
        List<String> params = new ArrayList<>();
        String control = null;
        try {
            BufferedReader input = new BufferedReader(new InputStreamReader(System.in, StandardCharsets.UTF_8));
            String line;
            int number = 0;
            while ((line = input.readLine()) != null) {
                number++;
                if (line.equals("launch") || line.equals("abort")) {
                    control = line;
                    break;
                }
                int space = line.indexOf(' ');
                String key = space < 0 ? line : line.substring(0, space);
                String value = space < 0 ? "" : line.substring(space + 1);
                if (MULTI_VALUED.contains(key)) {
                    if (key.equals("param")) {
                        params.add(value);
                    }
                } else if (SINGLE_VALUED.contains(key)) {
                    if (single.containsKey(key)) {
                        return fail("The launch script sets \"" + key + "\" twice (line " + number + ").");
                    }
                    single.put(key, value);
                } else {
                    // Only the line number: the value may be secret.
                    return fail("The launch script has a line without a known key (line " + number + ").");
                }
            }
        } catch (IOException e) {
            return fail("Could not read the launch script: " + e.getMessage());
        }
        if (control == null || control.equals("abort")) {
            return 1;
        }
        String mainClass = single.get("mainClass");
        if (mainClass == null || mainClass.isEmpty()) {
            return fail("The launch script names no main class.");
        }

        List<String> gameArgs = new ArrayList<>(params);
        String server = single.get("serverAddress");
        if (server != null && !server.isEmpty()) {
            String port = single.getOrDefault("serverPort", "25565");
            gameArgs.add("--quickPlayMultiplayer");
            gameArgs.add(server.contains(":") ? "[" + server + "]:" + port : server + ":" + port);
        } else if (single.containsKey("worldName") && !single.get("worldName").isEmpty()) {
            gameArgs.add("--quickPlaySingleplayer");
            gameArgs.add(single.get("worldName"));
        }
        String window = single.get("windowParams");
        if (window != null && !window.equals("maximized")) {
            int x = window.indexOf('x');
            if (x > 0) {
                gameArgs.add("--width");
                gameArgs.add(window.substring(0, x));
                gameArgs.add("--height");
                gameArgs.add(window.substring(x + 1));
            }
        }

        try {
            Class<?> game = Class.forName(mainClass, true, EntryPoint.class.getClassLoader());
            Method main = game.getMethod("main", String[].class);
            if (!Modifier.isStatic(main.getModifiers())) {
                return fail("The main method of " + mainClass + " is not static.");
            }
            main.invoke(null, (Object) gameArgs.toArray(new String[0]));
        } catch (ClassNotFoundException e) {
            return fail("The main class " + mainClass + " was not found.");
        } catch (NoSuchMethodException e) {
            return fail("The main class " + mainClass + " has no main method.");
        } catch (ReflectiveOperationException e) {
            Throwable cause = e.getCause() != null ? e.getCause() : e;
            cause.printStackTrace();
            return fail("The game stopped with " + cause);
        }
        return 0;
    }
}
