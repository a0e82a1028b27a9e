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

// One reply of one entry, as the entry's walk finds it.
struct EntryReply {
  std::size_t entry = 0;
  int32_t block = 0;        // of its header in the entry
  int32_t blocks = 0;       // what it has, header included
  int32_t counted = 0;      // what its Blocks field says
  std::size_t length = 0;   // its bytes in the entry (a cut last block counted as it is)
  std::size_t hash = 0;     // of its blocks
  std::size_t headerHash = 0;
  std::string header;       // kept for the notices and the cut copies
  bool kept = true;

  bool cut() const { return counted > blocks; }
};

std::string ReplyName(const std::string& header) {
  QwkHeader fields{};
  std::copy_n(header.begin(), std::min(header.size(), kBlockSize), fields.begin());
  std::string name = "\"";
  name += Cp437ToUtf8(TrimRightCh(GetField(fields, QwkField::Subject), ' '));
  name += "\" to ";
  name += Cp437ToUtf8(TrimRightCh(GetField(fields, QwkField::To), ' '));
  return name;
}

// Up to a few replies by name, then how many more.
std::string NamedReplies(const std::vector<const EntryReply*>& replies) {
  std::string text;
  for (std::size_t i = 0; i < replies.size() && i < kNamedInNotice; ++i) {
    if (i > 0) text += ", ";
    text += ReplyName(replies[i]->header);
  }
  if (replies.size() > kNamedInNotice)
    text += " and " + std::to_string(replies.size() - kNamedInNotice) + " more";
  return text;
}

std::string Ordinal(std::size_t entry) { return "entry " + std::to_string(entry + 1); }

class EntryJoin {
 public:
  EntryJoin(const std::vector<std::string>& files, std::string entryName)
      : files_(files), entryName_(std::move(entryName)) {}

  void collect() {
    const bool twinsPossible = files_.size() > 1;
    for (std::size_t entry = 0; entry < files_.size(); ++entry) {
      BlockFile file;
      if (!file.openExisting(files_[entry])) continue;
      ForEachReply(file, [&](const ReplySpan& span, std::string_view bytes) {
        EntryReply reply;
        reply.entry = entry;
        reply.block = span.block;
        reply.blocks = span.blocks;
        reply.header.assign(bytes.substr(0, kBlockSize));
        QwkHeader header{};
        std::copy_n(reply.header.begin(), std::min(reply.header.size(), kBlockSize),
                    header.begin());
        reply.counted = HeaderBlockCount(header);
        const uint64_t at = static_cast<uint64_t>(span.block - 1) * kBlockSize;
        reply.length = static_cast<std::size_t>(std::min<uint64_t>(bytes.size(), file.size() - at));
        if (twinsPossible) {
          reply.hash = std::hash<std::string_view>{}(bytes);
          reply.headerHash = std::hash<std::string_view>{}(reply.header);
        }
        replies_.push_back(std::move(reply));
        return true;
      });
    }
  }

  // A cut reply whose whole form another entry holds is that entry's copy,
  // cut short: it is left out.
  void leaveOutCutCopies() {
    if (files_.size() < 2) return;
    std::unordered_multimap<std::size_t, std::size_t> whole;
    for (std::size_t i = 0; i < replies_.size(); ++i)
      if (!replies_[i].cut()) whole.emplace(replies_[i].headerHash, i);
    std::vector<const EntryReply*> copies;
    for (EntryReply& reply : replies_) {
      if (!reply.cut()) continue;
      const auto [from, to] = whole.equal_range(reply.headerHash);
      for (auto it = from; it != to && reply.kept; ++it) {
        const EntryReply& candidate = replies_[it->second];
        if (candidate.entry != reply.entry && candidate.header == reply.header &&
            startsWith(candidate, reply))
          reply.kept = false;
      }
      if (!reply.kept) copies.push_back(&reply);
    }
    if (!copies.empty())
      notices_.push_back(NamedReplies(copies) + (copies.size() == 1 ? " is" : " are") +
                         " cut short, and whole in another entry named " + entryName_ +
                         ": only the whole copy was taken up");
  }

