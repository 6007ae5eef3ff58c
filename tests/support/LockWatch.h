#pragma once

// Makes SQLite's own file system, watched, the program's default, so that a test can tell exactly
// what a connection waiting for another's write lock does meanwhile. While it waits, each look it
// takes at that lock without holding any writes 'l' on the descriptor `out`; a read lock it takes
// while the other still holds the write lock writes 's' there and stops the program on the spot,
// holding the read lock, as a desk suspended at that moment would. False if it could not register.
bool watchLockWaits(int out);
