#pragma once

#include <memory>
#include <string>

#include "data/reader.h"
#include "data/table.h"

namespace kurvix {

// A file or a pipe followed as it grows: Poll reads what has arrived since. A
// file cut shorter than what was read, or replaced by another of its name (a
// log rotated), is read again from its start.
class FollowedFile {
public:
    // "-" is standard input. Nothing is read until the first Poll.
    FollowedFile(std::string path, ReadOptions options);
    ~FollowedFile();
    FollowedFile(const FollowedFile&) = delete;
    FollowedFile& operator=(const FollowedFile&) = delete;

    struct Change {
        // Rows arrived.
        bool rows = false;
        // The file was read again from its start.
        bool restarted = false;
    };
    // Reads all that has arrived, without waiting for more.
    Change Poll();
    // Which rows are kept, and letting the others go (see GrowingTable).
    void SetKeeping(GrowingTable::Keeping keep) { table_.SetKeeping(keep); }
    bool KeepNewest() { return table_.KeepNewest(); }

    // The rows so far (null before the first whole ones), and why there are
    // none when the text cannot be read as a table, or the file not opened.
    std::shared_ptr<const Table> Current() const { return table_.Current(); }
    const std::string& Error() const;
    // The descriptor a pipe is read from, to be told when it has more; -1 for a
    // regular file, which is watched by its name.
    int PipeDescriptor() const;
    // The pipe's writer has closed it.
    bool Ended() const { return ended_; }
    const std::string& Path() const { return path_; }

private:
    bool Open();

    std::string path_;
    GrowingTable table_;
    int fd_ = -1;
    bool pipe_ = false;
    bool ended_ = false;
    unsigned long long inode_ = 0;
    unsigned long long device_ = 0;
    unsigned long long offset_ = 0;
    std::string error_;
    // What a read takes, made once: a poll comes at every write of the writer.
    std::unique_ptr<char[]> buffer_;
};

}  // namespace kurvix
