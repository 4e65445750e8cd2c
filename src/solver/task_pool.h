#pragma once
// The machine's cores for work that splits into independent pieces (the junctions' factorisation): worker
// threads started once, when first needed, and kept. Whatever thread takes a piece does the same arithmetic
// with it, so results never depend on how many threads there are.
#include <atomic>
#include <cstdint>
#include <functional>

namespace TaskPool {

// Threads a job may run on, the calling one among them: the cores the program may use unless set.
int Threads();
// Sets the threads a job may run on (at least 1); 0 restores the cores the program may use.
void SetThreads(int threads);
// Runs body(worker) once on each of `threads` threads (at most Threads()), worker 0 on the calling one, and
// returns when all have returned; what worker 0 throws comes out after that. The others must not throw.
void RunOnEach(int threads, const std::function<void(int worker)> &body);

} // namespace TaskPool

// Threads held together for a run of small jobs handed out one after the other by one of them, the leader:
// the others wait for the next job awake for a while, so that it starts at once, and take its pieces as they
// come.
class TaskTeam {
public:
    // On the leader: runs piece(i) for every i = 0 .. count - 1 (at most 65,535), the leader taking pieces
    // too, and returns when all have run. The pieces must not throw.
    template <typename Piece> void Share(int count, const Piece &piece) {
        share(
            count, [](const void *work, int i) { (*static_cast<const Piece *>(work))(i); }, &piece);
    }
    // On the leader: its jobs are over; every helper returns from Help.
    void Finish();
    // On a helper: takes the pieces of each job until Finish.
    void Help();

private:
    void share(int count, void (*run)(const void *, int), const void *work);
    bool takePiece(uint64_t job);

    // The job (from bit 32), its pieces (bits 16 ..) and the next piece to take (bits 0 ..).
    std::atomic<uint64_t> claim_{0};
    std::atomic<int> done_{0};
    std::atomic<bool> finished_{false};
    void (*run_)(const void *, int) = nullptr;
    const void *work_ = nullptr;
};
