#pragma once

#include <QString>

// The MangoHud layer library named by the first MangoHud implicit-layer manifest
// in the folders a Vulkan loader searches; a relative library name is looked up
// like the dynamic loader would. Empty when none is found.
QString findMangoHudLibrary();

// Where the dynamic loader would find `libraryName`, as that folder joined with
// the name; empty when it finds none. A library that is not loaded yet is looked
// up on disk and never loaded, so none of its code runs here.
QString findLibraryPath(const QString& libraryName);
