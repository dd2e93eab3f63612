// Work a test cannot do in its own process: run in a forked child that first
// drops to the unprivileged user "nobody" (for whom file permissions hold,
// also when the tests run as root) or mounts a small file system of its own
// in a private mount namespace (for a disk that fills up). The child's answer
// comes back as text; a child that could not take the asked-for state says
// why, for the test to skip.
#ifndef KOV_TESTS_SUPPORT_CHILD_RUN_H
#define KOV_TESTS_SUPPORT_CHILD_RUN_H

#include <functional>
#include <string>

namespace kovtest {

struct ChildSetup {
  bool as_nobody = false;  // run as "nobody" when the test runs as root
  std::string tmpfs_at;    // when set: mount a tmpfs there, seen by the child only
  std::string tmpfs_options = "size=16k";
};

struct ChildResult {
  bool ran = false;    // the work ran and answered
  std::string cannot;  // why the asked-for state could not be taken (a reason to skip)
  std::string died;    // how the child ended when it did not answer (a failure)
  std::string answer;  // what the work returned
};

// Runs work in a child process set up as asked and waits for it.
ChildResult RunInChild(const ChildSetup &setup, const std::function<std::string()> &work);

// The numeric ids of "nobody", for giving it files: false when there is none.
bool NobodyIds(unsigned *uid, unsigned *gid);

}  // namespace kovtest

#endif
