#pragma once

#include <sys/resource.h>

// Raises the soft limit of open files to the hard limit, before anything is
// opened: the usual soft limit (1,024) is soon reached by a program holding
// many downloads, sockets and pipes, and at that limit Qt and GLib fail to
// make the pipes their event loops need. Gives the soft limit now in force.
rlim_t raiseOpenFileLimit();
