#pragma once

class QDialog;

// Runs a window whose answer start-up needs before it can go on (there is no
// other window yet, nor anything else that could act meanwhile), in an event
// loop of its own; the result is the dialog's. It is announced where every
// other question is, so tests answer it the same way.
int askBeforeStartupGoesOn(QDialog& dialog);
