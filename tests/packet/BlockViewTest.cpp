/*
 * Tests that a BlockView over an opened BlockFile numbers its whole blocks from 1, returns a
 * pointer only for a run lying wholly within them, and shows no block for a closed file or one
 * shorter than a block.
 */
#include <gtest/gtest.h>

#include <string>

#include "packet/BlockFile.h"
#include "packet/BlockView.h"
#include "packet/MessageBase.h"
#include "tests/packet/WorkFolderFixture.h"

namespace ov {
namespace {

using BlockViewTest = test::WorkFolderTest;

// Three whole blocks of 'a', 'b', 'c', then a cut block.
std::string ThreeBlocksAndAPiece() {
  std::string bytes;
  for (char fill : {'a', 'b', 'c'}) bytes.append(kBlockSize, fill);
  return bytes + "cut";
}

TEST_F(BlockViewTest, ShowsTheWholeBlocksOnlyAndRefusesWhatLiesOutside) {
  writeWorkFile("messages.dat", ThreeBlocksAndAPiece());
  BlockFile file;
  ASSERT_TRUE(file.openExisting(workFile("messages.dat").string()));
  const BlockView view(file);
  ASSERT_TRUE(view.valid());
  // The three trailing bytes make no whole block, so the view ends at block 3.
  EXPECT_EQ(view.lastBlock(), 3);
  const struct {
    int32_t block, count;
    char first;  // 0: refused
  } rows[] = {{1, 1, 'a'}, {2, 2, 'b'}, {3, 1, 'c'}, {1, 3, 'a'},
              {4, 0, ' '},  // nothing, one past the last block
              {3, 2, 0},    {4, 1, 0}, {0, 1, 0}, {5, 0, 0}, {1, -1, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.block) + "+" + std::to_string(row.count));
    const uint8_t* bytes = view.blocks(row.block, row.count);
    if (row.first == 0) {
      EXPECT_EQ(bytes, nullptr);
    } else {
      ASSERT_NE(bytes, nullptr);
      // An empty run one past the last block is accepted but has no byte to check.
      if (row.count > 0) {
        EXPECT_EQ(bytes[0], row.first);
        // The run's last byte lies in block block+count-1: for 2+2 that is block 3, filled with
        // 'c'.
        EXPECT_EQ(bytes[row.count * kBlockSize - 1], 'a' + row.block + row.count - 2);
      }
    }
  }
}

TEST_F(BlockViewTest, AClosedOrTinyFileShowsNoBlock) {
  const BlockFile closed;
  EXPECT_FALSE(BlockView(closed).valid());
  writeWorkFile("tiny.dat", "short");
  BlockFile tiny;
  ASSERT_TRUE(tiny.openExisting(workFile("tiny.dat").string()));
  const BlockView view(tiny);
  EXPECT_TRUE(view.valid());
  // Five bytes are under one block, so the view is valid yet holds no block 1.
  EXPECT_EQ(view.lastBlock(), 0);
  EXPECT_EQ(view.blocks(1), nullptr);
}

}  // namespace
}  // namespace ov
