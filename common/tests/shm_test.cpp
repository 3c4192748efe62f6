/*
 * Exercises the shared memory segments through real System V calls: creation, attach counting,
 * removal by the last process, access modes and the refusal of a segment with another size. The
 * fixture removes the segments of its test port before and after each test, so leftovers of an
 * aborted run do not disturb the next. The last test needs no segment and checks the byte swapping
 * helpers.
 */
#include <gtest/gtest.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ini/ini_image.h"
#include "shm/shm.h"
#include "testing/test_support.h"

namespace {

// Size 0 without IPC_CREAT only looks the key up, so asking never creates a segment.
bool SegmentExists(key_t key) { return shmget(key, 0, 0) >= 0; }

class Shm : public ::testing::Test {
 protected:
  void SetUp() override {
    INI.Network.Port = TestPort(static_cast<unsigned>(::testing::UnitTest::GetInstance()->random_seed()));
    SM_Remove(INI.Network.Port);
  }
  void TearDown() override {
    SM_Close();
    SM_Remove(INI.Network.Port);
  }
  TempProgramDir dir;
};

TEST_F(Shm, TwoProcessesShareAndTheLastRemoves) {
  // The pipes fix the order: the child opens only after the parent has seen a count of 1, and
  // closes only after the parent has seen the count of 2 and the child's text.
  int toChild[2], toParent[2];
  ASSERT_EQ(pipe(toChild), 0);
  ASSERT_EQ(pipe(toParent), 0);
  // Fork before attaching, so the second program inherits no attachment.
  pid_t pid = fork();
  if (pid == 0) {
    char c = 0;
    // _exit ends the child without running the exit handlers it inherited from the test program.
    // Status 3 means a failed pipe, 1 a failed close.
    if (read(toChild[0], &c, 1) != 1) _exit(3);
    int rc = SM_Open();
    if (rc == kSmOk) memcpy(SM_DEV[3]->Name, "child", 6);
    c = static_cast<char>(rc);
    if (write(toParent[1], &c, 1) != 1) _exit(3);
    if (read(toChild[0], &c, 1) != 1) _exit(3);
    _exit(SM_Close() == kSmOk ? 0 : 1);
  }
  ASSERT_EQ(SM_Open(), kSmOk);
  ASSERT_NE(SMHeader, nullptr);
  EXPECT_EQ(SMHeader->SegmentSize, kSegmentSize);
  EXPECT_EQ(SMHeader->AttachCount, 1);
  EXPECT_EQ(reinterpret_cast<unsigned char*>(SM_GetObject(1, 15)) - reinterpret_cast<unsigned char*>(SMHeader), 19936);
  EXPECT_EQ(SM_GetObject(2, 0), nullptr);
  // Index 15 is the last one of type 1, so 16 must give null and not an address past the table.
  EXPECT_EQ(SM_GetObject(1, 16), nullptr);

  char c = 0;
  ASSERT_EQ(write(toChild[1], &c, 1), 1);
  ASSERT_EQ(read(toParent[0], &c, 1), 1);
  EXPECT_EQ(c, kSmOk);
  EXPECT_EQ(SMHeader->AttachCount, 2);
  EXPECT_STREQ(SM_DEV[3]->Name, "child");
  ASSERT_EQ(write(toChild[1], &c, 1), 1);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(SMHeader->AttachCount, 1);
  EXPECT_TRUE(SegmentExists(INI.Network.Port));  // we are still attached
  EXPECT_EQ(SM_Close(), kSmOk);
  EXPECT_FALSE(SegmentExists(INI.Network.Port));
  EXPECT_EQ(SM_Close(), kSmNotOpen);
}

TEST_F(Shm, CreatedWithOperatorAccessOnly) {
  ASSERT_EQ(SM_Open(), kSmOk);
  // The device data: operators read it; the mailboxes beside it: they write them.
  shmid_ds ds{};
  ASSERT_EQ(shmctl(shmget(INI.Network.Port, 0, 0), IPC_STAT, &ds), 0);
  EXPECT_EQ(ds.shm_perm.mode & 0777, 0640);
  ASSERT_NE(SMOperator, nullptr);
  const int ops = shmget(static_cast<key_t>(kOperatorKeyBase + INI.Network.Port), 0, 0);
  ASSERT_EQ(shmctl(ops, IPC_STAT, &ds), 0);
  EXPECT_EQ(ds.shm_perm.mode & 0777, 0660);
  EXPECT_EQ(ds.shm_segsz, static_cast<size_t>(kOperatorSegmentSize));
  EXPECT_EQ(SMOperator->SegmentSize, kOperatorSegmentSize);
  SM_Close();
  EXPECT_LT(shmget(static_cast<key_t>(kOperatorKeyBase + INI.Network.Port), 0, 0), 0);  // removed with the last close
}

TEST_F(Shm, ForeignLayoutIsRefused) {
  // A segment with our size but another stored size.
  int id = shmget(INI.Network.Port, kSegmentSize, IPC_CREAT | IPC_EXCL | 0600);
  ASSERT_GE(id, 0);
  auto* raw = static_cast<int64_t*>(shmat(id, nullptr, 0));
  *raw = 20000;
  // The physical size matches here, so only the size stored at the start of the segment can give
  // the mismatch away.
  EXPECT_EQ(SM_Open(), kSmWrongSize);
  EXPECT_EQ(SMHeader, nullptr);
  EXPECT_EQ(raw[0], 20000);  // untouched
  shmdt(raw);
  // Removal frees the key, which the next shmget needs because IPC_EXCL fails on an existing
  // segment.
  shmctl(id, IPC_RMID, nullptr);

  // A segment of another physical size.
  id = shmget(INI.Network.Port, 20000, IPC_CREAT | IPC_EXCL | 0600);
  ASSERT_GE(id, 0);
  EXPECT_EQ(SM_Open(), kSmWrongSize);
  shmctl(id, IPC_RMID, nullptr);
}

TEST(ByteOrder, SwapHelpers) {
  // The test expects a little-endian host and fails here on another.
  EXPECT_EQ(IsBigEndian(), 0);
  EXPECT_EQ(SwapWord(0x1234), 0x3412);
  EXPECT_EQ(SwapDword(0x11223344u), 0x44332211u);
  DeviceData d{};
  // Steps of 7 make neighbouring bytes differ, so a swapped word never equals its original.
  for (size_t i = 0; i < sizeof d; ++i) reinterpret_cast<unsigned char*>(&d)[i] = static_cast<unsigned char>(i * 7);
  DeviceData before = d;
  SwapDeviceData(14, &d);  // little-endian host: nothing to do
  EXPECT_EQ(memcmp(&d, &before, sizeof d), 0);
  SwapDeviceDataFields(&d);
  EXPECT_EQ(d.NominalCode, SwapWord(before.NominalCode));
  EXPECT_EQ(d.LastAnswerTime, SwapDword(before.LastAnswerTime));
  EXPECT_EQ(d.Model[0], before.Model[0]);  // texts stay
  // Swapping is its own inverse, so a second pass must restore every byte.
  SwapDeviceDataFields(&d);
  EXPECT_EQ(memcmp(&d, &before, sizeof d), 0);
}

}  // namespace
