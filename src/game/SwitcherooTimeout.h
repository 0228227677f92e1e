#pragma once

// How long the discrete GPU query waits for switcheroo-control before the
// launch falls back to the generic variables (milliseconds).
int switcherooTimeout();
void setSwitcherooTimeout(int milliseconds);
