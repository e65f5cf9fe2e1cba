/*
 * Reads data files on a detached thread and lets another thread poll, stop and collect the result
 * through one Shared block. The byte counts and the cancel flag are atomics, while the outcome and
 * its finished flag change together under the mutex. Outcome() gives a default, empty result until
 * Finished() is true.
 */
#include "platform/datafile/data_load.h"

#include <QFile>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <utility>

namespace kurvix {

struct DataLoad::Shared {
    std::atomic<std::uint64_t> done{0};
    std::atomic<std::uint64_t> total{0};
    std::atomic<bool> cancelled{false};
    mutable std::mutex mutex;
    mutable std::condition_variable ended;
    bool finished = false;
    DataOutcome outcome;
};

DataLoad::DataLoad(DataRequest request) : shared_(std::make_shared<Shared>()) {
    if (!request.files.isEmpty()) {
        name_ = SourceName(QFile::encodeName(request.files.front()).toStdString());
        if (request.files.size() > 1) {
            name_ += " and " + std::to_string(request.files.size() - 1) + " more";
        }
    }
    const ReadProgress told = request.progress;
    // The lambda holds shared_ and not this, because the thread may outlive the DataLoad. Cancel()
    // takes effect only when the reader next calls it.
    request.progress = [shared = shared_, told](std::uint64_t done, std::uint64_t total) {
        shared->done = done;
        shared->total = total;
        if (told && !told(done, total)) {
            return false;
        }
        return !shared->cancelled.load();
    };
    std::thread([shared = shared_, request = std::move(request)] {
        // Reading happens before the lock is taken, so Finished() with no wait and Outcome() are
        // not held up by a slow file.
        DataOutcome outcome = ReadDataFiles(request);
        const std::lock_guard lock(shared->mutex);
        shared->outcome = std::move(outcome);
        shared->finished = true;
        shared->ended.notify_all();
    }).detach();
}

bool DataLoad::Finished(std::chrono::milliseconds wait) const {
    std::unique_lock lock(shared_->mutex);
    // The flag is tested before sleeping, so an end signalled earlier is not missed and a wait of
    // zero just polls.
    return shared_->ended.wait_for(lock, wait, [this] { return shared_->finished; });
}

std::uint64_t DataLoad::Done() const {
    return shared_->done;
}

std::uint64_t DataLoad::Total() const {
    return shared_->total;
}

void DataLoad::Cancel() {
    shared_->cancelled = true;
}

DataOutcome DataLoad::Outcome() const {
    const std::lock_guard lock(shared_->mutex);
    return shared_->outcome;
}

std::string ProgressText(const std::string& name, std::uint64_t done, std::uint64_t total) {
    char text[96];
    const double mb = static_cast<double>(done) / 1e6;
    if (total > 0) {
        std::snprintf(text, sizeof text, ", %.0f of %.0f MB (%.0f %%)", mb,
                      static_cast<double>(total) / 1e6,
                      100.0 * static_cast<double>(done) / static_cast<double>(total));
    } else {
        std::snprintf(text, sizeof text, ", %.0f MB", mb);
    }
    // With done at 0 the figures are left out, which gives "reading big.csv".
    return "reading " + name + (done > 0 ? text : "");
}

}  // namespace kurvix
