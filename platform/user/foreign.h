#pragma once
// Windows of other programs that a preview child lives in: X11 windows, or fakes for tests.
namespace platform::user {

bool ForeignWindowExists(unsigned long id);
bool ForeignWindowSize(unsigned long id, int* width, int* height);
// Destroys our children of foreign windows that have gone away (polled from the queue).
void CheckForeignParents();

}  // namespace platform::user
