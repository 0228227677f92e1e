#pragma once

namespace Quorvale {

// Installs the program's own readings for assistive tools (the instance
// grid's table, buttons, combo boxes, plain scroll areas) once, before any
// window is made; later calls do nothing. The program and its galleries and
// tests install the same set, so what they show a bridge is what it reads.
void installAccessibleReadings();

}  // namespace Quorvale
