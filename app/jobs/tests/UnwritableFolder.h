#pragma once
// A folder that refuses new files, renames and deletions for as long as this object
// lives. Tests run as root, who passes over permissions, so there the folder is made
// immutable (as `chattr +i` does); elsewhere its write permissions are taken away.
// Made() is false when neither works here (a file system without the attribute), and
// the tests that need it are skipped.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>

class TUnwritableFolder {
 public:
  explicit TUnwritableFolder(std::string folder) : folder_(std::move(folder)) {
    if (::geteuid() == 0) {
      immutable_ = SetImmutable(true);
    } else {
      struct stat st {};
      if (::stat(folder_.c_str(), &st) == 0 && ::chmod(folder_.c_str(), 0555) == 0) mode_ = st.st_mode & 07777;
    }
    made_ = (immutable_ || mode_ != 0) && !CanCreateAFile();
  }
  ~TUnwritableFolder() { Undo(); }
  TUnwritableFolder(const TUnwritableFolder&) = delete;
  TUnwritableFolder& operator=(const TUnwritableFolder&) = delete;

  bool Made() const { return made_; }
  // Gives the folder its rights back.
  void Undo() {
    if (immutable_) immutable_ = !SetImmutable(false);
    if (mode_ != 0 && ::chmod(folder_.c_str(), mode_) == 0) mode_ = 0;
  }

 private:
  bool SetImmutable(bool on) const {
    const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
  }
  bool CanCreateAFile() const {
    const std::string probe = folder_ + "/.probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
  }

  std::string folder_;
  bool immutable_ = false;
  mode_t mode_ = 0;
  bool made_ = false;
};
