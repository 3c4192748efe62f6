// The link's tests run in a private network and IPC namespace of their own:
// only loopback exists there, so a broadcast reaches nobody else, and the
// shared-memory keys are private too. Where namespaces are not allowed the
// network tests skip with a message.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "link_fixture.h"

namespace {
bool gPrivateNetwork = false;
}

bool PrivateNetwork() { return gPrivateNetwork; }

int main(int argc, char** argv) {
  const char* mark = getenv("KV_LINK_NETNS");
  if (mark == nullptr) {
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0 && system("unshare --ipc --net --map-root-user true >/dev/null 2>&1") == 0) {
      self[n] = '\0';
      setenv("KV_LINK_NETNS", "1", 1);
      std::vector<char*> args = {const_cast<char*>("unshare"), const_cast<char*>("--ipc"),
                                 const_cast<char*>("--net"), const_cast<char*>("--map-root-user"), self};
      for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
      args.push_back(nullptr);
      execvp("unshare", args.data());
    }
    setenv("KV_LINK_NETNS", "0", 1);
  } else if (strcmp(mark, "1") == 0) {
    gPrivateNetwork = system("ip link set lo up && ip route add 255.255.255.255/32 dev lo") == 0;
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
