#pragma once

#include <string>

namespace vorlo {

// An exclusive lock on one state file, shared by every process of the user
// (the app, the watch agent, command-line actions). A read-modify-write of
// the file holds it from the read to the rename, so two processes never save
// over each other's changes.
//
// The lock is an advisory lock on the folder that holds the file (the file
// itself is replaced by every write, so it cannot carry one), so it adds no
// file a reader of the folder could take for a record; every state file of
// one folder shares it. It is released when the object ends or its process
// dies. Where the folder cannot be opened, the object holds nothing and the
// write that follows fails on its own terms.
class StateFileLock {
  public:
    explicit StateFileLock(const std::string& statePath);
    ~StateFileLock();
    StateFileLock(const StateFileLock&) = delete;
    StateFileLock& operator=(const StateFileLock&) = delete;

    bool held() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

}  // namespace vorlo
