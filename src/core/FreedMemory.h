#pragma once

// Bounds what the C library's allocator keeps of freed memory, for the whole
// process; called once at start, before any thread. Each thread that
// allocates gets a heap of its own, and the allocator keeps free memory at
// the top of such a heap up to twice the largest block it has freed (tens of
// megabytes after a large download or list), where trimming never reaches.
// With a worker per core, back-to-back pack installs kept that in every
// worker's heap. A fixed threshold gives it back as it is freed.
void boundKeptFreeMemory();

// Gives the heap's free pages back to the system a moment after a large piece
// of work ended (a pack install of thousands of files). The C library's
// allocator returns freed memory only from the top of its heap, so what a
// burst of small allocations freed stays resident, however little is still
// in use. The trim runs on the worker pool two seconds after the last call,
// when the objects deleted later have gone too: once for the main heap and
// the free pages inside every heap, and on each worker for that worker's own
// heap, whose free top nothing else reliably reaches (not even the worker's
// end).
void releaseFreedMemorySoon();
