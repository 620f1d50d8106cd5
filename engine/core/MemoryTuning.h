#pragma once
// Process-wide allocator settings for the hosts to apply at start-up.
namespace engine {

// Decoded images and frames are megabytes each and come and go with every screen. With
// glibc's default (a threshold for mapping blocks on their own that rises after the first
// large free) they land in the heaps of the threads that decoded them and stay resident
// once freed. A fixed threshold of 1 MiB maps each such buffer on its own, so freeing it
// gives the memory back. Does nothing on other C libraries.
void keepLargeBuffersOutOfTheHeap();

// Gives the C library's free memory back to the system (an engine world calls it when it
// ends, so the next world starts from what is really in use). Nothing elsewhere.
void releaseFreeMemory();

}  // namespace engine
