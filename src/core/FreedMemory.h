#pragma once

// Gives the heap's free pages back to the system a moment after a large piece
// of work ended (a pack install of thousands of files). The C library's
// allocator returns freed memory only from the top of its heap, so what a
// burst of small allocations freed stays resident, however little is still
// in use. The trim runs once on the worker pool, two seconds after the last
// call, when the objects deleted later have gone too.
void releaseFreedMemorySoon();
