#include "packet/ReplyEntries.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "packet/BlockFile.h"
#include "packet/MessageBase.h"
#include "packet/ReaderUtils.h"
#include "packet/ReplyFile.h"
#include "platform/Cp437.h"

namespace ov {
namespace {

// Replies a notice names by subject and recipient before it counts the rest.
constexpr std::size_t kNamedInNotice = 3;
// Different whole replies with a cut reply's header that are compared with
// it, at most: a cut copy is the copy of one of the first of them.
constexpr std::size_t kCutCopyCandidates = 64;
// Bytes of the joined reply file gathered before they are written.
constexpr std::size_t kWriteChunk = std::size_t{1} << 20;

// One reply of one entry, as the entry's walk finds it.
struct EntryReply {
  std::size_t entry = 0;
  int32_t block = 0;        // of its header in the entry
  int32_t blocks = 0;       // what it has, header included
  int32_t counted = 0;      // what its Blocks field says
  std::size_t length = 0;   // its bytes in the entry (a cut last block counted as it is)
  std::size_t hash = 0;     // of its blocks
  std::size_t headerHash = 0;
  bool kept = true;

  bool cut() const { return counted > blocks; }
};

QwkHeader HeaderOf(std::string_view bytes) {
  QwkHeader header{};
  std::copy_n(bytes.begin(), std::min(bytes.size(), kBlockSize), header.begin());
  return header;
}

std::string ReplyName(std::string_view bytes) {
  const QwkHeader header = HeaderOf(bytes);
  std::string name = "\"";
  name += Cp437ToUtf8(TrimRightCh(GetField(header, QwkField::Subject), ' '));
  name += "\" to ";
  name += Cp437ToUtf8(TrimRightCh(GetField(header, QwkField::To), ' '));
  return name;
}

// Replies a notice names: the first few by name, then how many more.
class NamedReplies {
 public:
  void add(std::string_view bytes) {
    if (names_.size() < kNamedInNotice) names_.push_back(ReplyName(bytes));
    ++count_;
  }
  bool empty() const { return count_ == 0; }
  // "<names> is" or "<names> are".
  std::string text() const {
    std::string text;
    for (std::size_t i = 0; i < names_.size(); ++i) {
      if (i > 0) text += ", ";
      text += names_[i];
    }
    if (count_ > names_.size()) text += " and " + std::to_string(count_ - names_.size()) + " more";
    return text + (count_ == 1 ? " is" : " are");
  }

 private:
  std::vector<std::string> names_;
  std::size_t count_ = 0;
};

std::string Ordinal(std::size_t entry) { return "entry " + std::to_string(entry + 1); }

std::size_t BytesInEntry(const BlockFile& file, const ReplySpan& span, std::size_t padded) {
  const uint64_t at = static_cast<uint64_t>(span.block - 1) * kBlockSize;
  return static_cast<std::size_t>(std::min<uint64_t>(padded, file.size() - at));
}

// The joined reply file, written a chunk at a time.
class JoinedFile {
 public:
  bool create(const std::string& target, std::string_view firstBlock) {
    ok_ = file_.create(target);
    add(firstBlock);
    return ok_;
  }
  // The reply with a Blocks field of what it has.
  void addReply(std::string_view bytes, int32_t blocks) {
    QwkHeader header = HeaderOf(bytes);
    SetHeaderBlockCount(header, blocks);
    add({reinterpret_cast<const char*>(header.data()), header.size()});
    add(bytes.substr(kBlockSize));
  }
  bool finish() {
    flush();
    return ok_;
  }
  bool ok() const { return ok_; }

 private:
  void add(std::string_view bytes) {
    pending_.append(bytes);
    if (pending_.size() >= kWriteChunk) flush();
  }
  void flush() {
    ok_ = ok_ && file_.append(pending_.data(), pending_.size());
    pending_.clear();
  }

  BlockFile file_;
  std::string pending_;
  bool ok_ = false;
};

class EntryJoin {
 public:
  EntryJoin(const std::vector<std::string>& files, std::string entryName)
      : files_(files), entryName_(std::move(entryName)) {}

  // The replies of every entry; only needed where entries can be twins.
  void collect() {
    for (std::size_t entry = 0; entry < files_.size(); ++entry) {
      BlockFile file;
      if (!file.openExisting(files_[entry])) continue;
      ForEachReply(file, [&](const ReplySpan& span, std::string_view bytes) {
        EntryReply reply;
        reply.entry = entry;
        reply.block = span.block;
        reply.blocks = span.blocks;
        reply.counted = HeaderBlockCount(HeaderOf(bytes));
        reply.length = BytesInEntry(file, span, bytes.size());
        reply.hash = std::hash<std::string_view>{}(bytes);
        reply.headerHash = std::hash<std::string_view>{}(bytes.substr(0, kBlockSize));
        replies_.push_back(reply);
        return true;
      });
    }
  }

  // A cut reply whose whole form another entry holds is that entry's copy,
  // cut short: it is left out.
  void leaveOutCutCopies() {
    std::unordered_map<std::size_t, std::vector<std::size_t>> wholeByHeader;
    for (std::size_t i = 0; i < replies_.size(); ++i)
      if (!replies_[i].cut()) wholeByHeader[replies_[i].headerHash].push_back(i);
    NamedReplies copies;
    for (EntryReply& reply : replies_) {
      const auto candidates = wholeByHeader.find(reply.headerHash);
      if (!reply.cut() || candidates == wholeByHeader.end()) continue;
      const std::string part = bytesOf(reply).substr(0, reply.length);
      std::vector<std::size_t> tried;  // the hashes of the whole replies compared
      for (const std::size_t index : candidates->second) {
        const EntryReply& candidate = replies_[index];
        if (candidate.entry == reply.entry ||
            std::find(tried.begin(), tried.end(), candidate.hash) != tried.end())
          continue;
        if (tried.size() == kCutCopyCandidates) break;
        tried.push_back(candidate.hash);
        if (std::string_view(bytesOf(candidate)).starts_with(part)) {
          reply.kept = false;
          break;
        }
      }
      if (!reply.kept) copies.add(part);
    }
    if (!copies.empty())
      notices_.push_back(copies.text() + " cut short, and whole in another entry named " +
                         entryName_ + ": only the whole copy was taken up");
  }

