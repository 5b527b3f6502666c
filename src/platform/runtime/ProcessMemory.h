#pragma once

namespace vb {

// The allocator keeps what a page of the grid frees for the next page: by default glibc maps each
// page's large buffers afresh and gives them back to the system on free, and touching fresh pages
// costs a fault each (a page turn paid half its time in them). Call once, before the application
// object is made.
void KeepFreedMemoryForReuse();

}  // namespace vb
