#pragma once

// True when the program runs inside a Flatpak sandbox.
bool isFlatpak();
