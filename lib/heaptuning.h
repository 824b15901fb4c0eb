#pragma once
// How the programs' heap is kept, set once at the start of a program before it does its
// real work.

namespace pelok {

// Large blocks stay on the heap and freed memory at its top is kept, so that a slip save
// that frees a few megabytes does not hand them back to the system and fault them in again
// at the next one. The heap then grows by 64 MB at once (address space only), and all of it
// is backed by huge pages where the system allows it (transparent huge pages on request): a
// start touches some tens of megabytes of fresh memory, and one fault per 2 MB instead of
// one per 4 KB page spares it about a thousand faults. Called first in a program.
void TuneProcessHeap();

// Hands the free pages of every arena back to the system, which the trim threshold above
// keeps otherwise: what a start's work on its workers and its set-up used and freed. Called
// once a start-up's work is done, before its window paints.
void ReleaseFreeHeap();

}  // namespace pelok