  // A reply whose bytes an earlier entry holds already is taken once; each
  // earlier copy stands for one copy of a later entry. Copies of one reply
  // are alike, so each entry takes the earlier ones in turn.
  void takeTwinsOnce() {
    std::unordered_map<std::size_t, std::vector<std::size_t>> earlier;
    std::map<std::pair<std::size_t, std::size_t>, int32_t> pairs;
    for (std::size_t first = 0; first < replies_.size();) {
      const std::size_t entry = replies_[first].entry;
      std::size_t end = first;
      while (end < replies_.size() && replies_[end].entry == entry) ++end;
      std::unordered_map<std::size_t, std::size_t> nextCopy;
      for (std::size_t i = first; i < end; ++i) {
        EntryReply& reply = replies_[i];
        const auto copies = earlier.find(reply.hash);
        if (!reply.kept || copies == earlier.end()) continue;
        std::size_t& next = nextCopy[reply.hash];
        while (next < copies->second.size() && !sameBytes(replies_[copies->second[next]], reply))
          ++next;
        if (next == copies->second.size()) continue;
        reply.kept = false;
        ++pairs[{replies_[copies->second[next]].entry, entry}];
        ++next;
      }
      for (std::size_t i = first; i < end; ++i)
        if (replies_[i].kept) earlier[replies_[i].hash].push_back(i);
      first = end;
    }
    for (const auto& [entries, count] : pairs)
      notices_.push_back(Ordinal(entries.first) + " and " + Ordinal(entries.second) +
                         " named " + entryName_ + " hold the same " + std::to_string(count) +
                         (count == 1 ? " reply" : " replies") + ": each was taken up once");
  }

  // Every reply that is kept (all of them when nothing was collected), in
  // entry order, with the Blocks field of what it has.
  JoinedReplies write(const std::string& bbsId, const std::string& target) {
    JoinedReplies joined;
    JoinedFile out;
    out.create(target, firstBlock(bbsId));
    std::size_t next = 0;
    NamedReplies cut;
    for (std::size_t entry = 0; out.ok() && entry < files_.size(); ++entry) {
      BlockFile file;
      if (!file.openExisting(files_[entry])) continue;
      ForEachReply(file, [&](const ReplySpan& span, std::string_view bytes) {
        const EntryReply* reply = replies_.empty() ? nullptr : &replies_[next++];
        if (reply && !reply->kept) return true;
        if (HeaderBlockCount(HeaderOf(bytes)) > span.blocks)
          cut.add(bytes.substr(0, BytesInEntry(file, span, bytes.size())));
        out.addReply(bytes, span.blocks);
        ++joined.replies;
        return out.ok();
      });
    }
    joined.written = out.finish();
    if (!cut.empty())
      notices_.push_back(cut.text() +
                         " cut short (its header counts more blocks than there are): taken "
                         "up as far as it goes");
    joined.notices = std::move(notices_);
    return joined;
  }

 private:
  bool sameBytes(const EntryReply& a, const EntryReply& b) const {
    return a.blocks == b.blocks && bytesOf(a) == bytesOf(b);
  }

  // The reply's blocks as its entry's walk saw them: a cut last block
  // filled up with blanks.
  std::string bytesOf(const EntryReply& reply) const {
    std::string bytes(static_cast<std::size_t>(reply.blocks) * kBlockSize, ' ');
    BlockFile file;
    const uint64_t at = static_cast<uint64_t>(reply.block - 1) * kBlockSize;
    if (!file.openExisting(files_[reply.entry]) || at > file.size()) return {};
    const std::size_t available =
        static_cast<std::size_t>(std::min<uint64_t>(bytes.size(), file.size() - at));
    if (!file.readAt(at, bytes.data(), available)) return {};
    return bytes;
  }

  // The first entry's first block, or the BBS ID block when it has none.
  std::string firstBlock(const std::string& bbsId) const {
    BlockFile file;
    std::string block(kBlockSize, ' ');
    if (files_.empty() || !file.openExisting(files_.front()) || file.size() == 0)
      return FirstReplyBlock(bbsId);
    const std::size_t available =
        static_cast<std::size_t>(std::min<uint64_t>(kBlockSize, file.size()));
    if (!file.readAt(0, block.data(), available)) return FirstReplyBlock(bbsId);
    return block;
  }

  const std::vector<std::string>& files_;
  std::string entryName_;
  std::vector<EntryReply> replies_;
  std::vector<std::string> notices_;
};

}  // namespace

JoinedReplies JoinReplyEntries(const std::vector<std::string>& files, const std::string& entryName,
                               const std::string& bbsId, const std::string& target) {
  EntryJoin join(files, entryName);
  // One entry can have no twins: its replies go straight through.
  if (files.size() > 1) {
    join.collect();
    join.leaveOutCutCopies();
    join.takeTwinsOnce();
  }
  return join.write(bbsId, target);
}

}  // namespace ov
