#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/datafile/data_files.h"

namespace kurvix {

// A read of data files on a thread of its own, so that a window stays
// responsive while it lasts and can stop it. The thread is not waited for: a
// read stopped, or blocked on a pipe, ends with the process at the latest.
class DataLoad {
public:
    // Starts reading. `progress`, if set, is told as well, on the reading thread.
    explicit DataLoad(DataRequest request);

    // Whether the read has ended, waiting for it at most `wait`.
    bool Finished(std::chrono::milliseconds wait = std::chrono::milliseconds(0)) const;
    // Bytes read of the file being read, and its size (0 when unknown).
    std::uint64_t Done() const;
    std::uint64_t Total() const;
    // Asks the read to stop at its next block.
    void Cancel();
    // The outcome, once finished.
    DataOutcome Outcome() const;
    // The files read, as messages name them: "big.csv", or "a.csv and 2 more".
    const std::string& Name() const { return name_; }

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    std::string name_;
};

// How far a read has come, in a line for the window or a terminal: "reading
// big.csv, 812 of 1772 MB (46 %)".
std::string ProgressText(const std::string& name, std::uint64_t done, std::uint64_t total);

}  // namespace kurvix