  // A reply whose bytes an earlier entry holds already is taken once; each
  // earlier copy stands for one copy of a later entry.
  void takeTwinsOnce() {
    if (files_.size() < 2) return;
    std::unordered_multimap<std::size_t, std::size_t> earlier;
    std::vector<std::size_t> matchedBy(replies_.size(), SIZE_MAX);
    std::map<std::pair<std::size_t, std::size_t>, int32_t> pairs;
    std::size_t entryStart = 0;
    for (std::size_t i = 0; i <= replies_.size(); ++i) {
      if (i == replies_.size() || replies_[i].entry != replies_[entryStart].entry) {
        for (std::size_t j = entryStart; j < i; ++j)
          if (replies_[j].kept) earlier.emplace(replies_[j].hash, j);
        entryStart = i;
      }
      if (i == replies_.size()) break;
      EntryReply& reply = replies_[i];
      if (!reply.kept) continue;
      const auto [from, to] = earlier.equal_range(reply.hash);
      for (auto it = from; it != to; ++it) {
        const std::size_t copy = it->second;
        if (matchedBy[copy] == reply.entry || !sameBytes(replies_[copy], reply)) continue;
        matchedBy[copy] = reply.entry;
        reply.kept = false;
        ++pairs[{replies_[copy].entry, reply.entry}];
        break;
      }
    }
    for (const auto& [entries, count] : pairs)
      notices_.push_back(Ordinal(entries.first) + " and " + Ordinal(entries.second) +
                         " named " + entryName_ + " hold the same " + std::to_string(count) +
                         (count == 1 ? " reply" : " replies") + ": each was taken up once");
  }

  JoinedReplies write(const std::string& bbsId, const std::string& target) {
    JoinedReplies joined;
    BlockFile out;
    const std::string first = firstBlock(bbsId);
    joined.written = out.create(target) && out.append(first.data(), first.size());
    std::size_t next = 0;
    std::vector<const EntryReply*> cut;
    for (std::size_t entry = 0; joined.written && entry < files_.size(); ++entry) {
      BlockFile file;
      if (!file.openExisting(files_[entry])) continue;
      ForEachReply(file, [&](const ReplySpan&, std::string_view bytes) {
        const EntryReply& reply = replies_[next++];
        if (!reply.kept) return true;
        if (reply.cut()) cut.push_back(&reply);
        QwkHeader header{};
        std::copy_n(bytes.begin(), kBlockSize, header.begin());
        SetHeaderBlockCount(header, reply.blocks);
        joined.written = out.append(header.data(), header.size()) &&
                         out.append(bytes.data() + kBlockSize, bytes.size() - kBlockSize);
        ++joined.replies;
        return joined.written;
      });
    }
    if (!cut.empty())
      notices_.push_back(NamedReplies(cut) + (cut.size() == 1 ? " is" : " are") +
                         " cut short (its header counts more blocks than there are): taken "
                         "up as far as it goes");
    joined.notices = std::move(notices_);
    return joined;
  }

 private:
  bool sameBytes(const EntryReply& a, const EntryReply& b) const {
    return a.blocks == b.blocks && a.header == b.header && bytesOf(a) == bytesOf(b);
  }

  // The cut reply's bytes begin the whole one's.
  bool startsWith(const EntryReply& whole, const EntryReply& cut) const {
    const std::string wholeBytes = bytesOf(whole);
    const std::string cutBytes = bytesOf(cut).substr(0, cut.length);
    return wholeBytes.size() >= cutBytes.size() &&
           wholeBytes.compare(0, cutBytes.size(), cutBytes) == 0;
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
  join.collect();
  join.leaveOutCutCopies();
  join.takeTwinsOnce();
  return join.write(bbsId, target);
}

}  // namespace ov
